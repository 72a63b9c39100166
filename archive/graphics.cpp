/*
 * Draws pixels, lines, blocks and text in 320x200 or in banked 640x480. OpenGraphics chooses the
 * mode; after that the drawing calls clip to the screen and end in fillSpan or copySpan, which
 * write to the low-resolution target or, through forSpan, to the VESA window. Low resolution
 * builds a picture in a buffer that Present copies out, while high resolution draws on a hidden
 * page that FlipPages shows, unless a single page is used. The screen and vesaState variables
 * carry the mode, page and bank between calls, so bank changes must go through SelectBank.
 */
#include "graphics.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "formats/bytes.h"
#include "pc/fonts.h"
#include "pc/vesa.h"
#include "pc/video.h"
#include "settings.h"
#include "textkit.h"
#include "vesainfo.h"

namespace {

constexpr int lowWidth = 320, lowHeight = 200;
constexpr int highWidth = 640, highHeight = 480;
// Display line where the second page starts; the page2BankOffset used by SelectBank must lead to
// the same place.
constexpr int page2Line = 512;

// A default-made value means low resolution without a buffer, which is how opening and closing
// reset the state.
struct Screen {
    bool high = false;
    int width = lowWidth, height = lowHeight;
    // Low resolution: the draw target is the off-screen buffer or the screen.
    std::vector<uint8_t> buffer;
    bool onVisible = false;
    // Set only when DrawOnVisibleScreen itself switched the page mode, so that it undoes no one
    // else's switch.
    bool toggledSinglePage = false;  // high resolution: drawing on the visible page
};
Screen screen;

// ---------------------------------------------------------------- low resolution

uint8_t* lowTarget() {
    // Without a buffer, as before OpenGraphics, drawing goes straight to video memory.
    if (screen.onVisible || screen.buffer.empty()) return pc::video::vgaMemory();
    return screen.buffer.data();
}

// ---------------------------------------------------------------- high resolution

uint32_t windowBytes() { return uint32_t(vesaState.windowSizeKb) * 1024; }

uint8_t* window() { return pc::vesa::window(vesaState.window); }

// Calls f(destination, offset into the span, count) for the pieces of a
// span of n pixels from (x, y) of the drawing page, bank by bank.
template <typename Write>
void forSpan(int y, int x, int n, Write write) {
    // A row may start near the end of a window and run on into the next bank. With a 64 KB window,
    // row offset 65,280, x = 100 and n = 300, start is 65,380: 156 bytes fit before 65,536 and the
    // other 144 go to the start of the next bank.
    const VesaState::Row& row = vesaState.rowTable[y];
    const uint32_t start = row.offset + uint32_t(x), end = start + uint32_t(n);
    const uint32_t limit = windowBytes();
    if (start < limit) {
        SelectBank(row.bank);
        write(window() + start, 0, int(std::min(end, limit) - start));
    }
    if (end > limit) {
        SelectBank(row.bank + vesaState.bankStep);
        // When the whole span lies past the window, from equals start, the first piece is skipped
        // and the offset into the span is 0.
        const uint32_t from = std::max(start, limit);
        write(window() + (from - limit), int(from - start), int(end - from));
    }
}

void fillSpan(int y, int x1, int x2, uint8_t colour) {
    if (screen.high) {
        forSpan(y, x1, x2 - x1 + 1,
                [&](uint8_t* to, int, int count) { std::memset(to, colour, size_t(count)); });
    } else {
        std::memset(lowTarget() + y * lowWidth + x1, colour, size_t(x2 - x1 + 1));
    }
}

void copySpan(int y, int x, const uint8_t* from, int n) {
    if (screen.high) {
        forSpan(y, x, n, [&](uint8_t* to, int offset, int count) {
            std::memcpy(to, from + offset, size_t(count));
        });
    } else {
        std::memcpy(lowTarget() + y * lowWidth + x, from, size_t(n));
    }
}

// ---------------------------------------------------------------- fonts

struct Font {
    int width = 8, height = 8, advance = 8, bytesPerGlyph = 8;
    // Stored one after another, bytesPerGlyph apart, with one byte per pixel row.
    std::vector<uint8_t> glyphs;  // 256 glyphs
};
std::vector<Font> fonts;
int currentFont = 0;  // index into fonts

// Registers the built-in font on first use, so text can be drawn without any setup. The pointer
// goes into the vector and does not outlive a later RegisterFont or ClearFonts.
const Font* font() {
    if (fonts.empty()) RegisterBuiltInFont();
    return fonts.empty() ? nullptr : &fonts[size_t(currentFont)];
}

// The last result of PickInterfaceColours, which interfaceColours hands out by reference.
InterfaceColours picked;

}  // namespace

