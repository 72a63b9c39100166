// Reading the palette and font files: the current directory's first, else
// the ones beside the program; short or odd files stay within their tables.
#include "setpal.h"

#include <pc/dos.h>
#include <pc/fonts.h>
#include <pc/machine.h>
#include "tests/support/folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

using namespace editor;

namespace fs = std::filesystem;

namespace {

// Runs each test with an empty temporary folder as the current directory, so that only what Write
// puts there counts as a local file.
class DataFiles : public ::testing::Test {
protected:
    std::optional<test_support::Folder> temp;
    fs::path dir;
    std::string previous;
    void SetUp() override {
        // Static, so the pointers given to startup stay valid after SetUp returns.
        static char name[] = "editor_shell_tests";
        static char* argv[] = {name, nullptr};
        pc::startup(1, argv);
        temp.emplace("talvenor_data");
        dir = temp->path();
        // The old directory has to be noted before the change, since TearDown goes back to it.
        pc::dos::currentDirectory(previous);
        ASSERT_EQ(pc::dos::changeDirectory(dir.string()), 0);
    }
    // Goes back first, so that the temporary folder is no longer the current directory when its
    // Folder object is destroyed.
    void TearDown() override {
        pc::dos::changeDirectory(previous);
        temp.reset();
    }
    void Write(const char* name, const std::string& bytes) const {
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before
        // the editor reads them.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
};

TEST_F(DataFiles, PaletteOfTheCurrentDirectoryComesFirst) {
    std::string bytes(768, '\0');
    bytes[45] = bytes[46] = bytes[47] = 63;  // entry 15 white
    // 0xC1 keeps only its low six bits, which leaves 1 in entry 1's red.
    bytes[3] = char(0xC1);                   // only six bits reach the registers
    Write("talvenor.pal", bytes);
    RGB pal[256] = {};
    ASSERT_EQ(SetPalette(pal), 1);
    EXPECT_EQ(pal[15].r, 63);
    EXPECT_EQ(pal[15].g, 63);
    EXPECT_EQ(pal[15].b, 63);
    EXPECT_EQ(pal[1].r, 1);
    EXPECT_EQ(pal[14].r, 0) << "not the built palette beside the program";
}

TEST_F(DataFiles, ShortPaletteKeepsTheRestOfTheTable) {
    // Six bytes fill entries 0 and 1, so entry 2 is the first that must keep its earlier value.
    Write("talvenor.pal", std::string(6, '\x05'));
    RGB pal[256];
    for (RGB& c : pal) c = RGB{7, 8, 9};
    ASSERT_EQ(SetPalette(pal), 1);
    EXPECT_EQ(pal[1].b, 5);
    EXPECT_EQ(pal[2].r, 7);
    EXPECT_EQ(pal[255].b, 9);
}

TEST_F(DataFiles, WithoutLocalFilesTheProgramsOwnAreRead) {
    // Copies of the built data files lie beside the test program.
    RGB pal[256] = {};
    EXPECT_EQ(SetPalette(pal), 1);
    EXPECT_GT(pal[15].r + pal[15].g + pal[15].b, 150);
    EXPECT_TRUE(LoadFont());
    EXPECT_EQ(newfont.width, 8);
    EXPECT_EQ(newfont.height, 14);
}

TEST_F(DataFiles, FontFieldsStayWithinTheKitsLimits) {
    std::string bytes(4098, '\0');
    // Width 20 and height 40 are over the limits and must come back as 8 and 16.
    bytes[0] = 20;
    bytes[1] = 40;
    // The glyph for 'A' starts at 2 + 16 * 65 = 1042 in the file, and at 1040 in newfont.data,
    // which leaves out the two size bytes.
    bytes[2 + 16 * 'A'] = char(0x81);
    Write("talvenor.fon", bytes);
    ASSERT_TRUE(LoadFont());
    EXPECT_EQ(newfont.width, 8);
    EXPECT_EQ(newfont.height, 16);
    EXPECT_EQ(newfont.data[16 * 'A'], 0x81);

    // Three bytes give width, height and the first glyph row. The check on 'A' below relies on
    // newfont still holding what the first LoadFont read, so the order of the two loads matters.
    Write("talvenor.fon", std::string("\x08\x0e\xff", 3));  // short: the rest as it was
    ASSERT_TRUE(LoadFont());
    EXPECT_EQ(newfont.height, 14);
    EXPECT_EQ(newfont.data[0], 0xFF);
    EXPECT_EQ(newfont.data[16 * 'A'], 0x81);
}

TEST(BuiltDataFiles, TheFontIsTheCodePageGlyphsInAKitFontRecord) {
    std::ifstream in(TOOLSET_BIN_DIR "/talvenor.fon", std::ios::binary);
    ASSERT_TRUE(in);
    // Stream buffer iterators take the raw bytes and skip no white space, which a glyph row may
    // well equal.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 4098u);
    EXPECT_EQ(bytes[0], 8);
    EXPECT_EQ(bytes[1], 14);
    for (int c = 0; c < 256; ++c) {
        for (int r = 0; r < 14; ++r)
            ASSERT_EQ(bytes[2 + c * 16 + r], pc::fonts::cp437_8x14()[c * 14 + r]);
        ASSERT_EQ(bytes[2 + c * 16 + 14], 0);
        ASSERT_EQ(bytes[2 + c * 16 + 15], 0);
    }
}

}  // namespace
