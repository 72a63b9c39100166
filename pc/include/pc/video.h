// The video adapter: the 80x25 colour text screen, VGA mode 13h
// (320x200x256, one byte per pixel), the colour table (256 entries of three
// 6-bit components) and the vertical retrace. The VESA modes are in vesa.h,
// the editor's 800x600 screen in kit.h.
//
// Programs write into video memory directly; the back-end shows it (window)
// or snapshots it (headless) whenever the program waits for input or for the
// retrace.
#pragma once

#include <cstdint>

namespace pc::video {

constexpr int textColumns = 80;
constexpr int textRows = 25;
constexpr int vgaWidth = 320;
constexpr int vgaHeight = 200;

enum Mode : int {
    modeText = 0x03,
    modeVga = 0x13,
    modeVesa640 = 0x101,  // set through vesa::setMode
    modeKit800 = 0x103,   // set through kit::enter800
};

// BIOS mode set: 0x03 or 0x13. Clears the screen memory; text mode also
// loads the standard 16 colours and puts the cursor at (0, 0) with the
// underline shape (lines 14-15). The first mode set of a program (this,
// vesa::setMode or kit::enter800) is its entry into a full screen: the
// window, if there is to be one, opens then.
void setMode(int mode);
int currentMode();

// Text screen memory: 80 x 25 cells of character then attribute, like
// segment B800h (offset = (row * 80 + column) * 2).
uint8_t* textMemory();
void setCursor(int column, int row);  // 0-based
void getCursor(int& column, int& row);
// Cursor scan lines; start > end hides the cursor (17, 16).
void setCursorShape(int startLine, int endLine);
void getCursorShape(int& startLine, int& endLine);

// Mode 13h memory, 64,000 bytes, like segment A000h.
uint8_t* vgaMemory();

// Colour table: count entries from first, 3 bytes each (0..63).
void setPalette(int first, int count, const uint8_t* rgb);
void getPalette(int first, int count, uint8_t* rgb);

// Shows what is in video memory now (the back-end calls this itself when the
// program waits; a program that animates without waiting may call it).
void present();

}  // namespace pc::video