// ---------------------------------------------------------------- blocks

PixelBlock ZoomBlock(const PixelBlock& source, bool zoom) {
    if (!zoom) return source;
    PixelBlock out(source.width * 2, source.height * 2);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = source.at(x / 2, y / 2);
    return out;
}

PixelBlock CutBlock(const PixelBlock& source, int x1, int y1, int x2, int y2) {
    // Both corners are inclusive and are clipped to the source: x1 = -2, x2 = 3 keeps columns 0 to
    // 3, a width of 4. A cut wholly outside gives an empty block.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, source.width - 1);
    y2 = std::min(y2, source.height - 1);
    if (x2 < x1 || y2 < y1) return {};
    PixelBlock out(x2 - x1 + 1, y2 - y1 + 1);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.at(0, y), source.row(y1 + y) + x1, size_t(out.width));
    return out;
}

// ---------------------------------------------------------------- screen

int OpenGraphics(bool high) {
    screen = Screen{};
    if (high) {
        // On failure the state stays as reset above, in low resolution, and the caller gets the
        // status.
        const int status = EnterVesaMode();
        if (status != 0) return status;
        screen.high = true;
        screen.width = highWidth;
        screen.height = highHeight;
        return 0;
    }
    screen.buffer.assign(size_t(lowWidth) * lowHeight, 0);
    SetMode(0x13);
    return 0;
}

void CloseGraphics() {
    // Must come before the reset, which forgets toggledSinglePage; the page mode in vesaState
    // would otherwise stay switched.
    DrawOnVisibleScreen(false);
    screen = Screen{};
    textMode();
    hideCursor();
}

bool HighResolution() { return screen.high; }
int ScreenWidth() { return screen.width; }
int ScreenHeight() { return screen.height; }

void ClearScreen() {
    if (screen.high) ClearPage();
    else ClearBuffer();
}

void ShowScreen() {
    if (screen.high) FlipPages();
    else Present();
}

void DrawOnVisibleScreen(bool on) {
    if (!screen.high) {
        screen.onVisible = on;
        return;
    }
    // If a single page is already active, drawing is visible anyway, so nothing is switched and
    // nothing is undone later.
    if (on && !vesaState.singlePageActive) {
        ToggleSinglePage();
        // ToggleSinglePage does nothing when a single page is forced, so the resulting state is
        // recorded, not the request.
        screen.toggledSinglePage = vesaState.singlePageActive;
    } else if (!on && screen.toggledSinglePage) {
        ToggleSinglePage();
        screen.toggledSinglePage = false;
    }
}

void SetMode(int mode) { pc::video::setMode(mode); }

void ClearBuffer() { std::memset(lowTarget(), 0, size_t(lowWidth) * lowHeight); }

void Present() {
    // While drawing goes straight to the visible screen the buffer is out of date, and copying it
    // would wipe what was drawn.
    if (!screen.buffer.empty() && !screen.onVisible)
        std::memcpy(pc::video::vgaMemory(), screen.buffer.data(), screen.buffer.size());
    pc::video::present();
}

int EnterVesaMode() {
    const int status = vesaStatus(pc::vesa::setMode(0x101));
    if (status != 0) return status;
    VesaState& s = vesaState;
    // -1 matches no bank, so the next SelectBank sets the window instead of trusting the old
    // position.
    s.currentBank = -1;
    screen.high = true;  // ClearPage draws through the VESA path
    if (s.singlePageForced || settings.singlePageVesa) {
        s.drawOnPage2 = false;
        ClearPage();
        s.singlePageActive = true;
    } else {
        // Page 2 is cleared and shown first, then drawing moves to page 1, so the first picture is
        // built out of sight.
        s.drawOnPage2 = true;
        ClearPage();
        SetDisplayStart(page2Line);
        s.drawOnPage2 = false;
        s.singlePageActive = false;
    }
    s.currentBank = -1;
    SelectBank(0);
    return 0;
}

// Bank numbers are relative to the drawing page, and a repeated number is skipped. Whoever changes
// drawOnPage2 must therefore also set currentBank to -1, or drawing would go on in the old page.
void SelectBank(int bank) {
    VesaState& s = vesaState;
    if (bank == s.currentBank) return;
    s.currentBank = bank;
    const int position = bank + (s.drawOnPage2 ? s.page2BankOffset : 0);
    if (s.windowFunction) s.windowFunction(s.window, position);
}

void SetDisplayStart(int line) {
    pc::vesa::setDisplayStart(0, line);
    vesaState.currentBank = -1;
}

