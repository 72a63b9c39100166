/*
 * Checks the 8x8, 8x14 and 8x16 fonts with one set of shape tests run over each table, and then
 * the mapping from character codes to Unicode. A table is read as one byte per glyph row, with the
 * glyphs in code order and no gaps between them. The tests pin properties such as symmetry of
 * strokes, blank cells and joined lines, not exact bitmaps.
 */
#include <gtest/gtest.h>

#include <string>

#include "pc/fonts.h"

namespace {

// One font under test. The height is both the number of rows to check and the distance in bytes
// from one glyph to the next, so a wrong value would misplace every glyph after code 0.
struct Table {
    const char* name;
    const uint8_t* (*glyphs)();
    int height;
};

class FontTable : public ::testing::TestWithParam<Table> {
protected:
    // In the 8x14 font, 'A' (65) starts at byte 65 * 14 = 910.
    const uint8_t* glyph(int code) const { return GetParam().glyphs() + code * GetParam().height; }
    int rows() const { return GetParam().height; }
};

TEST_P(FontTable, LettersHaveInkAndBlanksHaveNone) {
    for (int code :
         {int('A'), int('a'), int('Z'), int('0'), int('@'), 0x01, 0x03, 0x80, 0xE1, 0xFE}) {
        int ink = 0;
        // The comparison binds tighter than +=, so this counts rows with ink, not pixels. More
        // than 1 means at least two such rows.
        for (int r = 0; r < rows(); ++r) ink += glyph(code)[r] != 0;
        EXPECT_GT(ink, 1) << "code " << code;
    }
    for (int code : {0x00, int(' '), 0xFF}) {
        for (int r = 0; r < rows(); ++r) EXPECT_EQ(glyph(code)[r], 0) << "code " << code;
    }
}

TEST_P(FontTable, BoxDrawingAndBlocksHaveTheirShapes) {
    // 0xC4: one horizontal line across the whole cell.
    int fullRows = 0;
    for (int r = 0; r < rows(); ++r) {
        EXPECT_TRUE(glyph(0xC4)[r] == 0 || glyph(0xC4)[r] == 0xFF) << "row " << r;
        fullRows += glyph(0xC4)[r] == 0xFF;
    }
    EXPECT_GE(fullRows, 1);
    EXPECT_LE(fullRows, 2);
    // 0xB3: the same vertical stroke on every row.
    for (int r = 0; r < rows(); ++r) {
        EXPECT_EQ(glyph(0xB3)[r], glyph(0xB3)[0]);
        EXPECT_NE(glyph(0xB3)[r], 0);
    }
    // 0xDB full block, 0xDF upper half, 0xDC lower half.
    for (int r = 0; r < rows(); ++r) EXPECT_EQ(glyph(0xDB)[r], 0xFF);
    // Only the outermost rows are checked, which leaves open at which row the halves meet.
    EXPECT_EQ(glyph(0xDF)[0], 0xFF);
    EXPECT_EQ(glyph(0xDF)[rows() - 1], 0);
    EXPECT_EQ(glyph(0xDC)[0], 0);
    EXPECT_EQ(glyph(0xDC)[rows() - 1], 0xFF);
    // 0xDA: the corner joins a stroke going right with one going down.
    EXPECT_EQ(glyph(0xDA)[rows() - 1], glyph(0xB3)[0]);
}

TEST_P(FontTable, DistinctCharactersLookDifferent) {
    auto same = [&](int a, int b) {
        for (int r = 0; r < rows(); ++r)
            if (glyph(a)[r] != glyph(b)[r]) return false;
        return true;
    };
    EXPECT_FALSE(same('O', '0'));
    EXPECT_FALSE(same('l', '1'));
    EXPECT_FALSE(same(0xC9, 0xDA));  // double and single corners
    EXPECT_FALSE(same(0x10, 0x11));  // the two pointers
}

// The last argument builds the test name from the table, for example font_8x14.
INSTANTIATE_TEST_SUITE_P(Cp437, FontTable,
                         ::testing::Values(Table{"8x8", pc::fonts::cp437_8x8, 8},
                                           Table{"8x14", pc::fonts::cp437_8x14, 14},
                                           Table{"8x16", pc::fonts::cp437_8x16, 16}),
                         [](const auto& param) { return std::string("font_") + param.param.name; });

TEST(Fonts, UnicodeOfCodePage437) {
    EXPECT_EQ(pc::fonts::cp437ToUnicode('A'), U'A');
    // 0x00 and 0xFF are both blank in the fonts but stay distinct here: an ordinary space and a
    // no-break space. 0x01 and 0x7F, control codes in ASCII, map to the pictures shown for them.
    EXPECT_EQ(pc::fonts::cp437ToUnicode(0x00), U' ');
    EXPECT_EQ(pc::fonts::cp437ToUnicode(0x01), U'\u263A');
    EXPECT_EQ(pc::fonts::cp437ToUnicode(0x7F), U'\u2302');
    EXPECT_EQ(pc::fonts::cp437ToUnicode(0xB3), U'\u2502');
    EXPECT_EQ(pc::fonts::cp437ToUnicode(0xC4), U'\u2500');
    EXPECT_EQ(pc::fonts::cp437ToUnicode(0xE1), U'\u00DF');
    EXPECT_EQ(pc::fonts::cp437ToUnicode(0xFF), U'\u00A0');
}

}  // namespace
