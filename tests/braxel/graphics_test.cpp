// The viewers' graphics layer on the emulated adapter: the banked VESA path
// against the linear picture it must leave in video memory, clipping in
// both resolutions, the interface colours and the font table.
#include "graphics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "pc/fonts.h"
#include "pc/vesa.h"
#include "pc/video.h"
#include "settings.h"
#include "vesainfo.h"

namespace {

// 512 lines of 640 bytes, which is also five whole 64 KB windows (5 * 65536). Page 2 therefore
// begins at a window start, and showing it means a display start line of 512.
constexpr uint32_t page2 = 327680;

// Sets up a VESA layout as the start-up does and enters the mode.
void enterVesa(const char* layout, bool singlePage = false) {
    ASSERT_TRUE(pc::vesa::configure(layout)) << layout;
    // The state is global and DetectVesa and CheckMode101 run again for each layout, so nothing
    // from the layout before may remain in it.
    vesaState = VesaState{};
    ASSERT_TRUE(DetectVesa()) << layout;
    ASSERT_TRUE(CheckMode101()) << layout;
    settings.singlePageVesa = singlePage;
    ASSERT_EQ(OpenGraphics(true), 0) << layout;
}

// Ends a test begun with enterVesa. The adapter, the settings and the detected state are global to
// the process, so they are put back to the 64 KB layout with 1 MB and detected anew; otherwise the
// next test would start with this one's banks.
void leave() {
    CloseGraphics();
    settings.singlePageVesa = false;
    pc::vesa::configure("64,64,1024");
    vesaState = VesaState{};
    DetectVesa();
    CheckMode101();
}

// Gives 1 to 251, never 0, so a pixel left unwritten in cleared memory shows up. A picture off by
// one 64 KB window (102 rows and 256 pixels) differs as well: 102 * 13 + 256 * 7 = 3118, which
// leaves 106 modulo 251.
uint8_t patternAt(int x, int y) { return uint8_t((x * 7 + y * 13) % 251 + 1); }

// Draws the whole picture as one block of 307200 bytes, so that a single PutBlock has to cross the
// 64 KB boundary four times.
void drawPattern() {
    PixelBlock block(640, 480);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) block.at(x, y) = patternAt(x, y);
    PutBlock(0, 0, block);
}

// Granularity 4 KB, window 64 KB: one window is 64 / 4 = 16 bank units, and page 2 lies five
// windows on, at 80. Row 102 starts at 102 * 640 = 65280 with only 256 bytes left in the window,
// so it is split. Row 103 starts at 65920, which is 384 bytes into the window at bank 16.
TEST(Vesa, RowTableInGranularityUnits) {
    enterVesa("4,64,1024");
    EXPECT_EQ(vesaState.bankStep, 16);
    EXPECT_EQ(vesaState.windowsPerPage, 5);
    EXPECT_EQ(vesaState.page2BankOffset, 80);
    const VesaState::Row& line102 = vesaState.rowTable[102];
    EXPECT_EQ(line102.offset, 65280u);  // the line that crosses the first window's end
    EXPECT_TRUE(line102.split);
    EXPECT_EQ(line102.bank, 0);
    EXPECT_EQ(vesaState.rowTable[103].bank, 16);
    EXPECT_EQ(vesaState.rowTable[103].offset, 384u);
    EXPECT_FALSE(vesaState.rowTable[103].split);
    leave();
}

// Whatever the banks, the picture lands in video memory as one linear
// page; the page shown is the one drawn last.
TEST(Vesa, EveryLayoutLeavesTheSameLinearPicture) {
    // The layouts vary granularity, window size and memory. 65536 is a multiple of both window
    // sizes used, so row 102 crosses a window end in all of them.
    for (const char* layout : {"64,64,1024", "4,64,1024", "16,32,1024", "1,64,1024", "64,64,512"}) {
        enterVesa(layout);
        drawPattern();
        HLine(700, -5, 102, 3);  // ends in either order, clipped, across the window end
        // Noted before ShowScreen, because the check needs the page this picture was drawn on,
        // whichever page is drawn on afterwards.
        const uint32_t page = vesaState.drawOnPage2 ? page2 : 0;
        ShowScreen();
        const uint8_t* memory = pc::vesa::memory();
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint8_t want = y == 102 ? 3 : patternAt(x, y);
                ASSERT_EQ(memory[page + uint32_t(y) * 640 + uint32_t(x)], want)
                    << layout << " at " << x << "," << y;
            }
        EXPECT_EQ(pc::vesa::displayStartLine(), page == 0 ? 0 : 512) << layout;
        leave();
    }
}

