// The editor's graphics kit: an 800x600 screen of 256 colours with drawing
// primitives, text in an installed 8-pixel-wide font, the colour table, a
// clip rectangle, saved screen rectangles (in memory or in extended memory),
// the kit-drawn mouse cursor and the retrace delay.
//
// Every drawing call takes a pixel mode first: set replaces the pixels, xor
// combines the colour with them by exclusive or. Coordinates are inclusive
// screen pixels; everything is clipped to the clip rectangle (the whole
// screen by default), so no call ever writes outside the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pc::kit {

constexpr int screenWidth = 800;
constexpr int screenHeight = 600;
constexpr int maxX = screenWidth - 1;
constexpr int maxY = screenHeight - 1;

enum PixelMode : int { set = 1, xorMode = 2 };

struct Rgb {
    uint8_t r, g, b;  // 0..63
};

// The font record, also the layout of the editor's font file (4098 bytes).
struct Font {
    uint8_t width;       // at most 8
    uint8_t height;      // at most 16
    uint8_t data[4096];  // 16 bytes per character; bit 7 is the leftmost pixel
};
static_assert(sizeof(Font) == 4098);

// A saved rectangle: width, height (16 bits each), then the pixels row by
// row. A rectangle (x1,y1)-(x2,y2) needs blockBytes(x2-x1, y2-y1) bytes,
// that is (w + 1) * (h + 1) + 4.
struct RasterBlock {
    uint16_t width;
    uint16_t height;
    uint8_t pixels[1];
};
constexpr size_t blockBytes(int w, int h) { return size_t(w + 1) * size_t(h + 1) + 4; }

// Detection and modes.
int detectAdapter();  // nonzero: an adapter that has the 800x600 mode
int detectMouse();    // number of buttons, 0 when there is no mouse
bool enter800();      // switches to 800x600x256, page cleared to 0
void returnToText();  // back to text mode 3
bool detectExtendedMemory(int& kilobytes, int& handles);

// Page, palette, font, clip.
void fillPage(int colour);
void setPalette(const Rgb* palette, int first, int last);
void setFont(const Font* font);
void setClip(int x1, int y1, int x2, int y2);

// Primitives.
void drawPoint(int mode, int colour, int x, int y);
int readPoint(int x, int y);
void drawLine(int mode, int colour, int x1, int y1, int x2, int y2);
void drawBox(int mode, int colour, int x1, int y1, int x2, int y2);
void fillBox(int mode, int colour, int x1, int y1, int x2, int y2);
void drawCircle(int mode, int colour, int cx, int cy, int radius);
void fillCircle(int mode, int colour, int cx, int cy, int radius);
// Text in the installed font, one 8-pixel cell per character: foreground
// where a glyph bit is 1, background where it is 0 (both combined by the
// mode). Only the font's height rows are drawn.
void drawString(int mode, int foreground, int background, std::string_view text, int x, int y);

// Saved rectangles in memory: block must hold blockBytes(x2-x1, y2-y1).
void getBlock(int x1, int y1, int x2, int y2, RasterBlock* block);
void putBlock(int mode, int x, int y, const RasterBlock* block);

// Saved rectangles in extended memory: the handle (> 0), or 0 on failure.
int getBlockToXms(int x1, int y1, int x2, int y2);
void putBlockFromXms(int mode, int x, int y, int handle);
int getScreenToXms();
void putScreenFromXms(int handle);
void freeXms(int handle);

// The kit-drawn mouse cursor and the mouse state.
void mouseStart();  // installs the kit's cursor handling
void mouseStop();
void mouseHide();
void mouseShow();
void mouseStandardCursor();
void mouseStatus(int& x, int& y, int& buttons);
void mouseRange(int x1, int y1, int x2, int y2);
// Number of releases of the given button (1 left, 2 right) since the last
// call; x, y receive the position of the last release.
int mouseReleases(int button, int& x, int& y);

// Waits count vertical retraces (70 Hz).
void retraceDelay(int count);

// The screen memory, 800 * 600 bytes (for snapshots and tests).
const uint8_t* screen();

}  // namespace pc::kit
