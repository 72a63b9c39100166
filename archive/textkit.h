// The archive manager's text screen: colours, framed boxes, message and
// progress boxes, the one-line editor and the keyboard. The text and number
// helpers are in text.h.
//
// Coordinates are 1-based like the text screen's: column 1..80, row 1..25.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- colours

namespace colour {
constexpr uint8_t normal = 0x07;     // light grey on black
constexpr uint8_t highlight = 0x70;  // black on light grey
constexpr uint8_t input = 0x17;      // light grey on blue
constexpr uint8_t hotkey = 0x01;     // blue foreground, through a switch
}  // namespace colour

// ---------------------------------------------------------------- screen

// Attribute of the next text written.
uint8_t textAttribute();
void setTextAttribute(uint8_t attribute);

// The text window, in screen coordinates (inclusive).
struct TextWindow {
    int x1 = 1, y1 = 1, x2 = 80, y2 = 25;
};
TextWindow currentWindow();
void setWindow(int x1, int y1, int x2, int y2);
void fullWindow();

// When set, putText writes straight into text memory; when clear it goes
// through the cursor and the output (wrapping and scrolling in the window).
bool directWrite();
void setDirectWrite(bool on);

// Window-relative cursor, 1-based.
void gotoXY(int x, int y);
int whereX();
int whereY();

// Clears the window in the current attribute; cursor to its top-left.
void clearScreen();
// Clears from the cursor to the window's right edge.
void clearToEndOfLine();

// Writes text at window position (x, y) in the current attribute.
void putText(int x, int y, std::string_view text);
// Writes a marked text; the current attribute is the same afterwards.
void putMarkedText(int x, int y, std::string_view text);

// Sets 80x25 text mode, normal colour, full window.
void textMode();

// Cursor shapes.
void hideCursor();       // start 17, end 16
void underlineCursor();  // 14..15
void blockCursor();      // 0..15

// ---------------------------------------------------------------- boxes

struct SavedBox {
    bool open = false;
    TextWindow window;  // the window in force before the box
    int x = 0, y = 0;   // top-left corner (screen)
    int width = 0, height = 0;
    std::vector<uint8_t> cells;  // character, attribute pairs, row by row
};

// Saves the rectangle and the window, draws a single-line frame filled with
// spaces in the current attribute, sets the window to the frame's inside.
SavedBox openBox(int x1, int y1, int x2, int y2);
// Restores the covered cells and the window. Safe on a closed box.
void closeBox(SavedBox& box);

// The frame of a message box for a longest line of that length and that
// many lines of text (screen coordinates).
TextWindow messageBoxFrame(size_t longest, int lines);
// Waits for one key, then closes the box and puts the cursor back.
void messageBox(std::string_view text);
void messageBox(std::string_view text1, std::string_view text2);
// Stays until the caller closes it.
SavedBox progressBox(std::string_view text);

// Edits text in place in a field of width characters starting at the
// cursor. Returns true when Esc cancelled (text restored).
bool editLine(std::string& text, int width);

// ---------------------------------------------------------------- keys

// Next key as scan code * 256 + character; character 0 marks an extended key.
uint16_t readKey();
bool isExtendedKey(uint16_t key);
// Upper-cased character of a key, 0 for extended keys.
char keyLetter(uint16_t key);
// Scan codes of the Alt letters used as hidden commands.
constexpr uint16_t altE = 0x1200;
constexpr uint16_t altI = 0x1700;
constexpr uint16_t altF = 0x2100;
// The bell. There is no speaker, so it is counted (the sessions can see it).
void beep();
unsigned beepCount();

// ---------------------------------------------------------------- files

// The file can be opened for reading.
bool fileExists(std::string_view path);