// Page 2 would end at 327680 + 307200 = 634880 bytes, more than the 524288 of a 512 KB adapter.
// One page is then the only choice, and the toggle must leave it so.
TEST(Vesa, SinglePageForcedBelowOneMegabyte) {
    enterVesa("64,64,512");
    EXPECT_TRUE(vesaState.singlePageForced);
    EXPECT_TRUE(SinglePageActive());
    ToggleSinglePage();
    EXPECT_TRUE(SinglePageActive()) << "nothing to toggle";
    leave();
    enterVesa("64,64,1024", true);  // chosen with -p
    EXPECT_TRUE(SinglePageActive());
    leave();
}

// Follows both pages through two flips. Each flip shows the page just drawn and sends further
// drawing to the other, so the expected offsets depend on the order of the calls here.
TEST(Vesa, TwoPagesAlternate) {
    enterVesa("64,64,1024");
    EXPECT_FALSE(SinglePageActive());
    EXPECT_EQ(pc::vesa::displayStartLine(), 512);  // page 2 shown, page 1 drawn
    FillRect(0, 0, 639, 479, 9);
    FlipPages();
    EXPECT_EQ(pc::vesa::displayStartLine(), 0);
    EXPECT_EQ(pc::vesa::memory()[1000], 9);
    EXPECT_EQ(pc::vesa::memory()[page2 + 1000], 0) << "the other page is untouched";
    ClearScreen();
    PutPixel(10, 10, 7);
    FlipPages();
    EXPECT_EQ(pc::vesa::displayStartLine(), 512);
    EXPECT_EQ(pc::vesa::memory()[page2 + 10 * 640 + 10], 7);
    // Drawing on the visible page and back.
    DrawOnVisibleScreen(true);
    // Since the last flip page 2 is shown and page 1 is drawn on. This pixel must reach page 2
    // without a flip, and the one after the switch back must land on the hidden page 1.
    PutPixel(11, 10, 8);
    EXPECT_EQ(pc::vesa::memory()[page2 + 10 * 640 + 11], 8);
    DrawOnVisibleScreen(false);
    PutPixel(12, 10, 8);
    EXPECT_EQ(pc::vesa::memory()[10 * 640 + 12], 8);
    leave();
}

TEST(LowResolution, NothingIsWrittenOutsideTheScreen) {
    ASSERT_EQ(OpenGraphics(false), 0);
    EXPECT_EQ(ScreenWidth(), 320);
    HLine(0, 319, 200, 5);
    // VLine takes the colour first and the column last, unlike HLine, which ends with the colour.
    // This line lies one column left of the screen, the HLine above one row below it; neither may
    // leave a pixel.
    VLine(5, 0, 199, -1);
    VLine(5, -50, 500, 319);
    PixelBlock big(100, 100, 6);
    PutBlock(280, 170, big);  // a block past the corner: its visible part only
    PutBlock(-90, -90, big);
    PutBlock(400, 10, big);
    Present();
    const uint8_t* screen = pc::video::vgaMemory();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // What remains visible: 40 x 30 pixels of the block at (280, 170), 10 x 10 of the one
            // at (-90, -90), nothing of the one at x 400. Column 319 keeps the line's colour 5
            // only above row 170, where the later block covers it.
            uint8_t want = 0;
            if ((x >= 280 && y >= 170) || (x < 10 && y < 10)) want = 6;
            if (x == 319 && !(y >= 170)) want = 5;
            ASSERT_EQ(screen[y * 320 + x], want) << x << "," << y;
        }
    CloseGraphics();
    EXPECT_EQ(pc::video::currentMode(), pc::video::modeText);
}

