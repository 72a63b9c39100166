/*
 * Draws with the kit on its one-byte-per-pixel screen and compares whole screen copies or single
 * points with what should be there. The Kit fixture enters the graphics mode and paints a known
 * pattern before each test, and afterwards opens the clip again and returns to text. Screen, clip
 * and font belong to the kit and not to a test object, so each call acts on what the calls before
 * it left behind. The shapes in drawings() are shared by the two xor tests; clipping, blocks,
 * extended memory and palette have tests of their own.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "pc/kit.h"
#include "pc/video.h"

namespace {

using pc::kit::screenHeight;
using pc::kit::screenWidth;

// Returns an independent copy, so later drawing does not alter a picture already taken. Index i is
// the pixel at x = i % screenWidth, y = i / screenWidth.
std::vector<uint8_t> screenCopy() {
    return {pc::kit::screen(), pc::kit::screen() + size_t(screenWidth) * screenHeight};
}

// A busy background, so that a pixel flipped twice or missed shows.
void paintPattern() {
    // A clip left by an earlier step would keep part of the screen from being painted, so it is
    // opened first. Callers that want a clip must set it after this call.
    pc::kit::setClip(0, 0, pc::kit::maxX, pc::kit::maxY);
    // Values differ by 7 from column to column and by 13 from row to row, modulo 256, so a shifted
    // copy shows too. For example (10,10) holds 200 and (11,10) holds 207.
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            pc::kit::drawPoint(pc::kit::set, (x * 7 + y * 13) & 0xFF, x, y);
}

class Kit : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is drawn
        // without the mode.
        ASSERT_TRUE(pc::kit::enter800());
        paintPattern();
    }
    void TearDown() override {
        pc::kit::setClip(0, 0, pc::kit::maxX, pc::kit::maxY);
        pc::kit::returnToText();
    }
};

// A shape with its place fixed but its mode and colour left open, so that the same pixels can be
// drawn by set and by xor. The name appears in failure messages and singles out "text", which
// draws two colours.
struct Drawing {
    const char* name;
    std::function<void(int mode, int colour)> draw;
};

// Built once, on the first call. The list mixes ordinary shapes with border cases: a line of one
// pixel, boxes with their corners swapped, tiny circles and a circle mostly off the screen.
const std::vector<Drawing>& drawings() {
    static const std::vector<Drawing> list = {
        {"point", [](int m, int c) { pc::kit::drawPoint(m, c, 10, 10); }},
        {"line", [](int m, int c) { pc::kit::drawLine(m, c, 5, 7, 300, 211); }},
        {"steep line", [](int m, int c) { pc::kit::drawLine(m, c, 400, 590, 390, 3); }},
        {"single-pixel line", [](int m, int c) { pc::kit::drawLine(m, c, 50, 50, 50, 50); }},
        {"box", [](int m, int c) { pc::kit::drawBox(m, c, 100, 100, 20, 30); }},
        {"flat box", [](int m, int c) { pc::kit::drawBox(m, c, 100, 100, 200, 100); }},
        {"thin box", [](int m, int c) { pc::kit::drawBox(m, c, 100, 100, 100, 200); }},
        {"filled box", [](int m, int c) { pc::kit::fillBox(m, c, 700, 500, 600, 400); }},
        {"circle", [](int m, int c) { pc::kit::drawCircle(m, c, 400, 300, 50); }},
        {"small circles",
         [](int m, int c) {
             // The centres lie 20 pixels apart so that no two circles overlap: radius 5 ends at x
             // = 125 and radius 6 begins at 134. Where they overlapped, xor would cancel and look
             // like a missed pixel.
             for (int r = 0; r <= 6; ++r) pc::kit::drawCircle(m, c, 20 + r * 20, 500, r);
         }},
        {"filled circle", [](int m, int c) { pc::kit::fillCircle(m, c, 680, 400, 4); }},
        {"big filled circle", [](int m, int c) { pc::kit::fillCircle(m, c, 200, 300, 120); }},
        {"circle over the edge", [](int m, int c) { pc::kit::drawCircle(m, c, 0, 0, 30); }},
        {"text",
         [](int m, int c) {
             // c ^ 0x55 differs from c for any colour, so letters and background stay
             // distinguishable.
             pc::kit::drawString(m, c, c ^ 0x55, "Hello, \xC4\xB3 world", 300, 50);
         }},
    };
    return list;
}

TEST_F(Kit, XorDrawingTwiceRestoresThePicture) {
    const auto before = screenCopy();
    for (const auto& d : drawings()) {
        // A pixel hit twice within one drawing would also be restored by the second drawing and
        // pass here. The next test catches that case.
        d.draw(pc::kit::xorMode, 0x3C);
        EXPECT_NE(screenCopy(), before) << d.name << " drew nothing";
        d.draw(pc::kit::xorMode, 0x3C);
        EXPECT_EQ(screenCopy(), before) << d.name;
    }
}

TEST_F(Kit, XorTouchesEveryPixelThatSetTouches) {
    for (const auto& d : drawings()) {
        paintPattern();
        const auto before = screenCopy();
        d.draw(pc::kit::set, 0xC3);
        const auto setPicture = screenCopy();
        // Both pictures must start from the same pattern, or the xor picture could not be compared
        // with before.
        paintPattern();
        d.draw(pc::kit::xorMode, 0xFF);
        const auto xorPicture = screenCopy();
        for (size_t i = 0; i < before.size(); ++i) {
            const bool setChanged = setPicture[i] != before[i];
            const bool xorChanged = xorPicture[i] != before[i];
            // This holds in one direction only. Where the pattern already is 0xC3, set changes
            // nothing although xor does, so a pixel changed by xor alone is no error.
            if (setChanged) {
                ASSERT_TRUE(xorChanged)
                    << d.name << " at " << i % screenWidth << "," << i / screenWidth;
            }
            if (!xorChanged) continue;
            // Text draws both colours; everything else only the one.
            if (std::string(d.name) != "text") {
                // Xor with 0xFF inverts the pixel. Text is left out because its background is
                // drawn with 0xFF ^ 0x55 = 0xAA.
                ASSERT_EQ(xorPicture[i], before[i] ^ 0xFF) << d.name;
            }
        }
    }
}

TEST_F(Kit, ClippingNeverWritesOutsideTheClipRectangle) {
    const int x1 = 100, y1 = 80, x2 = 300, y2 = 200;
    const auto before = screenCopy();
    pc::kit::setClip(x2, y2, x1, y1);  // corners in any order
    // The extreme values test the kit's arithmetic as much as its clipping. INT_MAX - INT_MIN is
    // 4294967295, too large for int; a centre plus radius of INT_MAX each overflows too, as does
    // INT_MAX - 3 plus the width of one 8-pixel letter.
    const std::vector<std::function<void()>> wild = {
        [] { pc::kit::fillBox(pc::kit::set, 1, -100000, -100000, 100000, 100000); },
        [] { pc::kit::drawBox(pc::kit::set, 2, -5, -5, 2000, 2000); },
        [] { pc::kit::drawLine(pc::kit::set, 3, -30000, -20000, 30000, 20000); },
        [] { pc::kit::drawLine(pc::kit::set, 3, 0, 599, 799, 0); },
        [] { pc::kit::drawCircle(pc::kit::set, 4, 200, 140, 5000); },
        [] { pc::kit::fillCircle(pc::kit::set, 5, 200, 140, 90); },
        [] { pc::kit::fillCircle(pc::kit::set, 5, -2000, -2000, 100); },
        [] { pc::kit::drawString(pc::kit::set, 6, 7, std::string(300, 'W'), -50, 190); },
        [] { pc::kit::drawString(pc::kit::set, 6, 7, "far", 2000000000, 2000000000); },
        [] { pc::kit::drawPoint(pc::kit::set, 8, -1, -1); },
        [] { pc::kit::drawPoint(pc::kit::set, 8, 800, 600); },
        [] { pc::kit::drawLine(pc::kit::set, 9, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
        [] { pc::kit::drawLine(pc::kit::set, 9, INT_MAX, 0, INT_MIN, 599); },
        [] { pc::kit::drawBox(pc::kit::xorMode, 10, INT_MIN, INT_MIN, INT_MAX, INT_MAX); },
        [] { pc::kit::drawCircle(pc::kit::set, 11, INT_MAX, INT_MAX, INT_MAX); },
        [] { pc::kit::drawCircle(pc::kit::set, 11, 200, 140, INT_MAX); },
        [] { pc::kit::fillCircle(pc::kit::set, 12, INT_MIN, 0, INT_MAX); },
        [] { pc::kit::drawString(pc::kit::set, 13, 14, "edge", INT_MAX - 3, INT_MAX); },
        [] { pc::kit::drawString(pc::kit::set, 13, 14, "edge", INT_MIN, INT_MIN); },
    };
    // All calls draw on the same screen with no repaint between them, so a failure below tells
    // where a stray pixel lies but not which call made it.
    for (const auto& draw : wild) draw();
    const auto after = screenCopy();
    bool drewInside = false;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) {
            const size_t i = size_t(y) * screenWidth + size_t(x);
            // Both corners belong to the clip, so x = 300 and y = 200 may still be drawn.
            const bool inside = x >= x1 && x <= x2 && y >= y1 && y <= y2;
            if (!inside) {
                ASSERT_EQ(after[i], before[i]) << x << "," << y;
            }
            drewInside = drewInside || after[i] != before[i];
        }
    // Without this check, a kit that drew nothing at all would pass.
    EXPECT_TRUE(drewInside);
}

TEST_F(Kit, ShapesFromFarAwayStillShowTheirVisiblePart) {
    pc::kit::setClip(100, 80, 300, 200);
    pc::kit::fillPage(0);
    pc::kit::drawLine(pc::kit::set, 1, -1000000, 150, 1000000, 150);
    for (int x = 100; x <= 300; ++x) ASSERT_EQ(pc::kit::readPoint(x, 150), 1) << x;
    pc::kit::drawLine(pc::kit::set, 2, 200, INT_MIN, 200, INT_MAX);
    for (int y = 80; y <= 200; ++y) ASSERT_EQ(pc::kit::readPoint(200, y), 2) << y;
    // The clip lies wholly inside this circle. Xor with 4 turns the colours 0, 1 and 2 there into
    // 4, 5 and 6, so the bit must be set everywhere; a pixel filled twice would lose it again.
    pc::kit::fillCircle(pc::kit::xorMode, 4, 200, 140, 1 << 30);
    for (int y = 80; y <= 200; ++y)
        for (int x = 100; x <= 300; ++x)
            ASSERT_NE(pc::kit::readPoint(x, y) & 4, 0) << x << "," << y;
    // The pattern had 209 at this point, just left of the clip. Reading 0 takes two things:
    // fillPage clears beyond the clip, and the circle stays within it.
    EXPECT_EQ(pc::kit::readPoint(99, 140), 0);

    // The top of a huge circle whose centre lies far below.
    pc::kit::fillPage(0);
    const int big = 1000000;
    // The top of the circle is at y = 110 + big - big = 110. At the clip's sides, 100 pixels from
    // the middle, the edge has sunk by only about 100 * 100 / (2 * 1000000) = 0.005 pixels, so row
    // 150 is inside over the full width.
    pc::kit::fillCircle(pc::kit::set, 5, 200, 110 + big, big);
    pc::kit::drawCircle(pc::kit::set, 6, 200, 110 + big, big);
    // The outline is drawn after the fill, so the top pixel shows 6 and not 5.
    EXPECT_EQ(pc::kit::readPoint(200, 110), 6);
    EXPECT_EQ(pc::kit::readPoint(200, 100), 0);
    for (int x = 100; x <= 300; ++x) ASSERT_EQ(pc::kit::readPoint(x, 150), 5) << x;
}

TEST_F(Kit, BoxesAndLinesIncludeTheirEnds) {
    pc::kit::fillPage(0);
    // The corners come as right-top and left-bottom. The box must still cover x 10 to 30 and y 20
    // to 40, both ends included.
    pc::kit::fillBox(pc::kit::set, 9, 30, 20, 10, 40);
    EXPECT_EQ(pc::kit::readPoint(10, 20), 9);
    EXPECT_EQ(pc::kit::readPoint(30, 40), 9);
    EXPECT_EQ(pc::kit::readPoint(31, 40), 0);
    EXPECT_EQ(pc::kit::readPoint(30, 41), 0);
    EXPECT_EQ(pc::kit::readPoint(9, 20), 0);

    pc::kit::drawLine(pc::kit::set, 4, 100, 100, 110, 103);
    EXPECT_EQ(pc::kit::readPoint(100, 100), 4);
    EXPECT_EQ(pc::kit::readPoint(110, 103), 4);
    int count = 0;
    for (int x = 100; x <= 110; ++x)
        for (int y = 100; y <= 103; ++y) count += pc::kit::readPoint(x, y) == 4;
    EXPECT_EQ(count, 11);  // one pixel per column of a shallow line

    pc::kit::drawBox(pc::kit::set, 5, 200, 200, 204, 203);
    EXPECT_EQ(pc::kit::readPoint(200, 200), 5);
    EXPECT_EQ(pc::kit::readPoint(204, 203), 5);
    // drawBox leaves the inside alone, unlike fillBox.
    EXPECT_EQ(pc::kit::readPoint(202, 201), 0);
}

TEST_F(Kit, CirclesAreSymmetricAndFilledCirclesCoverTheirOutline) {
    // Radius 0 must still draw its centre: both points checked first are then (400,300) itself.
    for (int radius : {0, 1, 2, 4, 50}) {
        pc::kit::fillPage(0);
        pc::kit::drawCircle(pc::kit::set, 1, 400, 300, radius);
        EXPECT_EQ(pc::kit::readPoint(400 + radius, 300), 1);
        EXPECT_EQ(pc::kit::readPoint(400, 300 - radius), 1);
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int p = pc::kit::readPoint(400 + dx, 300 + dy);
                // Mirroring left to right and swapping dx with dy together produce all eight
                // symmetric positions, so these two comparisons cover every octant.
                ASSERT_EQ(p, pc::kit::readPoint(400 - dx, 300 + dy));
                ASSERT_EQ(p, pc::kit::readPoint(400 + dy, 300 + dx));
            }
        // The fill goes over the outline in another colour. Any 1 that remains is an outline pixel
        // the fill does not reach, and the check at radius + 1 shows that it is not too wide
        // either.
        pc::kit::fillCircle(pc::kit::set, 2, 400, 300, radius);
        for (int y = 300 - radius - 1; y <= 300 + radius + 1; ++y)
            for (int x = 400 - radius - 1; x <= 400 + radius + 1; ++x)
                ASSERT_NE(pc::kit::readPoint(x, y), 1)
                    << "outline pixel left uncovered, radius " << radius;
        EXPECT_EQ(pc::kit::readPoint(400, 300), 2);
        EXPECT_EQ(pc::kit::readPoint(400 + radius + 1, 300), 0);
    }
}

TEST_F(Kit, TextUsesTheInstalledFont) {
    pc::kit::Font font{};
    font.width = 8;
    font.height = 3;
    // Each character has 16 bytes in data, whatever the font's height. 0x81 sets the outermost two
    // bits, giving the row 15, six times 14, 15.
    font.data['x' * 16 + 0] = 0x81;
    font.data['x' * 16 + 1] = 0xFF;
    font.data['x' * 16 + 3] = 0xFF;  // beyond the height: not drawn
    pc::kit::setFont(&font);
    pc::kit::fillPage(0);
    pc::kit::drawString(pc::kit::set, 15, 14, "xx", 10, 20);
    // Nine columns reach one pixel into the second letter and so show that the text advances by 8.
    // Row 2 has no bits and is all background; row 3 lies below the cell and stays untouched.
    const int expected[4][9] = {
        {15, 14, 14, 14, 14, 14, 14, 15, 15},
        {15, 15, 15, 15, 15, 15, 15, 15, 15},
        {14, 14, 14, 14, 14, 14, 14, 14, 14},
        {0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 9; ++column)
            EXPECT_EQ(pc::kit::readPoint(10 + column, 20 + row), expected[row][column])
                << column << "," << row;
    EXPECT_EQ(pc::kit::readPoint(10 + 16, 20), 0);
}

TEST_F(Kit, BlocksRoundTripAndClip) {
    const int x1 = 10, y1 = 20, x2 = 49, y2 = 39;
    // The kit measures blocks by the difference of their corners, one less than the number of
    // pixels: 49 - 10 = 39 stands for 40 columns. The same convention applies to the width and
    // height fields below.
    std::vector<uint8_t> storage(pc::kit::blockBytes(x2 - x1, y2 - y1));
    auto* block = reinterpret_cast<pc::kit::RasterBlock*>(storage.data());
    pc::kit::getBlock(x1, y1, x2, y2, block);
    EXPECT_EQ(block->width, x2 - x1);
    EXPECT_EQ(block->height, y2 - y1);
    const auto original = screenCopy();
    // Wipes the rectangle first, so that the comparison passes only if putBlock really brings back
    // every pixel, both edges included.
    pc::kit::fillBox(pc::kit::set, 0, x1, y1, x2, y2);
    pc::kit::putBlock(pc::kit::set, x1, y1, block);
    EXPECT_EQ(screenCopy(), original);

    // A block put partly off the screen writes only what is on it.
    pc::kit::putBlock(pc::kit::set, 780, 590, block);
    // From (780,590) only 20 of the 40 columns and 10 of the 20 rows fit on the screen.
    EXPECT_EQ(pc::kit::readPoint(780, 590), original[size_t(y1) * screenWidth + x1]);
    pc::kit::putBlock(pc::kit::set, -30, -10, block);
    // Put at (-30,-10), the block's column 30 and row 10 land on (0,0), which came from (40,30).
    // Clipping on the left and top must skip into the block's data, not just shorten it.
    EXPECT_EQ(pc::kit::readPoint(0, 0), original[size_t(y1 + 10) * screenWidth + x1 + 30]);
}

TEST_F(Kit, ExtendedMemoryKeepsRectanglesAndTheScreen) {
    const auto original = screenCopy();
    // With both corners included this is 451 by 451, or 203401 pixels. A valid handle is greater
    // than 0.
    const int rect = pc::kit::getBlockToXms(0, 0, 450, 450);
    const int whole = pc::kit::getScreenToXms();
    ASSERT_GT(rect, 0);
    ASSERT_GT(whole, 0);
    pc::kit::fillPage(3);
    pc::kit::putBlockFromXms(pc::kit::set, 0, 0, rect);
    EXPECT_EQ(pc::kit::readPoint(450, 450), original[450 * screenWidth + 450]);
    // One column past the rectangle the fill colour must survive.
    EXPECT_EQ(pc::kit::readPoint(451, 450), 3);
    // A new colour, so that nothing restored from the rectangle can pass for the full screen
    // brought back next.
    pc::kit::fillPage(4);
    pc::kit::putScreenFromXms(whole);
    EXPECT_EQ(screenCopy(), original);
    pc::kit::freeXms(rect);
    pc::kit::freeXms(whole);
}

// A rectangle kept in extended memory draws exactly as the same rectangle
// kept in ordinary memory, in both modes, under a clip and partly off the
// screen.
TEST_F(Kit, ExtendedMemoryBlocksDrawAsOrdinaryBlocks) {
    // One rectangle with its destination. The cases take it across the top left corner, from
    // inside the screen and across the bottom right corner. What a block holds for points off the
    // screen is not pinned, only that both kinds of storage lead to the same picture.
    struct Case {
        int x1, y1, x2, y2;  // the rectangle taken
        int mode, x, y;      // where it goes back
    };
    const Case cases[] = {{-20, -5, 60, 30, pc::kit::set, 700, 570},
                          {100, 200, 130, 260, pc::kit::xorMode, -10, 590},
                          {790, 595, 805, 610, pc::kit::xorMode, 300, 300}};
    for (const Case& c : cases) {
        paintPattern();
        std::vector<uint8_t> storage(pc::kit::blockBytes(c.x2 - c.x1, c.y2 - c.y1));
        auto* block = reinterpret_cast<pc::kit::RasterBlock*>(storage.data());
        pc::kit::getBlock(c.x1, c.y1, c.x2, c.y2, block);
        // Both copies are taken before anything is drawn, so they hold the same source.
        const int handle = pc::kit::getBlockToXms(c.x1, c.y1, c.x2, c.y2);
        ASSERT_GT(handle, 0);
        pc::kit::setClip(5, 250, 750, 595);
        pc::kit::putBlock(c.mode, c.x, c.y, block);
        const auto fromMemory = screenCopy();
        // The second drawing needs the untouched pattern again: in xor mode, drawing over the
        // first result would cancel it. As paintPattern opens the clip, the clip is set once more
        // afterwards.
        paintPattern();
        pc::kit::setClip(5, 250, 750, 595);
        pc::kit::putBlockFromXms(c.mode, c.x, c.y, handle);
        EXPECT_EQ(screenCopy(), fromMemory) << c.x1 << "," << c.y1;
        pc::kit::freeXms(handle);
    }
}

TEST_F(Kit, PaletteGoesToTheColourTable) {
    pc::kit::Rgb table[256] = {};
    table[15] = {63, 63, 63};
    table[4] = {40, 0, 70};  // out of range component is masked to 6 bits
    pc::kit::setPalette(table, 0, 255);
    uint8_t rgb[3];
    pc::video::getPalette(15, 1, rgb);
    EXPECT_EQ(rgb[0], 63);
    EXPECT_EQ(rgb[2], 63);
    pc::video::getPalette(4, 1, rgb);
    EXPECT_EQ(rgb[0], 40);
    // Only the range is pinned here; masking gives 70 & 63 = 6.
    EXPECT_LE(rgb[2], 63);
}

}  // namespace
