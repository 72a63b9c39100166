/*
 * Draws text, boxes and an input line on the text screen and reads keys for them. Screen memory
 * holds a character byte and an attribute byte for each cell, and the drawing functions share one
 * current attribute, one window and the video cursor. Callers give 1-based positions inside the
 * window; the video cursor counts from 0 over the whole screen. A box saves the cells and the
 * window it covers, so nested boxes must be closed in reverse order of opening.
 */
#include "textkit.h"

#include <algorithm>
#include <cstdio>

#include "pc/ascii.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/video.h"
#include "text.h"

namespace {

constexpr int columns = pc::video::textColumns;
constexpr int rows = pc::video::textRows;

uint8_t attribute = colour::normal;
TextWindow window;
bool direct = false;
unsigned beeps = 0;

// Column 3 of row 2 on an 80-column screen is byte (80 + 2) * 2 = 164. There is no range check, so
// callers must pass a position on the screen.
uint8_t* cell(int column, int row) {  // 1-based screen coordinates
    return pc::video::textMemory() + ((row - 1) * columns + (column - 1)) * 2;
}

bool onScreen(int column, int row) {
    return column >= 1 && column <= columns && row >= 1 && row <= rows;
}

void writeCell(int column, int row, char c, uint8_t attr) {
    if (!onScreen(column, row)) return;
    uint8_t* p = cell(column, row);
    p[0] = uint8_t(c);
    p[1] = attr;
}

// Straight into memory from a screen position, running on into the next
// rows like the memory does, but never past the last cell.
void writeDirect(int column, int row, std::string_view text, uint8_t attr) {
    int index = (row - 1) * columns + (column - 1);
    for (char c : text) {
        if (index >= 0 && index < columns * rows) {
            uint8_t* p = pc::video::textMemory() + index * 2;
            p[0] = uint8_t(c);
            p[1] = attr;
        }
        // Counted even for characters that were not stored, so that text starting before the first
        // cell still lands in the right place.
        ++index;
    }
}

void scrollWindowUp() {
    // Goes from the top down, so each row is read before it is overwritten. The cells are reached
    // without a range check, which relies on the window lying on the screen.
    for (int row = window.y1; row < window.y2; ++row)
        for (int column = window.x1; column <= window.x2; ++column) {
            uint8_t* to = cell(column, row);
            const uint8_t* from = cell(column, row + 1);
            to[0] = from[0];
            to[1] = from[1];
        }
    for (int column = window.x1; column <= window.x2; ++column)
        writeCell(column, window.y2, ' ', attribute);
}

// Through the cursor: wraps at the window's right edge, scrolls at its
// bottom.
void writeThroughCursor(std::string_view text, uint8_t attr) {
    int column = 0, row = 0;
    pc::video::getCursor(column, row);
    column += 1;
    row += 1;
    for (char c : text) {
        // Tested before a character is written, not after, so text that just fills the last cell
        // of the window does not scroll it until another character follows.
        if (column > window.x2) {
            column = window.x1;
            ++row;
        }
        if (row > window.y2) {
            scrollWindowUp();
            row = window.y2;
        }
        writeCell(column, row, c, attr);
        ++column;
    }
    // After a full line column is one past the edge. In a narrower window the cursor may rest
    // there and the next write wraps; at the screen's edge it is held on the last column.
    pc::video::setCursor(std::min(column, columns) - 1, std::min(row, rows) - 1);
}

int clampInt(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }

}  // namespace

// ---------------------------------------------------------------- screen

uint8_t textAttribute() { return attribute; }
void setTextAttribute(uint8_t attr) { attribute = attr; }

TextWindow currentWindow() { return window; }

void setWindow(int x1, int y1, int x2, int y2) {
    x1 = clampInt(x1, 1, columns);
    // The lower bound is the clamped x1, so a reversed pair such as 5 and 3 becomes a window one
    // column wide, never an empty one.
    x2 = clampInt(x2, x1, columns);
    y1 = clampInt(y1, 1, rows);
    y2 = clampInt(y2, y1, rows);
    window = {x1, y1, x2, y2};
    gotoXY(1, 1);
}

void fullWindow() { setWindow(1, 1, columns, rows); }

bool directWrite() { return direct; }
void setDirectWrite(bool on) { direct = on; }

// Limits the position to the screen, not to the window, so the cursor can be put just outside the
// window, as editLine may do after its field.
void gotoXY(int x, int y) {
    int column = clampInt(window.x1 + x - 1, 1, columns);
    int row = clampInt(window.y1 + y - 1, 1, rows);
    pc::video::setCursor(column - 1, row - 1);
}

