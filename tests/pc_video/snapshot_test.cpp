/*
 * Sets a screen mode, writes known values into its memory, has pc::backend::writeSnapshot save it
 * under a base name, and reads the files back. In graphics modes the result is a PNG whose pixels
 * are palette indices, so they can be compared directly with the bytes written. Text mode adds a
 * .txt file with the characters and an .attr file with the attributes in hex. Mode and colour
 * table are shared by the process, so the graphics tests load their own palette and return to text
 * mode at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "../../pc/src/backend.h"
#include "../../pc/src/display_state.h"
#include "pc/fonts.h"
#include "pc/kit.h"
#include "pc/vesa.h"
#include "pc/video.h"
#include "tests/support/folder.h"
#include "tests/support/png.h"

namespace {

using test_support::Folder;
using test_support::IndexedPng;

std::string readFile(const std::filesystem::path& path) { return test_support::ReadText(path); }

// A colour table where entry i is (i, 63 - i, i / 2) within 6 bits.
void loadRampPalette() {
    uint8_t rgb[256 * 3];
    // Entry 100, for example, is (36, 27, 50). Red and green run in opposite directions, so
    // swapped channels would show.
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = uint8_t(i & 63);
        rgb[i * 3 + 1] = uint8_t(63 - (i & 63));
        rgb[i * 3 + 2] = uint8_t((i / 2) & 63);
    }
    pc::video::setPalette(0, 256, rgb);
}

void expectRampPalette(const IndexedPng& png) {
    // A fatal failure here leaves only this helper, before the loop can index past a short
    // palette; the calling test goes on.
    ASSERT_EQ(png.palette.size(), 256u * 3);
    for (int i = 0; i < 256; ++i) {
        // Adding 31 before dividing by 63 rounds to the nearest value. For 32 this is (8160 + 31)
        // / 63 = 130, where plain division would give 129.
        EXPECT_EQ(png.palette[size_t(i) * 3], ((i & 63) * 255 + 31) / 63);
        EXPECT_EQ(png.palette[size_t(i) * 3 + 1], ((63 - (i & 63)) * 255 + 31) / 63);
    }
    EXPECT_EQ(png.palette[63 * 3], 255);
    EXPECT_EQ(png.palette[32 * 3], 130);  // 32 * 255 / 63 = 129.5
}

TEST(Snapshot, Mode13hGivesThePaletteIndices) {
    Folder dir;
    pc::video::setMode(pc::video::modeVga);
    loadRampPalette();
    uint8_t* vga = pc::video::vgaMemory();
    // x ^ y can exceed a byte and is cut to 8 bits: at (300,100) it is 328, stored as 72.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) vga[y * 320 + x] = uint8_t(x ^ y);
    ASSERT_TRUE(pc::backend::writeSnapshot((dir.path() / "vga").string()));
    IndexedPng png;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "vga.png", png));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(png.at(x, y), (x ^ y) & 0xFF) << x << "," << y;
    expectRampPalette(png);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "vga.txt"));
    pc::video::setMode(pc::video::modeText);
}

TEST(Snapshot, VesaShowsFromTheDisplayStart) {
    Folder dir;
    ASSERT_TRUE(pc::vesa::configure("64,64,1024"));
    ASSERT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
    loadRampPalette();
    uint8_t* memory = pc::vesa::memory();
    for (uint32_t line = 0; line < 600; ++line)
        for (uint32_t x = 0; x < 640; ++x) memory[line * 640 + x] = uint8_t(line + x);
    ASSERT_EQ(pc::vesa::setDisplayStart(0, 100), pc::vesa::success);
    ASSERT_TRUE(pc::backend::writeSnapshot((dir.path() / "vesa").string()));
    IndexedPng png;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "vesa.png", png));
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 480);
    // Picture row y comes from memory line y + 100, so (3,7) must be 110. The strides of 7 and 3
    // check a sample of the pixels.
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 3) ASSERT_EQ(png.at(x, y), (y + 100 + x) & 0xFF);
    expectRampPalette(png);
    pc::vesa::setDisplayStart(0, 0);
    pc::video::setMode(pc::video::modeText);
}

TEST(Snapshot, KitScreenAndSameBytesEveryTime) {
    Folder dir;
    ASSERT_TRUE(pc::kit::enter800());
    loadRampPalette();
    pc::kit::fillBox(pc::kit::set, 200, 10, 10, 20, 20);
    pc::kit::drawPoint(pc::kit::set, 77, 799, 599);
    ASSERT_TRUE(pc::backend::writeSnapshot((dir.path() / "a").string()));
    ASSERT_TRUE(pc::backend::writeSnapshot((dir.path() / "b").string()));
    IndexedPng png;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "a.png", png));
    EXPECT_EQ(png.width, 800);
    EXPECT_EQ(png.height, 600);
    EXPECT_EQ(png.at(10, 10), 200);
    EXPECT_EQ(png.at(20, 20), 200);
    // The box ends at 20 inclusive. The 0 next to it also relies on enter800 giving an empty
    // screen.
    EXPECT_EQ(png.at(21, 20), 0);
    EXPECT_EQ(png.at(799, 599), 77);
    // Comparing whole files means that nothing which differs from call to call, such as the time,
    // may go into them.
    EXPECT_EQ(readFile(dir.path() / "a.png"), readFile(dir.path() / "b.png"));
    pc::kit::returnToText();
}

// A snapshot is put in place whole: the old file under its name is replaced,
// never written over (a second name for it keeps the old bytes), and no
// temporary file stays behind.
TEST(Snapshot, ReplacesTheOldFileInOneStep) {
    Folder dir;
    pc::video::setMode(pc::video::modeText);
    const auto png = dir.path() / "s.png";
    test_support::WriteText(png, "old");
    // Both names refer to the same file, so writing into it in place would change "other" as well.
    std::filesystem::create_hard_link(png, dir.path() / "other");
    ASSERT_TRUE(pc::backend::writeSnapshot((dir.path() / "s").string()));
    EXPECT_EQ(readFile(dir.path() / "other"), "old");
    IndexedPng shown;
    EXPECT_TRUE(test_support::ReadIndexedPng(png, shown));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // directory_iterator gives the entries in no fixed order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"other", "s.attr", "s.png", "s.txt"}));
    // A missing folder is not created; the call reports failure.
    EXPECT_FALSE(pc::backend::writeSnapshot((dir.path() / "missing" / "s").string()));
}

TEST(Snapshot, TextModeWritesCharactersAttributesAndPicture) {
    Folder dir;
    pc::video::setMode(pc::video::modeText);
    uint8_t* text = pc::video::textMemory();
    const std::string hello = "Hello";
    for (size_t i = 0; i < hello.size(); ++i) {
        // Each cell takes two bytes, the character and then its attribute. 0x70 is black (0) on
        // light grey (7).
        text[i * 2] = uint8_t(hello[i]);
        text[i * 2 + 1] = 0x70;
    }
    text[(24 * 80 + 79) * 2] = 0xC4;
    text[(24 * 80 + 79) * 2 + 1] = 0x1F;
    text[(1 * 80) * 2] = 0x01;
    text[(2 * 80) * 2] = 0xDB;  // a full block, blinking yellow on red
    text[(2 * 80) * 2 + 1] = 0xCE;
    text[(2 * 80) * 2 + 2] = 0x20;  // a blinking space shows its background
    text[(2 * 80) * 2 + 3] = 0xF0;
    ASSERT_TRUE(pc::backend::writeSnapshot((dir.path() / "t").string()));

    std::istringstream chars(readFile(dir.path() / "t.txt"));
    std::istringstream attrs(readFile(dir.path() / "t.attr"));
    std::string line;
    std::vector<std::string> charLines, attrLines;
    while (std::getline(chars, line)) charLines.push_back(line);
    while (std::getline(attrs, line)) attrLines.push_back(line);
    ASSERT_EQ(charLines.size(), 25u);
    ASSERT_EQ(attrLines.size(), 25u);
    EXPECT_EQ(charLines[0], "Hello" + std::string(75, ' '));
    EXPECT_EQ(charLines[1], "\u263A" + std::string(79, ' '));
    EXPECT_EQ(charLines[24], std::string(79, ' ') + "\u2500");
    // The attribute file has two hex digits per cell, 80 * 2 = 160 a line. Five cells of 70 are
    // followed by the default 07, and position 156 is where the last two cells of a line begin.
    for (const auto& l : attrLines) EXPECT_EQ(l.size(), 160u);
    EXPECT_EQ(attrLines[0].substr(0, 12), "707070707007");
    EXPECT_EQ(attrLines[24].substr(156), "071F");

    IndexedPng png;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "t.png", png));
    // 80 cells of 8 pixels by 25 cells of 16.
    ASSERT_EQ(png.width, 640);
    ASSERT_EQ(png.height, 400);
    // Cell (0,0) is 'H' black on light grey: its pixels are colours 0 and 7
    // exactly where the 8x16 glyph says.
    const uint8_t* glyph = pc::fonts::cp437_8x16() + 'H' * 16;
    // The top bit of a glyph byte is its leftmost pixel, so column b is tested with 0x80 >> b.
    for (int r = 0; r < 16; ++r)
        for (int b = 0; b < 8; ++b) ASSERT_EQ(png.at(b, r), (glyph[r] & (0x80 >> b)) ? 0 : 7);
    // Blinking cells show in their visible phase, on the low 8 backgrounds.
    EXPECT_EQ(png.at(3, 32 + 5), 14);
    EXPECT_EQ(png.at(8 + 3, 32 + 5), 7);
    EXPECT_EQ(attrLines[2].substr(0, 4), "CEF0");
    // The last cell: bright white on blue.
    const uint8_t* stroke = pc::fonts::cp437_8x16() + 0xC4 * 16;
    for (int r = 0; r < 16; ++r) EXPECT_EQ(png.at(639, 384 + r), stroke[r] ? 15 : 1);
    ASSERT_GE(png.palette.size(), 16u * 3);
    // 170 is 42 of 63 scaled to 255, and 85 is 21 of 63. Colour 6 has only half the green of a
    // dark yellow, which makes it brown.
    EXPECT_EQ(png.palette[7 * 3], 170);
    EXPECT_EQ(png.palette[1 * 3 + 2], 170);
    EXPECT_EQ(png.palette[15 * 3], 255);
    EXPECT_EQ(png.palette[6 * 3 + 1], 85);  // brown
}

// Character 0 shows as a blank cell: the text file has a space there, never
// a NUL byte that would make the file binary to text tools.
TEST(Snapshot, TextModeNulCellsAreBlanks) {
    Folder dir;
    pc::video::setMode(pc::video::modeText);
    uint8_t* text = pc::video::textMemory();
    // Clears the character bytes only and leaves the attributes between them as they were.
    for (int i = 0; i < pc::video::textColumns * pc::video::textRows; ++i) text[i * 2] = 0;
    text[2] = 'x';
    text[(24 * 80 + 79) * 2] = 0xFF;
    ASSERT_TRUE(pc::backend::writeSnapshot((dir.path() / "n").string()));
    const std::string chars = readFile(dir.path() / "n.txt");
    // Searching for the char is essential: the literal "\0" passed as a string would count as
    // empty and be found at once.
    EXPECT_EQ(chars.find('\0'), std::string::npos);
    EXPECT_EQ(chars.substr(0, 81), " x" + std::string(78, ' ') + "\n");
    // In UTF-8 the no-break space takes two bytes, so together with the line end it makes up the
    // last three. Unlike character 0, 0xFF does not turn into an ordinary space.
    EXPECT_EQ(chars.substr(chars.size() - 3), "\u00A0\n");
}

}  // namespace
