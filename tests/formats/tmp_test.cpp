/*
 * Writes small tile templates with WriteTmp, reads them back, and damages header fields to see
 * which error comes out. Images are filled with their number plus one, so a single byte tells
 * which image a cell was given. ReadTmp also checks the tile size, while ReadTmpCells is told how
 * many cells to take and does not.
 */
#include "formats/tmp.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/bytes.h"
namespace formats {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Images(size_t count) {
    Bytes images(count * tmpTileBytes);
    for (size_t i = 0; i < images.size(); ++i)
        images[i] = static_cast<uint8_t>(i / tmpTileBytes + 1);
    return images;
}

TEST(Tmp, WrittenTemplateReadsBack) {
    // 255 marks an empty cell and the other values are image numbers, so cell 3 shows image 1,
    // whose bytes are all 2.
    const Bytes cells{255, 0, 255, 1};
    const Bytes file = WriteTmp(cells, Images(2));
    TmpTemplate t;
    ASSERT_EQ(ReadTmp(file, t), TmpError::none);
    EXPECT_EQ(t.header.imageCount(), 2u);
    ASSERT_EQ(t.cellCount(), 4u);
    EXPECT_TRUE(t.cellEmpty(0));
    EXPECT_TRUE(t.cellImage(0).empty());
    EXPECT_EQ(t.cellImage(1).size(), tmpTileBytes);
    EXPECT_EQ(t.cellImage(1)[0], 1);
    EXPECT_EQ(t.cellImage(3)[575], 2);
    EXPECT_EQ(t.header.fileSize, file.size());
}

TEST(Tmp, OnlyEmptyCellsHasNoImages) {
    const Bytes file = WriteTmp(Bytes(6, 255), {});
    TmpTemplate t;
    ASSERT_EQ(ReadTmp(file, t), TmpError::none);
    EXPECT_EQ(t.header.imageCount(), 0u);
    // With no images, the index table begins where they would have stood.
    EXPECT_EQ(t.header.indexOffset, t.header.imagesOffset);
    for (size_t c = 0; c < 6; ++c) EXPECT_TRUE(t.cellEmpty(c));
}

struct TmpCase {
    const char* name;
    void (*mutate)(Bytes&);
    TmpError error;
};

const TmpCase tmpCases[] = {
    {"MarkersSwapped",
     [](Bytes& f) {
         SetU16(f, 20, 0x0D1A);
         SetU16(f, 22, 0xFFFF);
     },
     TmpError::notTemplate},
    {"FileSizeFieldAbove64000",
     [](Bytes& f) {
         // One above the limit. The next case puts exactly 64000 into the same small file and is
         // accepted, so the field is held to the limit and not to the file's real length.
         SetU16(f, 8, 64001 & 0xFFFF);
         f[10] = 0;
     },
     TmpError::tooLarge},
    {"FileSizeFieldExactly64000", [](Bytes& f) { SetU16(f, 8, 64000); }, TmpError::none},
    {"TileWidthNot24", [](Bytes& f) { SetU16(f, 0, 16); }, TmpError::wrongTileSize},
    {"TileHeightNot24", [](Bytes& f) { SetU16(f, 2, 25); }, TmpError::wrongTileSize},
    {"IndexTableBeyondFile", [](Bytes& f) { SetU16(f, 28, 0xF000); }, TmpError::truncated},
    {"CellNamesImageBeyondFile", [](Bytes& f) { f.back() = 7; }, TmpError::imageBeyondFile},
    {"ImagesOffsetBeyondFile",
     [](Bytes& f) {
         SetU16(f, 12, 0xFF00);
         f[14] = 0x7F;
     },
     TmpError::imageBeyondFile},
    {"ShortHeader", [](Bytes& f) { f.resize(31); }, TmpError::truncated},
};

class TmpReadTest : public testing::TestWithParam<TmpCase> {};

// Each case changes a valid four-cell file in place; an expected error of none means the change
// must be tolerated.
TEST_P(TmpReadTest, Refuses) {
    Bytes file = WriteTmp(Bytes{0, 1, 255, 1}, Images(2));
    GetParam().mutate(file);
    TmpTemplate t;
    EXPECT_EQ(ReadTmp(file, t), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Files, TmpReadTest, testing::ValuesIn(tmpCases),
                         [](const testing::TestParamInfo<TmpCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(Tmp, TileCacheReadTestsOnlyMarkersAndTableBounds) {
    Bytes file = WriteTmp(Bytes{0, 255, 1, 9}, Images(2));
    SetU16(file, 0, 16);  // tile size is not looked at here
    TmpTemplate t;
    // Three of the four cells are taken, so the last one, which names image 9, plays no part.
    ASSERT_EQ(ReadTmpCells(file, 3, t), TmpError::none);
    EXPECT_EQ(t.cellCount(), 3u);
    EXPECT_EQ(t.cellImage(2)[0], 2);
    EXPECT_TRUE(t.image(9).empty());
    EXPECT_TRUE(t.cellImage(3).empty());  // beyond the cells taken
    // The table holds four entries and ends the file, so a fifth would lie beyond it.
    EXPECT_EQ(ReadTmpCells(file, 5, t), TmpError::truncated);
    SetU16(file, 22, 0);
    EXPECT_EQ(ReadTmpCells(file, 3, t), TmpError::notTemplate);
}

}  // namespace
}  // namespace formats