void FlipPages() {
    VesaState& s = vesaState;
    if (s.singlePageActive) {
        pc::video::present();
        return;
    }
    // Shows the page just drawn, then turns to the other one. SetDisplayStart has also forgotten
    // the current bank, so SelectBank(0) below really moves the window to the new page.
    SetDisplayStart(s.drawOnPage2 ? page2Line : 0);
    s.drawOnPage2 = !s.drawOnPage2;
    SelectBank(0);
    pc::video::present();
}

void ToggleSinglePage() {
    VesaState& s = vesaState;
    if (s.singlePageForced) return;
    // With two pages the one not drawn on is the one shown, so swapping here moves drawing to the
    // visible page. A second call restores both flags.
    s.drawOnPage2 = !s.drawOnPage2;
    s.singlePageActive = !s.singlePageActive;
    s.currentBank = -1;
    SelectBank(0);
}

void ClearPage() {
    const VesaState& s = vesaState;
    // Clears the drawing page one window at a time, each bankStep further on.
    for (int w = 0; w < s.windowsPerPage; ++w) {
        SelectBank(w * s.bankStep);
        std::memset(window(), 0, windowBytes());
    }
}

bool SinglePageActive() { return vesaState.singlePageActive; }

// ---------------------------------------------------------------- drawing

void PutPixel(int x, int y, uint8_t colour) { HLine(x, x, y, colour); }

void HLine(int x1, int x2, int y, uint8_t colour) {
    if (x1 > x2) std::swap(x1, x2);
    // Spans wholly off the screen are dropped before the ends are clipped; fillSpan itself checks
    // nothing.
    if (y < 0 || y >= screen.height || x2 < 0 || x1 >= screen.width) return;
    fillSpan(y, std::max(x1, 0), std::min(x2, screen.width - 1), colour);
}

void VLine(uint8_t colour, int y1, int y2, int x) {
    if (y1 > y2) std::swap(y1, y2);
    if (x < 0 || x >= screen.width) return;
    // Goes pixel by pixel through fillSpan, since each row may lie in another bank.
    for (int y = std::max(y1, 0); y <= std::min(y2, screen.height - 1); ++y)
        fillSpan(y, x, x, colour);
}

void FillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
    if (y1 > y2) std::swap(y1, y2);
    // Only the rows are clipped here; HLine orders and clips the columns.
    for (int y = std::max(y1, 0); y <= std::min(y2, screen.height - 1); ++y)
        HLine(x1, x2, y, colour);
}

void FrameRect(uint8_t colour, int x1, int y1, int x2, int y2) {
    HLine(x1, x2, y1, colour);
    HLine(x1, x2, y2, colour);
    VLine(colour, y1, y2, x1);
    VLine(colour, y1, y2, x2);
}

void PutRow(int x, int y, const uint8_t* pixels, int count) {
    if (y < 0 || y >= screen.height) return;
    // left and right are positions in the source: with x = -5 and count = 20, pixels 5 to 19 go to
    // columns 0 to 14.
    const int left = std::max(0, -x), right = std::min(count, screen.width - x);
    if (left < right) copySpan(y, x + left, pixels + left, right - left);
}

void PutBlock(int x, int y, const PixelBlock& block) {
    // The column limits hold for the whole block, so they are worked out once; the loop then skips
    // rows above the screen and stops at its lower edge.
    const int left = std::max(0, -x), right = std::min(block.width, screen.width - x);
    if (left >= right) return;
    for (int row = std::max(0, -y); row < block.height && y + row < screen.height; ++row)
        copySpan(y + row, x + left, block.row(row) + left, right - left);
}

uint8_t ScreenPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
    if (!screen.high) return lowTarget()[y * lowWidth + x];
    uint8_t value = 0;
    // Reads from the drawing page, which may be the hidden one, and may change the selected bank.
    forSpan(y, x, 1, [&](uint8_t* at, int, int) { value = *at; });
    return value;
}

// ---------------------------------------------------------------- colours

void LoadDacPalette(std::span<const uint8_t> palette) {
    if (palette.size() >= 768) pc::video::setPalette(0, 256, palette.data());
}

