// The map viewer's tile cache over the sample temperate archive: what each
// map cell shows, and the most-recently-used order of the cached templates.
#include "tilecache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile.h"
#include "entry_pictures.h"
#include "formats/tmp.h"
#include "inifile.h"
#include "mix.h"
#include "mixwrite.h"
#include "pc/dos.h"
#include "tests/support/folder.h"

namespace {

const std::string bin = TOOLSET_BIN_DIR;

// Loads the settings, the data file and the template table before opening the sample archive. A
// failed ASSERT in SetUp makes gtest skip the test body, but TearDown still runs.
class TileCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        IniFile ini;
        ASSERT_EQ(loadIni(bin + "/BRAXEL.INI", ini), 0);
        dataPath = bin + "/BRAXEL.DAT";
        loadDataFile(ini);
        ASSERT_TRUE(loadTemplateTable());
        ASSERT_TRUE(openArchive(archive, bin + "/samples/temperat.mix"));
    }
    void TearDown() override {
        closeArchive(archive);
        clearDataFile();
    }
    // Template 0's image i, read with the formats code.
    std::vector<uint8_t> clearGround(int i) {
        // In the temperate theater template 0 is entry 1, as templateEntry(1, 0) confirms below.
        std::vector<uint8_t> bytes(archive.entries[1].size);
        pc::dos::seek(archive.file, entryFileOffset(archive, 1), pc::dos::Origin::start);
        pc::dos::readExact(archive.file, bytes.data(), bytes.size());
        formats::TmpTemplate tmp;
        EXPECT_EQ(formats::ReadTmp(bytes, tmp), formats::TmpError::none);
        const auto image = tmp.image(size_t(i));
        // The pixels are copied out because bytes and tmp end with this call.
        return {image.begin(), image.end()};
    }
    MixArchive archive;
};

TEST_F(TileCacheTest, TheatersAndBadCells) {
    // The first argument is the theater: 0 desert, 1 temperate, 2 winter. The result is an archive
    // entry, or -1 when the theater lacks the template or the number is past the table.
    EXPECT_EQ(templateEntry(1, 0), 1);
    EXPECT_EQ(templateEntry(0, 30), -1) << "the desert lacks the bridge";
    EXPECT_EQ(templateEntry(2, 30), 31);
    EXPECT_EQ(templateEntry(1, 215), -1) << "beyond the table";
    // A map is 64 x 64 cells of two bytes, the template number first, so map[2] belongs to the
    // second cell. 255 stands for clear ground and is never bad. 240 is past the table and bad in
    // both theaters, 30 only in the desert, hence 2 and 1.
    std::vector<uint8_t> map(8192, 255);
    map[0] = 30;
    map[2] = 240;
    EXPECT_EQ(badCells(map, 0), 2);
    EXPECT_EQ(badCells(map, 1), 1);
}

// A map opens in the first theater that can draw the most of its cells.
TEST_F(TileCacheTest, MapsOpenInTheTheaterThatDrawsThem) {
    std::vector<uint8_t> map(8192, 255);
    // With no bad cells anywhere the theaters tie, and the lowest number wins.
    EXPECT_EQ(BestTheater(map), 0) << "no template cells: the desert";
    map[0] = 30;
    EXPECT_EQ(BestTheater(map), 1) << "the desert lacks the bridge";
    // The shared table is edited so that template 5 is left in the winter alone. With templates 30
    // and 5 on the map, the desert then has two bad cells, the temperate theater one and the
    // winter none.
    elData[5].desertEntry = elData[5].temperateEntry = -1;
    map[2] = 5;
    EXPECT_EQ(BestTheater(map), 2) << "template 5 only in the winter";
}

TEST_F(TileCacheTest, WhatEachCellShows) {
    TileCache cache(archive, 1);
    // start returns the lines of an error message, so an empty result means success.
    ASSERT_TRUE(cache.start().empty());
    // Clear ground repeats a 4 x 4 block of images: cell (4, 1) shows image 1 * 4 + 0 = 4. Five
    // cells each way are enough to see the pattern wrap.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(cache.TileFor(255, 0, x, y).pixels, clearGround(y % 4 * 4 + x % 4)) << x << y;
    const PixelBlock& empty = EmptyCellBlock();
    EXPECT_EQ(cache.TileFor(200, 0, 0, 0).pixels, empty.pixels) << "no such template";
    EXPECT_EQ(cache.TileFor(1, 6, 0, 0).pixels, empty.pixels) << "a place past the 3x2 table";
    // Place 5 is the last of the six, so it must show a picture of its own.
    EXPECT_NE(cache.TileFor(1, 5, 0, 0).pixels, empty.pixels);
}

// Template 0 shorter than its header: a read error, never a read of the
// next entry's bytes.
TEST_F(TileCacheTest, DefaultTerrainInAnEntryTooShortForItsHeader) {
    test_support::Folder folder("tilecache_short");
    const std::string path =
        folder.write("temperat.mix", mixwrite::buildMix({{1, std::vector<uint8_t>(20, 0)},
                                                         {2, std::vector<uint8_t>(4000, 0x1A)}}));
    MixArchive shortOne;
    ASSERT_TRUE(openArchive(shortOne, path));
    TileCache cache(shortOne, 1);
    EXPECT_EQ(cache.start(), (std::vector<std::string>{"Error reading file : " + shortOne.name,
                                                       "Disk read error"}));
    closeArchive(shortOne);
}

TEST_F(TileCacheTest, MostRecentlyUsedFirst) {
    TileCache cache(archive, 1);
    ASSERT_TRUE(cache.start().empty());
    // The list grows to 3, 2, 1; using 1 again gives 1, 3, 2, and using 3 gives 3, 1, 2. The
    // repeated 3 is already in front and changes nothing.
    for (int t : {1, 2, 3, 1, 3, 3}) cache.TileFor(t, 0, 0, 0);
    EXPECT_EQ(cache.recentlyUsed(), (std::vector<int>{3, 1, 2}));
    cache.ClearTileCache();
    EXPECT_TRUE(cache.recentlyUsed().empty());
    // Every template of the theater fits: none is ever evicted.
    for (int t = 0; t < int(elData.size()); ++t) cache.TileFor(t, 0, 0, 0);
    EXPECT_EQ(cache.recentlyUsed().size(), elData.size());
}

}  // namespace