// The source rows are 1 2 3 and 4 5 6. Zooming doubles both sides, so (5, 3) comes from (2, 1),
// which is 6. CutBlock takes two inclusive corners: columns 1 to 2 of rows 0 to 1 give 2, 3, 5, 6.
TEST(Blocks, ZoomAndCut) {
    PixelBlock b(3, 2);
    for (int i = 0; i < 6; ++i) b.pixels[size_t(i)] = uint8_t(i + 1);
    const PixelBlock z = ZoomBlock(b, true);
    ASSERT_EQ(z.width, 6);
    ASSERT_EQ(z.height, 4);
    EXPECT_EQ(z.at(5, 3), 6);
    EXPECT_EQ(z.at(2, 1), 2);
    EXPECT_EQ(ZoomBlock(b, false).pixels, b.pixels);
    const PixelBlock c = CutBlock(b, 1, 0, 2, 1);
    EXPECT_EQ(c.width, 2);
    EXPECT_EQ(c.pixels, (std::vector<uint8_t>{2, 3, 5, 6}));
    EXPECT_EQ(CutBlock(b, 2, 1, 9, 9).pixels, (std::vector<uint8_t>{6}));  // clipped
}

// With all 256 colours equal every target ties, and a tie goes to the lowest index, 0.
TEST(Colours, NearestFirstIndexForEachTarget) {
    std::array<uint8_t, 768> same{};
    same.fill(30);
    const InterfaceColours flat = PickInterfaceColours(same);
    for (uint8_t c :
         {flat.red, flat.green, flat.blue, flat.yellow, flat.lightGrey, flat.darkGrey, flat.white})
        EXPECT_EQ(c, 0);
    std::array<uint8_t, 768> p{};
    auto set = [&](int i, int r, int g, int b) {
        p[size_t(i * 3)] = uint8_t(r), p[size_t(i * 3 + 1)] = uint8_t(g),
                     p[size_t(i * 3 + 2)] = uint8_t(b);
    };
    set(10, 63, 63, 63);
    set(11, 63, 63, 63);  // an equal one later is not taken
    set(12, 60, 18, 18);
    set(13, 19, 19, 60);
    const InterfaceColours c = PickInterfaceColours(p);
    EXPECT_EQ(c.white, 10);
    EXPECT_EQ(c.red, 12);
    EXPECT_EQ(c.blue, 13);
    EXPECT_EQ(c.key(), 13);
}

TEST(Fonts, TableOfFourAndHintColours) {
    ClearFonts();
    std::vector<uint8_t> notAFont(BuiltInFont().begin(), BuiltInFont().end());
    notAFont[0] = 0;
    EXPECT_EQ(RegisterFont(notAFont, 0), 255);
    // Fonts are numbered from 1 in order of registration, and 255 means refused. Only number 2
    // gets 2 extra pixels of spacing, so an advance of 10 instead of 8 proves which font is
    // selected.
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(RegisterFont(BuiltInFont(), n == 2 ? 2 : 0), n);
    EXPECT_EQ(RegisterFont(BuiltInFont(), 0), 255) << "the table is full";
    SelectFont(2);
    EXPECT_EQ(FontAdvance(), 10);
    SelectFont(7);  // not registered: unchanged
    EXPECT_EQ(FontAdvance(), 10);
    ClearFonts();
    ASSERT_TRUE(RegisterBuiltInFont());
    EXPECT_EQ(FontAdvance(), 8);

    ASSERT_EQ(OpenGraphics(false), 0);
    ClearScreen();
    // Byte 27 and the byte after it set the colour and take no room, so the second H starts at x
    // 8. The length 2 is given because a plain literal would end at its zero byte.
    const std::string text = std::string("\x1b\x05") + "H" + std::string("\x1b\0", 2) + "H";
    DrawHint(0, 0, text, 9);
    // Colour of the first inked pixel in the 8 x 8 cell starting at x0, or -1 for a blank cell.
    auto inkOf = [](int x0) {
        for (int y = 0; y < 8; ++y)
            for (int x = x0; x < x0 + 8; ++x)
                if (ScreenPixel(x, y) != 0) return int(ScreenPixel(x, y));
        return -1;
    };
    EXPECT_EQ(inkOf(0), 5);
    EXPECT_EQ(inkOf(8), 9) << "byte 0 after 27 restores the given colour";
    // Eight bytes per character, one per row, with the leftmost pixel in the high bit: shifting
    // left by x brings column x to bit 0x80.
    const uint8_t* glyph = pc::fonts::cp437_8x8() + 'H' * 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(ScreenPixel(x, y) != 0, ((glyph[y] << x) & 0x80) != 0) << x << "," << y;
    CloseGraphics();
}

}  // namespace