int whereX() {
    int column = 0, row = 0;
    pc::video::getCursor(column, row);
    // The reverse of gotoXY: with the window starting at column 10, video column 14 is screen
    // column 15 and gives 6.
    return column + 1 - window.x1 + 1;
}

int whereY() {
    int column = 0, row = 0;
    pc::video::getCursor(column, row);
    return row + 1 - window.y1 + 1;
}

void clearScreen() {
    // The window's part of the screen, a row of cells at a time.
    const int left = std::max(window.x1, 1), right = std::min(window.x2, columns);
    for (int row = std::max(window.y1, 1); row <= std::min(window.y2, rows); ++row) {
        // A window without columns on the screen gets no pointer, and the inner loop then does not
        // run.
        uint8_t* p = left <= right ? cell(left, row) : nullptr;
        for (int column = left; column <= right; ++column, p += 2) {
            p[0] = ' ';
            p[1] = attribute;
        }
    }
    gotoXY(1, 1);
}

// Clears from the cursor to the window's right edge and leaves the cursor where it is.
void clearToEndOfLine() {
    int column = 0, row = 0;
    pc::video::getCursor(column, row);
    for (int c = column + 1; c <= window.x2; ++c) writeCell(c, row + 1, ' ', attribute);
}

void putText(int x, int y, std::string_view text) {
    if (direct) {
        // Clipped at the window's right edge, so that nothing spills into
        // the rows below (and outside a box that is restored later).
        const int column = window.x1 + x - 1;
        // In a window from column 10 to 20, x = 9 is screen column 18 and leaves room for 3
        // characters. This path does not move the cursor.
        const int room = window.x2 - column + 1;
        if (room <= 0) return;
        if (int(text.size()) > room) text = text.substr(0, size_t(room));
        writeDirect(column, window.y1 + y - 1, text, attribute);
        return;
    }
    gotoXY(x, y);
    writeThroughCursor(text, attribute);
}

void putMarkedText(int x, int y, std::string_view text) {
    const uint8_t start = attribute;
    size_t pieceStart = 0;
    // Draws the plain text collected since the last mark and moves x on by its length. It must run
    // before the attribute changes, or the text would take the next colour.
    auto flush = [&](size_t end) {
        if (end > pieceStart) {
            putText(x, y, text.substr(pieceStart, end - pieceStart));
            x += int(end - pieceStart);
        }
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != markEscape) {
            ++i;
            continue;
        }
        flush(i);
        if (i + 1 < text.size()) {
            const uint8_t code = uint8_t(text[i + 1]);
            // A foreground code keeps the background: attribute 0x1E with code 7 becomes 0x17.
            if (code >= 128) attribute = uint8_t(code - 128);
            else if (code & 0x40) attribute = start;
            else attribute = uint8_t((attribute & 0xF0) | (code & 0x0F));
        }
        i += 2;
        pieceStart = i;
    }
    // An ESC as the last byte takes i one past the end; the minimum brings it back, and flush then
    // finds nothing left to draw.
    flush(std::min(i, text.size()));
    attribute = start;
}

// Sets the video mode only when another one is active, but puts the attribute and the window back
// to their defaults each time.
void textMode() {
    if (pc::video::currentMode() != pc::video::modeText) pc::video::setMode(pc::video::modeText);
    attribute = colour::normal;
    window = {};
}

// The start line lies behind the end line, which leaves no line of the cursor to show.
void hideCursor() { pc::video::setCursorShape(17, 16); }
void underlineCursor() { pc::video::setCursorShape(14, 15); }
void blockCursor() { pc::video::setCursorShape(0, 15); }

// ---------------------------------------------------------------- boxes

