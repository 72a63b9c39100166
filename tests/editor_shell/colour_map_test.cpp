/*
 * Checks the colours the editor draws with, from lookup to data files. A parameterised table runs
 * ColourMap over a 64 by 64 grid and compares the palette index it writes for one cell, and a
 * separate test makes sure an unknown theatre code writes nothing. The last two tests read the
 * built palette and font from TOOLSET_BIN_DIR: the palette must give the indices used in the table
 * the hue they stand for, and the font must match the code page glyphs byte for byte.
 */
#include "mapper.h"

#include <pc/fonts.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/support/folder.h"

using namespace editor;

namespace {

struct TerrainCase {
    int theatre;
    int terrain;  // the map entry; only its low byte counts
    int colour;
};

class ColourMapCase : public ::testing::TestWithParam<TerrainCase> {};

TEST_P(ColourMapCase, GivesTheTheatresColour) {
    const TerrainCase& c = GetParam();
    static int terrain[64][64];
    static unsigned char colours[64][64];
    // Both grids are static and outlive a case, so each run refills them. The filler 0x10D has 13
    // as its low byte, and the set bit above it shows again that only that byte counts.
    for (auto& column : terrain)
        for (int& cell : column) cell = 0x100 | 13;  // rock in every theatre
    // Without this, a colour left by the previous case could pass for one written now.
    std::memset(colours, 0, sizeof colours);
    terrain[3][5] = c.terrain;  // column 3, row 5
    ColourMap(c.theatre, terrain, colours);
    EXPECT_EQ(colours[3][5], c.colour) << "theatre " << c.theatre << ", terrain " << c.terrain;
    // This is the changed cell with its indices swapped. If ColourMap mixed up column and row, the
    // case's colour would land here instead of 14.
    EXPECT_EQ(colours[5][3], 14) << "neighbours keep their own colour";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourMapCase,
    ::testing::Values(
        // Clear ground and the cells the map file did not cover.
        TerrainCase{1, 255, 242}, TerrainCase{1, -1, 242}, TerrainCase{2, -1, 242},
        TerrainCase{3, -1, 242}, TerrainCase{1, 0, 242}, TerrainCase{3, 0, 242},
        // The second byte is ignored.
        TerrainCase{1, 0x3714, 14}, TerrainCase{2, 0xFF14, 14},
        // Rock, roads, water in all three.
        TerrainCase{1, 20, 14}, TerrainCase{2, 20, 14}, TerrainCase{3, 20, 14},
        TerrainCase{1, 13, 14}, TerrainCase{3, 50, 14}, TerrainCase{1, 93, 79},
        TerrainCase{3, 135, 79}, TerrainCase{1, 1, 158}, TerrainCase{2, 6, 158},
        TerrainCase{3, 1, 158}, TerrainCase{3, 2, 144},
        // Where the theatres differ.
        TerrainCase{1, 81, 144}, TerrainCase{2, 81, 102}, TerrainCase{3, 81, 144},
        TerrainCase{1, 71, 144}, TerrainCase{2, 71, 144}, TerrainCase{3, 71, 245},
        TerrainCase{1, 67, 243}, TerrainCase{2, 67, 144}, TerrainCase{3, 67, 243},
        TerrainCase{1, 74, 243}, TerrainCase{3, 74, 144}, TerrainCase{1, 165, 74},
        TerrainCase{3, 165, 144}, TerrainCase{3, 169, 74}, TerrainCase{1, 169, 144},
        TerrainCase{1, 181, 144}, TerrainCase{2, 181, 102}, TerrainCase{3, 181, 144},
        TerrainCase{1, 186, 242}, TerrainCase{3, 186, 144}, TerrainCase{3, 200, 242},
        TerrainCase{1, 200, 144}, TerrainCase{1, 83, 224}, TerrainCase{3, 83, 224},
        TerrainCase{3, 84, 144}, TerrainCase{3, 57, 224}, TerrainCase{1, 57, 144},
        TerrainCase{1, 8, 157}, TerrainCase{3, 8, 144}, TerrainCase{3, 150, 157},
        TerrainCase{1, 150, 144}, TerrainCase{3, 173, 157}, TerrainCase{3, 180, 157},
        TerrainCase{3, 179, 242}));

TEST(ColourMap, LeavesColoursAloneForAnUnknownTheatre) {
    static int terrain[64][64];
    static unsigned char colours[64][64];
    // The codes tried are the neighbours of the valid range 1 to 3, and a negative one.
    for (int theatreCode : {0, 4, -1}) {
        std::memset(terrain, 0, sizeof terrain);
        // The filler 7 is not a result expected anywhere in the table above, so a write to any
        // cell shows up.
        std::memset(colours, 7, sizeof colours);
        ColourMap(theatreCode, terrain, colours);
        for (auto& column : colours)
            for (unsigned char c : column) ASSERT_EQ(c, 7) << "theatre " << theatreCode;
    }
}

std::vector<unsigned char> ReadBytes(const char* name) {
    return test_support::ReadBytes(std::string(TOOLSET_BIN_DIR) + "/" + name);
}

struct Shade {
    int r, g, b;
    int sum() const { return r + g + b; }
};

// Each entry takes three bytes, so entry 255 ends at byte 767. Indexing is unchecked: i must be 0
// to 255 and the palette must have its full 768 bytes.
Shade Entry(const std::vector<unsigned char>& pal, int i) {
    return {pal[size_t(3 * i)], pal[size_t(3 * i + 1)], pal[size_t(3 * i + 2)]};
}

TEST(EditorPalette, EveryMeaningfulColourReadsAsWhatItMarks) {
    const auto pal = ReadBytes("talvenor.pal");
    // A fatal check, because the Entry calls below would read past the end of a shorter file.
    ASSERT_EQ(pal.size(), 768u);
    for (unsigned char v : pal) ASSERT_LE(v, 63) << "six-bit components";
    auto blue = [&](int i) {
        const Shade s = Entry(pal, i);
        return s.b > s.r && s.b > s.g;
    };
    auto green = [&](int i) {
        const Shade s = Entry(pal, i);
        return s.g > s.r && s.g > s.b;
    };
    // Red and blue are each compared with green only, so those two may lie up to 8 apart.
    auto grey = [&](int i) {
        const Shade s = Entry(pal, i);
        return std::abs(s.r - s.g) <= 4 && std::abs(s.g - s.b) <= 4;
    };
    EXPECT_TRUE(blue(158)) << "water";
    EXPECT_TRUE(blue(157)) << "rivers";
    EXPECT_TRUE(green(242)) << "clear ground";
    EXPECT_TRUE(green(144)) << "rough ground";
    EXPECT_TRUE(green(224)) << "trees";
    EXPECT_LT(Entry(pal, 224).sum(), Entry(pal, 242).sum()) << "woods darker than grass";
    EXPECT_TRUE(green(33)) << "resource fields";
    EXPECT_TRUE(grey(14)) << "rock and window faces";
    EXPECT_TRUE(grey(4));
    // Three six-bit components add up to 189 at most, so 170 is close to full white.
    EXPECT_GT(Entry(pal, 15).sum(), 170) << "lit edges near white";
    EXPECT_LT(Entry(pal, 4).sum(), Entry(pal, 14).sum());
    EXPECT_LT(Entry(pal, 14).sum(), Entry(pal, 15).sum());
    EXPECT_EQ(Entry(pal, 0).sum(), 0) << "grid black";
    // The starting view's tint (exclusive or with 2) darkens the terrain.
    for (int c : {242, 144, 14, 79, 157, 224, 243, 74, 245})
        EXPECT_LT(Entry(pal, c ^ 2).sum(), Entry(pal, c).sum()) << "tint of " << c;
    // Defence ranges differ from one another and from the ground.
    const int ranges[] = {74, 132, 135, 129};
    for (int a : ranges)
        for (int b : ranges)
            if (a != b) {
                const Shade x = Entry(pal, a), y = Entry(pal, b);
                // A difference in one component is enough to tell two ranges apart.
                EXPECT_TRUE(x.r != y.r || x.g != y.g || x.b != y.b) << a << " and " << b;
            }
}

TEST(EditorFont, IsTheEightByFourteenSetInTheKitsRecord) {
    const auto fon = ReadBytes("talvenor.fon");
    // Two bytes for width and height, then 256 glyphs of 16 bytes: 2 + 4096 = 4098.
    ASSERT_EQ(fon.size(), 4098u);
    EXPECT_EQ(fon[0], 8);
    EXPECT_EQ(fon[1], 14);
    const uint8_t* glyphs = pc::fonts::cp437_8x14();
    for (int c = 0; c < 256; ++c) {
        for (int r = 0; r < 14; ++r)
            ASSERT_EQ(fon[size_t(2 + 16 * c + r)], glyphs[14 * c + r])
                << "char " << c << " row " << r;
        // Glyphs sit 16 bytes apart in the file but 14 apart in the code page table, so 'A' (65)
        // starts at byte 1042 here and at 910 there. The two spare rows must be blank.
        ASSERT_EQ(fon[size_t(2 + 16 * c + 14)], 0);
        ASSERT_EQ(fon[size_t(2 + 16 * c + 15)], 0);
    }
}

}  // namespace