// Picks, for each interface colour, the palette entry with the least squared distance to a target
// on the 0 to 63 scale. The result is also kept for interfaceColours.
InterfaceColours PickInterfaceColours(std::span<const uint8_t> palette) {
    auto nearest = [&](int r, int g, int b) {
        int best = 0;
        long bestDistance = -1;
        // Stops before an incomplete last triple; an empty palette gives index 0 for every colour.
        for (int i = 0; i < 256 && size_t(i * 3 + 2) < palette.size(); ++i) {
            const long dr = palette[size_t(i * 3)] - r, dg = palette[size_t(i * 3 + 1)] - g,
                       db = palette[size_t(i * 3 + 2)] - b;
            const long d = dr * dr + dg * dg + db * db;
            // The strict comparison keeps the lowest index among equally near colours.
            if (bestDistance < 0 || d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return uint8_t(best);
    };
    InterfaceColours c;
    c.red = nearest(63, 20, 20);
    c.green = nearest(21, 63, 21);
    c.blue = nearest(20, 20, 63);
    c.yellow = nearest(63, 63, 21);
    c.lightGrey = nearest(50, 50, 50);
    c.darkGrey = nearest(21, 21, 21);
    c.white = nearest(63, 63, 63);
    picked = c;
    return c;
}

InterfaceColours& interfaceColours() { return picked; }

// ---------------------------------------------------------------- text

int RegisterFont(std::span<const uint8_t> record, int spacing) {
    // A record is four 16-bit words, 8 bytes in all, followed by 256 glyphs. Every refusal returns
    // 255.
    if (fonts.size() >= size_t(maxFonts) || record.size() < 8) return 255;
    auto word = [&](size_t at) { return int(formats::ReadU16(record, at)); };
    if (word(0) != 0x55AA) return 255;
    Font f;
    // DrawGlyph takes one byte per row, so a glyph can be at most 8 pixels wide.
    f.width = std::clamp(word(2), 1, 8);
    f.height = word(4);
    f.bytesPerGlyph = word(6);
    f.advance = f.width + spacing;
    // DrawGlyph reads a byte for each row, so a glyph must hold at least as many bytes as it has
    // rows.
    if (f.height < 1 || f.bytesPerGlyph < f.height) return 255;
    const size_t glyphBytes = size_t(f.bytesPerGlyph) * 256;
    if (record.size() < 8 + glyphBytes) return 255;
    f.glyphs.assign(record.begin() + 8, record.begin() + 8 + ptrdiff_t(glyphBytes));
    fonts.push_back(std::move(f));
    // The size after adding is the new font's number, counted from 1 as SelectFont expects.
    return int(fonts.size());
}

void SelectFont(int n) {
    // A number that is not registered leaves the current font as it was.
    if (n >= 1 && n <= int(fonts.size())) currentFont = n - 1;
}

std::span<const uint8_t> BuiltInFont() {
    // Made once, in the form RegisterFont reads: 8 header bytes and 256 * 8 = 2048 glyph bytes.
    static const std::vector<uint8_t> record = [] {
        std::vector<uint8_t> r;
        for (int word : {0x55AA, 8, 8, 8}) formats::PutU16(r, uint16_t(word));
        const uint8_t* glyphs = pc::fonts::cp437_8x8();
        r.insert(r.end(), glyphs, glyphs + 256 * 8);
        return r;
    }();
    return record;
}

bool RegisterBuiltInFont() {
    // Any registered font counts, so this never adds the built-in one beside others.
    if (!fonts.empty()) return true;
    const int n = RegisterFont(BuiltInFont(), 0);
    if (n == 255) return false;
    SelectFont(n);
    return true;
}

void ClearFonts() {
    fonts.clear();
    // Reset with the list, as an old index could point past the fonts registered next.
    currentFont = 0;
}

void DrawGlyph(int x, int y, uint8_t character, uint8_t colour) {
    const Font* f = font();
    if (!f) return;
    // Low resolution cuts taller fonts to their top 8 rows.
    const int rows = screen.high ? f->height : std::min(f->height, 8);
    const uint8_t* glyph = f->glyphs.data() + size_t(character) * size_t(f->bytesPerGlyph);
    for (int row = 0; row < rows; ++row) {
        uint8_t bits = glyph[row];
        // The top bit is the leftmost pixel: 0xC0 sets columns 0 and 1. Clear bits leave the
        // background alone.
        for (int column = 0; column < f->width; ++column, bits = uint8_t(bits << 1))
            if (bits & 0x80) PutPixel(x + column, y + row, colour);
    }
}

int FontAdvance() {
    const Font* f = font();
    return f ? f->advance : 8;
}

void DrawString(int x, int y, std::string_view text, uint8_t colour) {
    for (char c : text) {
        DrawGlyph(x, y, uint8_t(c), colour);
        x += FontAdvance();
    }
}

void DrawHint(int x, int y, std::string_view text, uint8_t colour) {
    uint8_t current = colour;
    for (size_t i = 0; i < text.size(); ++i) {
        // Character 27 and the byte after it set the colour and take no room on the line; byte 0
        // returns to the caller's colour. A 27 at the very end has no byte to read and is drawn as
        // a glyph.
        if (text[i] == 27 && i + 1 < text.size()) {
            const uint8_t code = uint8_t(text[++i]);
            current = code == 0 ? colour : code;
            continue;
        }
        DrawGlyph(x, y, uint8_t(text[i]), current);
        x += FontAdvance();
    }
}