SavedBox openBox(int x1, int y1, int x2, int y2) {
    SavedBox box;
    box.open = true;
    // Saved before fullWindow replaces it, so that closeBox can give the caller its window back.
    box.window = window;
    x1 = clampInt(x1, 1, columns);
    y1 = clampInt(y1, 1, rows);
    x2 = clampInt(x2, x1, columns);
    y2 = clampInt(y2, y1, rows);
    // The clamped corners are stored, so closeBox restores exactly the cells that were saved.
    box.x = x1;
    box.y = y1;
    box.width = x2 - x1 + 1;
    box.height = y2 - y1 + 1;
    box.cells.reserve(size_t(box.width * box.height * 2));
    for (int row = y1; row <= y2; ++row)
        for (int column = x1; column <= x2; ++column) {
            const uint8_t* p = cell(column, row);
            box.cells.push_back(p[0]);
            box.cells.push_back(p[1]);
        }
    fullWindow();
    for (int row = y1; row <= y2; ++row)
        for (int column = x1; column <= x2; ++column) {
            char c = ' ';
            const bool top = row == y1, bottom = row == y2;
            const bool left = column == x1, right = column == x2;
            // The codes are the single-line frame characters of code page 437.
            if (top && left) c = char(218);
            else if (top && right) c = char(191);
            else if (bottom && left) c = char(192);
            else if (bottom && right) c = char(217);
            else if (top || bottom) c = char(196);
            else if (left || right) c = char(179);
            writeCell(column, row, c, attribute);
        }
    // Text positions now count inside the frame and the cursor goes to its first cell. A box
    // without an interior leaves the full-screen window in force.
    if (box.width > 2 && box.height > 2) setWindow(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
    return box;
}

// Puts the cells back in the order openBox read them, row by row. A second call does nothing. The
// cursor and the attribute are not restored; a caller that needs them saves them itself.
void closeBox(SavedBox& box) {
    if (!box.open) return;
    size_t i = 0;
    for (int row = box.y; row < box.y + box.height; ++row)
        for (int column = box.x; column < box.x + box.width; ++column) {
            uint8_t* p = cell(column, row);
            p[0] = box.cells[i++];
            p[1] = box.cells[i++];
        }
    window = box.window;
    box.cells.clear();
    box.open = false;
}

namespace {

// A box holds at most 74 characters a line; longer texts (paths, mostly)
// keep their start and their end.
constexpr size_t boxTextWidth = columns - 6;

std::string fitBox(std::string_view text) {
    if (text.size() <= boxTextWidth) return std::string(text);
    // With 74 columns, 71 remain beside the dots: 35 from the start and 36 from the end, so a path
    // keeps its file name in view.
    const size_t head = (boxTextWidth - 3) / 2;
    const size_t tail = boxTextWidth - 3 - head;
    return std::string(text.substr(0, head)) + "..." + std::string(text.substr(text.size() - tail));
}

void messageBoxLines(const std::vector<std::string_view>& given) {
    std::vector<std::string> lines;
    for (auto line : given) lines.push_back(fitBox(line));
    size_t longest = 0;
    for (const auto& line : lines) longest = std::max(longest, line.size());
    const TextWindow frame = messageBoxFrame(longest, int(lines.size()));
    const int width = frame.x2 - frame.x1 + 1;
    // Taken before openBox, which moves the cursor, and put back once the box is closed.
    int cursorColumn = 0, cursorRow = 0;
    pc::video::getCursor(cursorColumn, cursorRow);
    SavedBox box = openBox(frame.x1, frame.y1, frame.x2, frame.y2);
    // Row 1 inside the frame stays blank. Column 3 leaves two spaces beside the border, which with
    // the same on the right makes the 6 columns added to the text width.
    int y = 2;
    for (const auto& line : lines) putText(3, y++, line);
    putText(3, y, centre("Press any key...", size_t(width - 6)));
    readKey();
    closeBox(box);
    pc::video::setCursor(cursorColumn, cursorRow);
}

}  // namespace

TextWindow messageBoxFrame(size_t longest, int lines) {
    // The minimum of 16 is the length of the key prompt. One line of 10 characters gives width 22,
    // columns 29 to 50 and rows 9 to 14.
    const int width = int(std::max<size_t>(longest, 16)) + 6;
    const int x1 = std::max(1, (columns - width) / 2);
    return {x1, 9, x1 + width - 1, 9 + lines + 4};
}

void messageBox(std::string_view text) { messageBoxLines({text}); }

void messageBox(std::string_view text1, std::string_view text2) { messageBoxLines({text1, text2}); }

SavedBox progressBox(std::string_view given) {
    const std::string text = fitBox(given);
    const int width = int(text.size()) + 6;
    const int x1 = std::max(1, (columns - width) / 2);
    SavedBox box = openBox(x1, 9, x1 + width - 1, 13);
    putText(3, 2, text);
    // No key is read here, so the screen is brought up to date before the caller starts its work.
    // The caller must close the returned box.
    pc::video::present();
    return box;
}

// ---------------------------------------------------------------- editor

bool editLine(std::string& text, int width) {
    // The result is true only when the user cancels with Esc. A text that does not fit the field
    // is left as it is and returns false without any editing.
    if (width < 0 || text.size() > size_t(width)) return false;
    const std::string original = text;
    const uint8_t savedAttribute = attribute;
    const int fieldX = whereX(), fieldY = whereY();
    // While this is set, the old text is shown in the input colour and the first typed character
    // replaces all of it. A cursor or editing key keeps the text and clears the flag.
    bool untouched = !text.empty();
    bool insert = true;
    size_t cursor = text.size();

    auto draw = [&](uint8_t textColour) {
        attribute = colour::highlight;
        // The whole field is blanked first, so that nothing of a longer earlier text stays behind
        // a shorter one.
        putText(fieldX, fieldY, std::string(size_t(width), ' '));
        attribute = textColour;
        putText(fieldX, fieldY, text);
        gotoXY(fieldX + int(cursor), fieldY);
    };
    auto touch = [&] {
        if (!untouched) return;
        untouched = false;
        draw(colour::highlight);
    };

    draw(untouched ? colour::input : colour::highlight);
    underlineCursor();
    bool cancelled = false;
    for (;;) {
        const uint16_t key = readKey();
        const uint8_t ch = pc::keyboard::character(key);
        if (isExtendedKey(key)) {
            // Comes before the key is handled, so that moving the cursor already counts as
            // choosing to edit the old text.
            touch();
            switch (key) {
            case pc::keyboard::key::Home: cursor = 0; break;
            case pc::keyboard::key::End: cursor = text.size(); break;
            case pc::keyboard::key::Left:
                if (cursor > 0) --cursor;
                break;
            case pc::keyboard::key::Right:
                if (cursor < text.size()) ++cursor;
                break;
            case pc::keyboard::key::Ins:
                insert = !insert;
                if (insert) underlineCursor();
                else blockCursor();
                break;
            case pc::keyboard::key::Del:
                if (cursor < text.size()) text.erase(cursor, 1);
                break;
            default: break;
            }
            draw(colour::highlight);
            continue;
        }
        if (ch == 13) {
            gotoXY(fieldX + width, fieldY);
            break;
        }
        if (ch == 27) {
            text = original;
            cursor = text.size();
            draw(text.empty() ? colour::highlight : colour::input);
            cancelled = true;
            break;
        }
        if (ch == 8) {
            // At the start of the text Backspace does nothing and leaves the untouched state
            // alone.
            if (cursor > 0) {
                untouched = false;
                text.erase(cursor - 1, 1);
                --cursor;
                draw(colour::highlight);
            }
            continue;
        }
        // Accepts codes from the space to the letter z; others, such as the braces, are ignored.
        if (ch >= 32 && ch <= 122) {
            if (untouched) {
                untouched = false;
                text.assign(1, char(ch));
                cursor = 1;
            } else if (text.size() >= size_t(width)) {
                // A full field refuses characters in overwrite mode too. The first character over
                // untouched text is handled before this and is not refused.
                beep();
                continue;
            } else if (insert || cursor == text.size()) {
                text.insert(cursor, 1, char(ch));
                ++cursor;
            } else {
                text[cursor] = char(ch);
                ++cursor;
            }
            draw(colour::highlight);
        }
    }
    (void)savedAttribute;
    attribute = colour::normal;
    hideCursor();
    return cancelled;
}

// ---------------------------------------------------------------- keys

uint16_t readKey() { return pc::keyboard::readKey(); }

bool isExtendedKey(uint16_t key) {
    const uint8_t ch = pc::keyboard::character(key);
    // 0xE0 marks an extended key only together with a scan code; without one it is an ordinary
    // character of that value.
    return ch == 0 || (ch == 0xE0 && pc::keyboard::scanCode(key) != 0);
}

// Gives 0 for extended keys, so that their codes are not mistaken for a letter.
char keyLetter(uint16_t key) {
    if (isExtendedKey(key)) return 0;
    return pc::ascii::upper(char(pc::keyboard::character(key)));
}

// Makes no sound itself; it raises a counter that beepCount hands out.
void beep() { ++beeps; }
unsigned beepCount() { return beeps; }

// ---------------------------------------------------------------- files

bool fileExists(std::string_view path) {
    if (path.empty()) return false;
    pc::dos::Handle h = pc::dos::noHandle;
    // Tests by opening for reading, so a file that is there but cannot be opened counts as
    // missing.
    if (pc::dos::open(path, pc::dos::Access::read, h) != 0) return false;
    pc::dos::close(h);
    return true;
}
