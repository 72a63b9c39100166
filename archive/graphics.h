// The viewers' graphics layer: two drawing back-ends with one set of
// operations, 320x200 on mode 13h (drawn in an off-screen buffer and shown
// with Present) and 640x480 on VESA mode 101h (drawn through the row table
// and the BIOS's window routine, bank by bank, on two pages shown in turn),
// the colour table, the interface colours picked from it, and text in
// bitmap fonts. Every primitive clips to the screen: nothing is ever
// written outside it or the off-screen buffer.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A picture in memory: width x height palette indices, row by row.
struct PixelBlock {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    PixelBlock() = default;
    PixelBlock(int w, int h, uint8_t fill = 0)
        : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const uint8_t* row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
};

// With zoom, every pixel becomes a 2x2 square; without, a copy.
PixelBlock ZoomBlock(const PixelBlock& source, bool zoom);
// The rectangle (inclusive corners, clipped to the source) as a new block.
PixelBlock CutBlock(const PixelBlock& source, int x1, int y1, int x2, int y2);

// ---------------------------------------------------------------- screen

// Enters graphics for a viewer: 640x480 when high, else 320x200 in an
// off-screen buffer. Returns the VESA status (0 no error, 2 not supported, 3
// failed); on a failure the screen stays in text mode.
int OpenGraphics(bool high);
// Back to text mode 3 with the cursor hidden; frees the off-screen buffer.
void CloseGraphics();
bool HighResolution();
int ScreenWidth();
int ScreenHeight();

// Clears the page or buffer being drawn (ClearPage / ClearBuffer).
void ClearScreen();
// Shows what was drawn (FlipPages / Present).
void ShowScreen();
// Drawing goes straight onto the visible screen while set (high
// resolution: ToggleSinglePage; low resolution: the draw segment is the
// screen), for small changes drawn between whole screens.
void DrawOnVisibleScreen(bool on);

// The low-resolution pieces, as the viewers call them by name.
void SetMode(int mode);  // 0x13 or 0x03
void ClearBuffer();
void Present();

// The high-resolution pieces (valid after OpenGraphics(true)).
int EnterVesaMode();  // the VESA status word of the mode set, as a status
void SelectBank(int bank);
void SetDisplayStart(int line);
void FlipPages();
void ToggleSinglePage();
void ClearPage();
bool SinglePageActive();

// ---------------------------------------------------------------- drawing

void PutPixel(int x, int y, uint8_t colour);
void HLine(int x1, int x2, int y, uint8_t colour);
void VLine(uint8_t colour, int y1, int y2, int x);
void FillRect(int x1, int y1, int x2, int y2, uint8_t colour);
void FrameRect(uint8_t colour, int x1, int y1, int x2, int y2);
// count pixels from (x, y) rightwards; the part outside the screen is cut.
void PutRow(int x, int y, const uint8_t* pixels, int count);
// The block's top-left corner at (x, y); the part outside the screen is cut.
void PutBlock(int x, int y, const PixelBlock& block);
// The screen's pixel at (x, y), 0 outside (for tests and the fuzzer).
uint8_t ScreenPixel(int x, int y);

// ---------------------------------------------------------------- colours

// The 768 bytes of 6-bit components go to the colour table.
void LoadDacPalette(std::span<const uint8_t> palette);

struct InterfaceColours {
    uint8_t red = 0, green = 0, blue = 0, yellow = 0, lightGrey = 0, darkGrey = 0, white = 0;
    uint8_t key() const { return blue; }  // key letters in hints
};
// For each target, the first palette index nearest to it.
InterfaceColours PickInterfaceColours(std::span<const uint8_t> palette);
// The colours picked last (by the viewers, through PickInterfaceColours).
InterfaceColours& interfaceColours();

// ---------------------------------------------------------------- text

constexpr int maxFonts = 4;
// Registers a font record (0x55AA, width, height, bytes per glyph, then 256
// glyphs): its number 1-4, or 255 when the table is full or the record is
// not a font.
int RegisterFont(std::span<const uint8_t> record, int spacing);
// Takes font n when at least n fonts are registered.
void SelectFont(int n);
// The built-in 8x8 font of the PC character set, as a font record.
std::span<const uint8_t> BuiltInFont();
// Registers and selects the built-in font unless a font is registered.
bool RegisterBuiltInFont();
// Forgets the registered fonts (for tests).
void ClearFonts();

void DrawGlyph(int x, int y, uint8_t character, uint8_t colour);
void DrawString(int x, int y, std::string_view text, uint8_t colour);
// As DrawString, but byte 27 and the byte after it switch the colour (0
// restores colour).
void DrawHint(int x, int y, std::string_view text, uint8_t colour);
// Advance of the current font, in pixels per character.
int FontAdvance();
