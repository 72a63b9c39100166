// The picture viewers driven as a user drives them: headless sessions with
// snapshots at 640x480 and 320x200 and under several VESA layouts, the
// pictures compared pixel by pixel with decodes made by the formats code.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "formats/codec.h"
#include "formats/cps.h"
#include "formats/indexed_png.h"
#include "formats/palette.h"
#include "formats/pcx.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "formats/wsa.h"
#include "mixwrite.h"
#include "pc/fonts.h"
#include "pc/testing.h"
#include "program_runner.h"
#include "tests/support/folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

formats::IndexedPicture readPng(const std::string& path) {
    formats::IndexedPicture picture;
    formats::PcxRules rules;
    rules.maxWidth = 4096;
    rules.maxPixels = 4096 * 4096;
    const Bytes bytes = test_support::ReadBytes(path);
    EXPECT_EQ(formats::DecodeIndexedPng(bytes, rules, picture), formats::PictureError::none)
        << path;
    return picture;
}

uint8_t pixel(const formats::IndexedPicture& p, int x, int y) {
    return p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
}

// The colour table as a snapshot shows it: each component c as c * 255 / 63.
formats::Palette8 shownColours(const formats::Palette& p) {
    formats::Palette8 out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(std::lround(p.rgb[i] * 255.0 / 63));
    return out;
}

// A palette whose entries all differ, so that indices can be told apart.
formats::Palette testPalette() {
    formats::Palette p;
    for (int i = 0; i < 256; ++i) {
        p.rgb[size_t(i * 3)] = uint8_t(i % 64);
        p.rgb[size_t(i * 3 + 1)] = uint8_t((i / 4) % 64);
        p.rgb[size_t(i * 3 + 2)] = uint8_t(63 - i % 64);
    }
    p.rgb[15 * 3] = p.rgb[15 * 3 + 1] = p.rgb[15 * 3 + 2] = 63;  // white
    return p;
}

Bytes testPicture() {
    Bytes px(formats::cpsPixels);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            px[size_t(y * 320 + x)] = uint8_t((x / 5 + y / 3 * 7) % 200 + 20);
    return px;
}

Bytes cpsFile(bool withPalette) {
    Bytes out;
    EXPECT_EQ(formats::WriteCps(testPicture(), testPalette(), out), formats::CpsError::none);
    if (!withPalette) {  // the palette-size word 0 and the palette left out
        out.erase(out.begin() + 10, out.begin() + 778);
        formats::SetU16(out, 8, 0);
        formats::SetU16(out, 0, uint16_t(out.size() - 2));
    }
    return out;
}

// A template of n cells, cell t a solid colour 40 + t; cells in empty are
// empty (255), cells in missing name an image the file does not hold.
Bytes tmpFile(int n, std::vector<int> empty = {}, std::vector<int> missing = {}) {
    Bytes cells, images;
    for (int t = 0; t < n; ++t) {
        const bool isEmpty = std::find(empty.begin(), empty.end(), t) != empty.end();
        const bool isMissing = std::find(missing.begin(), missing.end(), t) != missing.end();
        cells.push_back(isEmpty ? 255 : isMissing ? 200 : uint8_t(t));
        images.insert(images.end(), 576, uint8_t(40 + t));
    }
    return formats::WriteTmp(cells, images);
}

Bytes shpFrame(int w, int h, int seed) {
    Bytes f(size_t(w * h));
    for (size_t i = 0; i < f.size(); ++i) f[i] = uint8_t(i % 5 == 0 ? 4 : 30 + (i + seed * 3) % 90);
    return f;
}

Bytes shpFile(int w, int h, int frames) {
    formats::ShpHeader header;
    header.width = uint16_t(w);
    header.height = uint16_t(h);
    formats::ShpWriter writer(header);
    writer.addKeyFrame(shpFrame(w, h, 0));
    for (int i = 1; i < frames; ++i) writer.addDeltaAgainstPrevious(shpFrame(w, h, i));
    return writer.finish();
}

Bytes wsaFile(int x, int y, int w, int h, uint32_t period, int frames, bool loop) {
    formats::WsaHeader header;
    header.x = uint16_t(x);
    header.y = uint16_t(y);
    header.width = uint16_t(w);
    header.height = uint16_t(h);
    header.period = period;
    formats::WsaWriter writer(header, testPalette());
    for (int i = 0; i < frames; ++i) {
        Bytes f(size_t(w * h));
        for (size_t p = 0; p < f.size(); ++p) f[p] = uint8_t(50 + (p + size_t(i) * 11) % 100);
        writer.addFrame(f);
    }
    return writer.finish(loop);
}

const std::map<std::string, std::string> lowRes = {{"PC_VESA", "off"}};

// Whether the screen shows text in the built-in 8x8 font at (x, y): ink
// (any colour but 0) exactly where the glyphs have it, over black.
bool showsText(const formats::IndexedPicture& p, int x, int y, const std::string& text) {
    const uint8_t* font = pc::fonts::cp437_8x8();
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column) {
                const bool ink = (font[uint8_t(text[i]) * 8 + row] << column) & 0x80;
                const int px = x + int(i) * 8 + column, py = y + row;
                if (px >= p.width || py >= p.height) return false;
                if ((pixel(p, px, py) != 0) != ink) return false;
            }
    return true;
}

class Viewers : public ::testing::Test {
protected:
    // Runs braxel on an archive of one entry and the script; the script
    // opens the entry first.
    RunResult viewOne(const Bytes& data, const std::string& script,
                      const std::map<std::string, std::string>& env = {}) {
        box.writeFile(box.work("one.mix"), mixwrite::buildMix({{0x50, data}}));
        return box.run({"one"}, "key Enter\n" + script, env);
    }
    formats::IndexedPicture snapPng(const std::string& name) {
        return readPng(box.snapDir() + "/" + name + ".png");
    }
    Sandbox box;
};

// ---------------------------------------------------------------- palettes

TEST_F(Viewers, PaletteSquaresInBothResolutions) {
    const formats::Palette pal = testPalette();
    for (bool high : {true, false}) {
        const RunResult r = viewOne(formats::WritePalette(pal), "snap p\nkey Esc\nkey Esc\n",
                                    high ? std::map<std::string, std::string>{} : lowRes);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const formats::IndexedPicture p = snapPng("p");
        ASSERT_EQ(p.width, high ? 640 : 320);
        EXPECT_EQ(p.palette, shownColours(pal)) << "the colour table is the file";
        for (int i = 0; i < 256; ++i) {
            const int row = i / 32, column = i % 32;
            const int x = high ? 2 + 20 * column + 8 : 16 + 9 * column + 4;
            const int y = high ? 60 + 48 * row + 16 : 15 + 21 * row + 8;
            ASSERT_EQ(pixel(p, x, y), i) << high << " square " << i;
            if (high) {  // the index under its square, in two hex digits
                char digits[3];
                std::snprintf(digits, sizeof digits, "%02X", i);
                ASSERT_TRUE(showsText(p, 2 + 20 * column, 60 + 48 * row + 36, digits)) << i;
            } else {  // only black between the rows of squares
                for (int gap = 15 + 21 * row + 16; gap < 15 + 21 * row + 21; ++gap)
                    ASSERT_EQ(pixel(p, 16 + 9 * column + 3, gap), 0) << i;
            }
        }
    }
}

// 640x480 unless the machine has no VESA BIOS, -l or LowRes=TRUE says
// otherwise; a single page (-p, SinglePageVesa=TRUE) shows the same.
TEST_F(Viewers, ResolutionFollowsTheSwitchesAndTheSettings) {
    const Bytes palette = formats::WritePalette(testPalette());
    struct Case {
        std::vector<std::string> switches;
        const char* lowRes;
        const char* singlePage;
        const char* vesa;
        int width;
    } cases[] = {
        {{}, "FALSE", "FALSE", nullptr, 640},     {{}, "FALSE", "FALSE", "off", 320},
        {{"-l"}, "FALSE", "FALSE", nullptr, 320}, {{}, "TRUE", "FALSE", nullptr, 320},
        {{"-l"}, "TRUE", "FALSE", nullptr, 320},  {{}, "FALSE", "TRUE", nullptr, 640},
        {{"-p"}, "FALSE", "FALSE", nullptr, 640},
    };
    Bytes high;
    for (const Case& c : cases) {
        Sandbox one;
        std::string ini = test_support::ReadText(one.programDir() + "/BRAXEL.INI");
        ini.replace(ini.find("LowRes=FALSE"), 12, std::string("LowRes=") + c.lowRes);
        ini.replace(ini.find("SinglePageVesa=FALSE"), 20,
                    std::string("SinglePageVesa=") + c.singlePage);
        one.setIni(ini);
        one.writeFile(one.work("one.mix"), mixwrite::buildMix({{0x50, palette}}));
        std::vector<std::string> args = c.switches;
        args.push_back("one");
        std::map<std::string, std::string> env;
        if (c.vesa) env["PC_VESA"] = c.vesa;
        const std::string what = (c.switches.empty() ? "" : c.switches[0]) + " LowRes=" + c.lowRes +
                                 " SinglePageVesa=" + c.singlePage;
        ASSERT_EQ(one.run(args, "key Enter\nsnap p\nkey Esc\nkey Esc\n", env).exitCode, 0) << what;
        const formats::IndexedPicture p = readPng(one.snapDir() + "/p.png");
        EXPECT_EQ(p.width, c.width) << what;
        if (c.width != 640) continue;
        if (high.empty()) high = p.pixels;
        EXPECT_EQ(p.pixels, high) << what;
    }
}

TEST_F(Viewers, F2WritesThePaletteOnceAndThenSaysTheFileExists) {
    const formats::Palette pal = testPalette();
    const RunResult r =
        viewOne(formats::WritePalette(pal), "key F2\nkey F2\nsnap again\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // An entry without a known name is named by its ID and type.
    const formats::IndexedPicture png = readPng(box.work("00000050.pal.png"));
    ASSERT_EQ(png.width, 256);
    ASSERT_EQ(png.height, 256);
    EXPECT_EQ(png.palette, formats::PaletteToPcx(pal));
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 3) ASSERT_EQ(pixel(png, x, y), y / 16 * 16 + x / 16);
    // The second F2 wrote nothing and said so on the bottom line.
    const formats::IndexedPicture again = snapPng("again");
    bool notice = false;
    for (int x = 0; x < 640; ++x) notice |= pixel(again, x, 475) != 0;
    EXPECT_TRUE(notice);
}

// ---------------------------------------------------------------- CPS

TEST_F(Viewers, CpsPictureAtEachResolutionZoomAndVesaLayout) {
    const Bytes picture = testPicture();
    const std::string script = "snap plain\nkey z\nsnap zoomed\nkey z\nkey Esc\nkey Esc\n";
    ASSERT_EQ(viewOne(cpsFile(true), script).exitCode, 0);
    const formats::IndexedPicture plain = snapPng("plain"), zoomed = snapPng("zoomed");
    EXPECT_TRUE(showsText(plain, 10, 430, "Size    : 320x200"));
    EXPECT_EQ(plain.palette, shownColours(testPalette()));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(pixel(plain, 160 + x, 140 + y), picture[size_t(y * 320 + x)])
                << x << "," << y;
            ASSERT_EQ(pixel(zoomed, 2 * x + 1, 2 * y + 1), picture[size_t(y * 320 + x)]);
        }
    // Banks of 4 KB, a single forced page and a single page chosen with -p
    // draw the same screens.
    for (const char* layout : {"4,64,1024", "64,64,512", "16,32,1024", "-p"}) {
        Sandbox other;
        other.writeFile(other.work("one.mix"), mixwrite::buildMix({{0x50, cpsFile(true)}}));
        const bool option = layout[0] == '-';
        const std::vector<std::string> args =
            option ? std::vector<std::string>{layout, "one"} : std::vector<std::string>{"one"};
        const std::map<std::string, std::string> env =
            option ? std::map<std::string, std::string>{}
                   : std::map<std::string, std::string>{{"PC_VESA", layout}};
        ASSERT_EQ(other.run(args, "key Enter\n" + script, env).exitCode, 0);
        for (const char* name : {"plain", "zoomed"})
            EXPECT_EQ(readPng(other.snapDir() + "/" + name + ".png").pixels, snapPng(name).pixels)
                << layout << " " << name;
    }
    ASSERT_EQ(viewOne(cpsFile(true), "snap low\nkey Esc\nkey Esc\n", lowRes).exitCode, 0);
    const formats::IndexedPicture low = snapPng("low");
    ASSERT_EQ(low.width, 320);
    EXPECT_EQ(low.pixels, picture);
}

TEST_F(Viewers, LooseFilesOfTheDirectoryBrowserOpenInTheirViewer) {
    box.writeFile(box.work("picture.cps"), cpsFile(true));
    // The listing: "..", then the picture.
    const RunResult r =
        box.run({}, "key Down\nkey Enter\nsnap shown\nkey F2\nkey Esc\nkey Esc\n", lowRes);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(snapPng("shown").pixels, testPicture());
    EXPECT_EQ(readPng(box.work("picture.cps.png")).pixels, testPicture()) << "named after the file";
}

// The letter a viewer returns picks the next one; letters the type does not
// offer are ignored; a CPS with its own palette ignores P.
TEST_F(Viewers, ViewersSwitchByTheLetterTheyReturn) {
    const RunResult r = viewOne(cpsFile(true),
                                "key t\nkey p\nsnap cps\nkey a\nsnap text\nkey c\nsnap back\nkey "
                                "h\nsnap hex\nkey Esc\nsnap list\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const formats::IndexedPicture cps = snapPng("cps");
    EXPECT_EQ(cps.palette, shownColours(testPalette()));
    for (int y = 440; y < 448; ++y)
        for (int x = 10; x < 90; ++x) ASSERT_EQ(pixel(cps, x, y), 0) << "no palette line";
    const Snapshot text = box.snapshot("text");
    EXPECT_EQ(text.text(25, 40, 14), "Ascii CPS Hex ");
    EXPECT_EQ(snapPng("back").pixels, cps.pixels);
    EXPECT_EQ(box.snapshot("hex").text(2, 1, 8), "00000000");
    EXPECT_EQ(box.snapshot("list").text(2, 1, 7), " Index ");
    // S toggles the shadows and ends the shape viewer, which starts again at
    // frame 0 with them shown.
    Sandbox shapes;
    shapes.writeFile(shapes.work("one.mix"), mixwrite::buildMix({{0x50, shpFile(20, 20, 3)}}));
    ASSERT_EQ(shapes.run({"one"}, "key Enter\nkey Right\nkey s\nsnap shadows\nkey Esc\nkey Esc\n")
                  .exitCode,
              0);
    const formats::IndexedPicture shadows = readPng(shapes.snapDir() + "/shadows.png");
    EXPECT_TRUE(showsText(shadows, 460, 140, "CurImg  : 0"));
    const Bytes frame = shpFrame(20, 20, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(pixel(shadows, x, y), frame[size_t(y * 20 + x)]);
}

TEST_F(Viewers, CpsWithoutPaletteTakesTheConfiguredOneAndPMovesItOn) {
    ASSERT_EQ(viewOne(cpsFile(false), "snap first\nkey p\nsnap second\nkey F2\nkey Esc\nkey Esc\n")
                  .exitCode,
              0);
    const Bytes dat = box.readFile(box.programDir() + "/BRAXEL.DAT");
    // Palettes 1 and 2 of the sample data file are its entries 1 and 2.
    auto palette = [&](int entry) {
        formats::Palette p;
        const size_t at = 6 + 12 * formats::ReadU16(dat, 0) +
                          formats::ReadU32(dat, 6 + 12 * size_t(entry - 1) + 4);
        std::copy_n(dat.begin() + ptrdiff_t(at), 768, p.rgb.begin());
        return p;
    };
    EXPECT_EQ(snapPng("first").palette, shownColours(palette(1)));
    EXPECT_EQ(snapPng("second").palette, shownColours(palette(2)));
    const formats::IndexedPicture png = readPng(box.work("00000050.cps.png"));
    EXPECT_EQ(png.pixels, testPicture());
    EXPECT_EQ(png.palette, formats::PaletteToPcx(palette(2)))
        << "the palette shown, written as the converters write it";
}

TEST_F(Viewers, BadCpsGivesItsMessageThenHex) {
    Bytes bad = cpsFile(true);
    formats::SetU16(bad, 4, 1000);  // unpacked size not 64,000
    const RunResult r = viewOne(bad, "snap message\nkey Space\nsnap hex\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_NE(box.snapshot("message").text(11).find("Unkown variant !"), std::string::npos);
    EXPECT_EQ(box.snapshot("hex").text(2, 1, 8), "00000000");
}

// ---------------------------------------------------------------- TMP

// The colour of template cell (column, row) on the screen; 24-pixel cells.
int cellColour(const formats::IndexedPicture& p, int column, int row, int size = 24) {
    return pixel(p, column * size + size / 2, row * size + size / 4);
}

TEST_F(Viewers, TemplateColumnsFollowTheArrowKeys) {
    // 12 cells: 3 columns (the square root), Right 4, Right 6, then Left 4.
    const RunResult r = viewOne(tmpFile(12),
                                "snap c3\nkey Right\nsnap c4\nkey Right\nsnap c6\nkey Left\nkey "
                                "Left\nkey Left\nsnap c2\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (auto [name, columns] : {std::pair{"c3", 3}, {"c4", 4}, {"c6", 6}, {"c2", 2}}) {
        const formats::IndexedPicture p = snapPng(name);
        EXPECT_TRUE(showsText(p, 400, 70, "NumTiles : 12")) << name;
        EXPECT_TRUE(showsText(
            p, 400, 80,
            "Size     : [" + std::to_string(columns) + "x" + std::to_string(12 / columns) + "]"))
            << name;
        for (int t = 0; t < 12; ++t)
            ASSERT_EQ(cellColour(p, t % columns, t / columns), 40 + t) << name << " cell " << t;
    }
}

TEST_F(Viewers, TemplateZoomLowersTheColumnsToFitTheArea) {
    // 12 cells: Right to 4, 6 and 12 columns; zoomed, 12 cells of 48 pixels
    // pass the 384-pixel area, so 6 columns.
    const RunResult r = viewOne(tmpFile(12),
                                "key Right\nkey Right\nkey Right\nsnap c12\nkey z\nsnap "
                                "zoomed\nkey z\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const formats::IndexedPicture wide = snapPng("c12"), zoomed = snapPng("zoomed");
    EXPECT_TRUE(showsText(wide, 400, 80, "Size     : [12x1]"));
    EXPECT_TRUE(showsText(zoomed, 400, 80, "Size     : [6x2]"));
    EXPECT_TRUE(showsText(zoomed, 400, 150, "Zoom    : ON"));
    for (int t = 0; t < 12; ++t) {
        ASSERT_EQ(cellColour(wide, t, 0), 40 + t) << t;
        ASSERT_EQ(cellColour(zoomed, t % 6, t / 6, 48), 40 + t) << t;
    }
}

TEST_F(Viewers, EmptyAndMissingTemplateCellsShowTheEmptyBlock) {
    const RunResult r = viewOne(tmpFile(4, {1}, {2}), "snap t\nkey F2\nkey Esc\nkey Esc\n", lowRes);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const formats::IndexedPicture p = snapPng("t");
    EXPECT_EQ(cellColour(p, 0, 0), 40);
    for (int cell : {1, 2}) {  // 2 columns: cells 1 and 2 at (1,0) and (0,1)
        const int x0 = cell % 2 * 24, y0 = cell / 2 * 24;
        EXPECT_EQ(pixel(p, x0 + 5, y0 + 5), 15) << cell;
        EXPECT_EQ(pixel(p, x0 + 18, y0 + 5), 15) << cell;
        EXPECT_EQ(pixel(p, x0 + 12, y0 + 2), 0) << cell;
    }
    EXPECT_EQ(cellColour(p, 1, 1), 43);
    // The PNG shows them in colour 0.
    const formats::IndexedPicture png = readPng(box.work("00000050.tmp.png"));
    ASSERT_EQ(png.width, 48);
    EXPECT_EQ(pixel(png, 30, 5), 0);
    EXPECT_EQ(pixel(png, 5, 30), 0);
    EXPECT_EQ(pixel(png, 30, 30), 43);
}

TEST_F(Viewers, MalformedTemplatesAreRefusedWithAMessage) {
    Bytes noCells = tmpFile(0);
    Bytes tableOutside = tmpFile(4);
    formats::SetU32(tableOutside, 28, 100000);
    formats::SetU32(tableOutside, 8, uint32_t(tableOutside.size()));
    for (const Bytes& bad : {noCells, tableOutside}) {
        Sandbox one;
        one.writeFile(one.work("one.mix"), mixwrite::buildMix({{0x50, bad}}));
        const RunResult r =
            one.run({"one"}, "key Enter\nsnap m\nkey Space\nsnap hex\nkey Esc\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(one.snapshot("m").text(11).find("Not a Template file !"), std::string::npos);
        EXPECT_EQ(one.snapshot("hex").text(2, 1, 8), "00000000");
    }
}

// The data file names no palette after the theaters: the templates of the
// temperate archive start with the [Tmp] palette, and P there changes the
// palette of that view only.
TEST_F(Viewers, TemplatesOfATheaterArchiveKeepTheirPaletteToThemselves) {
    std::string ini = test_support::ReadText(box.programDir() + "/BRAXEL.INI");
    auto replaceAll = [&](const std::string& from, const std::string& to) {
        for (size_t at = ini.find(from); at != std::string::npos; at = ini.find(from, at))
            ini.replace(at, from.size(), to);
    };
    replaceAll("PaletteNames=TEMPERAT,DESERT,WINTER", "PaletteNames=ONE,TWO,THREE");
    replaceAll("Palette=TEMPERAT", "Palette=TWO");
    box.setIni(ini);
    box.copySample("temperat.mix");
    const RunResult r = box.run({"temperat"},
                                "key Enter\nsnap first\nkey p\nsnap moved\nkey "
                                "Esc\nkey Enter\nsnap again\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(showsText(snapPng("first"), 400, 160, "Palette : TWO"));
    EXPECT_TRUE(showsText(snapPng("moved"), 400, 160, "Palette : THREE"));
    EXPECT_TRUE(showsText(snapPng("again"), 400, 160, "Palette : TWO"));
}

// ---------------------------------------------------------------- SHP

Bytes withoutShadows(Bytes frame) {
    std::replace(frame.begin(), frame.end(), uint8_t(4), uint8_t(0));
    return frame;
}

TEST_F(Viewers, ShapeFramesWalkAndShowWithoutShadows) {
    const int w = 20, h = 20;
    const RunResult r = viewOne(shpFile(w, h, 3),
                                "snap f0\nkey Right\nkey Right\nkey Right\nsnap f2\nkey Left\nsnap "
                                "f1\nkey F2\nkey l\nsnap grid\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (auto [name, frame] : {std::pair{"f0", 0}, {"f2", 2}, {"f1", 1}}) {
        const formats::IndexedPicture p = snapPng(name);
        EXPECT_TRUE(showsText(p, 460, 120, "NumImg  : 3")) << name;
        EXPECT_TRUE(showsText(p, 460, 130, "Size    : 20x20")) << name;
        EXPECT_TRUE(showsText(p, 460, 140, "CurImg  : " + std::to_string(frame))) << name;
        EXPECT_TRUE(showsText(p, 460, 150, frame == 0 ? "Format  : 8000" : "Format  : 2000"))
            << name;
        EXPECT_TRUE(showsText(
            p, 460, 160, frame == 0 ? "Reference : " : "Reference : " + std::to_string(frame - 1)))
            << name;
        EXPECT_TRUE(showsText(p, 500, 30, std::to_string(frame) + "/3")) << name;
        const Bytes expected = withoutShadows(shpFrame(w, h, frame));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pixel(p, x, y), expected[size_t(y * w + x)])
                    << name << " " << x << "," << y;
    }
    // The all-frames grid: 20 columns of 22 pixels, each frame at its cell + (1, 1).
    const formats::IndexedPicture g = snapPng("grid");
    for (int frame = 0; frame < 3; ++frame) {
        const Bytes expected = withoutShadows(shpFrame(w, h, frame));
        EXPECT_EQ(pixel(g, frame * 22 + 1 + 7, 1 + 9), expected[size_t(9 * w + 7)]) << frame;
    }
    // F2 wrote the current frame only, under its number.
    const formats::IndexedPicture png = readPng(box.work("00000050.shp_001.png"));
    EXPECT_EQ(png.pixels, withoutShadows(shpFrame(w, h, 1)));
    EXPECT_FALSE(box.exists(box.work("00000050.shp_000.png")));
}

TEST_F(Viewers, LeavingTheGridKeepsTheFrameEnteringItStartsAtZero) {
    const int w = 20, h = 20;
    const RunResult r = viewOne(
        shpFile(w, h, 3),
        "key l\nkey Right\nkey Right\nsnap grid\nkey l\nsnap single\nkey l\nsnap again\nkey "
        "Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(showsText(snapPng("grid"), 460, 140, "CurImg  : 2"));
    const formats::IndexedPicture single = snapPng("single");
    EXPECT_TRUE(showsText(single, 460, 140, "CurImg  : 2"));
    const Bytes expected = withoutShadows(shpFrame(w, h, 2));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(pixel(single, x, y), expected[size_t(y * w + x)]);
    EXPECT_TRUE(showsText(snapPng("again"), 460, 140, "CurImg  : 0"));
}

TEST_F(Viewers, ShapeLargerThanTheScreenIsClipped) {
    const RunResult r = viewOne(shpFile(330, 120, 1), "snap big\nkey Esc\nkey Esc\n", lowRes);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const formats::IndexedPicture p = snapPng("big");
    const Bytes expected = withoutShadows(shpFrame(330, 120, 0));
    for (int x : {0, 150, 319}) EXPECT_EQ(pixel(p, x, 119), expected[size_t(119 * 330 + x)]) << x;
}

TEST_F(Viewers, ShapeSetsOfMoreThan699FramesAreRefused) {
    // 700 frames still identify as SHP; the viewer's table holds 699.
    const RunResult r =
        viewOne(shpFile(1, 1, 700), "snap m\nkey Space\nsnap hex\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(box.snapshot("m").text(11).find("Too many images in SHP file !"), std::string::npos);
    EXPECT_EQ(box.snapshot("hex").text(2, 1, 8), "00000000");
}

// A shape set past 64 KB, as tessarin writes it: frames of noise that pack
// to more than they hold, the last of them beyond the 16-bit offsets.
class WideShape : public Viewers {
protected:
    static constexpr int w = 160, h = 120, frames = 5;
    static Bytes noise(int frame) {
        Bytes f(size_t(w * h));
        uint32_t x = 12345u + uint32_t(frame) * 7919u;
        for (uint8_t& p : f) {
            x = x * 1103515245u + 12345u;
            p = uint8_t(16 + (x >> 16) % 200);
        }
        return f;
    }
    // Makes big.SHP in the box's work folder from PCX frames.
    Bytes makeWithTessarin(Sandbox& where) {
        formats::Palette8 palette{};
        for (int i = 0; i < frames; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%03d.pcx", i);
            where.writeFile(
                where.work(name),
                formats::EncodePcx(w, h, noise(i), palette, formats::PcxLineEncoder::variantA));
        }
        pc::testing::ProcessOptions inWork;
        inWork.workingDirectory = where.workDir();
        const auto made = pc::testing::runProcess(std::string(TOOLSET_BIN_DIR) + "/tessarin",
                                                  {"-n:5", "f", "big"}, inWork);
        EXPECT_EQ(made.exitCode, 0) << made.out;
        for (int i = 0; i < frames; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "f%03d.pcx", i);
            std::filesystem::remove(where.work(name));
        }
        return where.readFile(where.work("big.SHP"));
    }
    // The snapshot shows frame i at (0, 0).
    void expectFrame(const formats::IndexedPicture& p, int frame) {
        const Bytes expected = noise(frame);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(pixel(p, x, y), expected[size_t(y * w + x)])
                    << frame << " " << x << "," << y;
    }
};

TEST_F(WideShape, OpensFromAnArchiveAndAsALooseFile) {
    const Bytes shape = makeWithTessarin(box);
    ASSERT_GT(shape.size(), 65536u);
    ASSERT_GT(formats::ReadU24(shape, 14 + 8 * 4), 65535u) << "the last frame lies past 64 KB";
    const std::string walk =
        "snap first\nkey Right\nkey Right\nkey Right\nkey Right\nsnap last\nkey Esc\n";
    // viewOne's script opens the entry; a second run looks at the listing.
    ASSERT_EQ(viewOne(shape, "key Esc\nsnap list\nkey Esc\n").exitCode, 0);
    EXPECT_EQ(box.snapshot("list").text(4, 27, 3), "SHP");
    ASSERT_EQ(viewOne(shape, walk + "key Esc\n").exitCode, 0);
    expectFrame(snapPng("first"), 0);
    expectFrame(snapPng("last"), 4);

    Sandbox loose;
    makeWithTessarin(loose);
    // The listing: "..", then big.SHP.
    const RunResult r = loose.run({}, "snap list\nkey Down\nkey Enter\n" + walk + "key Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string size = std::to_string(shape.size());
    size.resize(10, ' ');
    EXPECT_EQ(loose.snapshot("list").text(5, 1, 34),
              " big.SHP        \u2502 " + size + " \u2502 SHP");
    expectFrame(readPng(loose.snapDir() + "/first.png"), 0);
    expectFrame(readPng(loose.snapDir() + "/last.png"), 4);
}

// ---------------------------------------------------------------- WSA

TEST_F(Viewers, AnimationInformationAndAPeriodOfZero) {
    const RunResult r = viewOne(wsaFile(10, 20, 8, 6, 0, 3, true), "snap info\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Snapshot s = box.snapshot("info");
    auto row = [&](int n) {
        std::string t = s.text(n);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    EXPECT_EQ(row(3), "WSA FILE :");
    EXPECT_EQ(row(5), "Number of Frames : 3+1");
    EXPECT_EQ(row(6), "Dimensions       : 8x6");
    EXPECT_EQ(row(7), "Position         : (10,20)");
    EXPECT_EQ(row(8), "Speed            : unknown");
    EXPECT_EQ(row(10), "   Press P to Play...");
    EXPECT_EQ(row(25), "<ESC>-Exit  Play  Ascii Hex");
    EXPECT_EQ(s.attr(1, 25), 0x71) << "key names in the hotkey colour";
}

TEST_F(Viewers, AnimationPlaysClippedAndComesBackToItsInformation) {
    // Frames reaching past the screen's corner: the visible part is drawn.
    const Bytes wsa = wsaFile(300, 180, 40, 30, formats::wsaTicksPerSecond / 5, 4, false);
    const RunResult r = viewOne(wsa, "snap info\nkey p\nwait 3000\nsnap back\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(box.snapshot("back").text(3, 1, 11), "WSA FILE : ");
    EXPECT_EQ(box.snapshot("back").text(10, 4, 18), "Press P to Play...");
    EXPECT_EQ(box.snapshot("info").text(8, 1, 33), "Speed            : 5.0 frames/sec");
}

TEST_F(Viewers, FrameDataOutsideTheAnimationStopsThePlayAndStartsTheViewerAgain) {
    Bytes wsa = wsaFile(0, 0, 16, 16, 0, 4, false);
    formats::SetU32(wsa, 14 + 4 * 2, 0xFFFFFF);  // frame 1 runs past the end
    const RunResult r =
        viewOne(wsa, "key p\nsnap error\nkey Space\nsnap again\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(box.snapshot("error").text(11).find("Error reding file : Index=1,Pos=1"),
              std::string::npos);
    EXPECT_EQ(box.snapshot("again").text(3, 1, 11), "WSA FILE : ");
}

// Frame i of wsaFile's animations, as the screen shows it at (x, y).
bool showsAnimationFrame(const formats::IndexedPicture& p, int x, int y, int w, int h, int frame) {
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
            if (pixel(p, x + column, y + row) != 50 + (row * w + column + frame * 11) % 100)
                return false;
    return true;
}

// Three frames a second: 1,048,576 / 3 / 57,614 = 6 ticks of 54.9 ms a
// frame, so frame k comes between 275k and 330k ms after P (the count
// starts within a tick). The script's waits run on the same clock.
TEST_F(Viewers, AnimationTimedInTimerTicks) {
    const uint32_t third = formats::wsaTicksPerSecond / 3;
    {  // played once: frames 1 and 2, the last frame's delay, then the information
        Sandbox once;
        once.writeFile(once.work("one.mix"),
                       mixwrite::buildMix({{0x50, wsaFile(100, 50, 40, 30, third, 3, false)}}));
        const RunResult r =
            once.run({"one"},
                     "key Enter\nkey p\nwait 150\nsnap f0\nwait 300\nsnap f1\nwait 300\nsnap "
                     "f2\nwait 400\nsnap info\nkey Esc\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (int frame = 0; frame < 3; ++frame) {
            const formats::IndexedPicture p =
                readPng(once.snapDir() + "/f" + std::to_string(frame) + ".png");
            EXPECT_TRUE(showsAnimationFrame(p, 100, 50, 40, 30, frame)) << frame;
        }
        EXPECT_EQ(once.snapshot("info").text(3, 1, 11), "WSA FILE : ");
    }
    {  // with a loop frame: frame 2, frame 0 again from the loop frame, then a
       // key stops the play after the next frame
        Sandbox looping;
        looping.writeFile(looping.work("one.mix"),
                          mixwrite::buildMix({{0x50, wsaFile(0, 0, 40, 30, third, 3, true)}}));
        const RunResult r =
            looping.run({"one"},
                        "key Enter\nkey p\nwait 750\nsnap f2\nwait 300\nsnap again\nkey x\nsnap "
                        "stopped\nkey Esc\nkey Esc\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(showsAnimationFrame(readPng(looping.snapDir() + "/f2.png"), 0, 0, 40, 30, 2));
        EXPECT_TRUE(
            showsAnimationFrame(readPng(looping.snapDir() + "/again.png"), 0, 0, 40, 30, 0));
        EXPECT_EQ(looping.snapshot("stopped").text(3, 1, 11), "WSA FILE : ");
    }
    // A period below 57,614 is a delay of 0: five frames take no time but
    // the millisecond of each look at the keyboard.
    const RunResult r = viewOne(wsaFile(0, 0, 40, 30, 57613, 5, false),
                                "key p\nwait 20\nsnap over\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(box.snapshot("over").text(3, 1, 11), "WSA FILE : ");
}

TEST_F(Viewers, AnimationFramesShowAsTheFormatsCodeBuildsThem) {
    // Three frames a second: 1,048,576 / 3 / 57,614 = 6 ticks a frame.
    const Bytes wsa = wsaFile(100, 50, 40, 30, formats::wsaTicksPerSecond / 3, 6, true);
    // The first look at the keyboard comes while frame 0 is on the screen.
    const RunResult r = viewOne(wsa, "key p\nsnap early\nkey Esc\nkey F2\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    formats::WsaFile file;
    ASSERT_EQ(formats::ReadWsa(wsa, file), formats::WsaError::none);
    formats::WsaFrameBuilder builder(wsa, file);
    builder.apply(0);
    const formats::IndexedPicture early = snapPng("early");
    ASSERT_EQ(early.width, 320);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(pixel(early, 100 + x, 50 + y), builder.frame()[size_t(y * 40 + x)]);
    // F2 wrote every frame, the loop frame left out.
    builder.reset();
    builder.apply(0);
    for (int i = 0; i < 6; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "00000050.wsa_%03d.png", i);
        ASSERT_TRUE(box.exists(box.work(name))) << name;
        if (i > 0) builder.apply(size_t(i));
        EXPECT_EQ(readPng(box.work(name)).pixels,
                  Bytes(builder.frame().begin(), builder.frame().end()))
            << name;
    }
    EXPECT_FALSE(box.exists(box.work("00000050.wsa_006.png")));
}

// ---------------------------------------------------------------- Pillow

// An independent reader: Pillow sees in F2's files the pixels and the
// palette the formats code decodes, sprite frames with index 0 transparent.
TEST_F(Viewers, PillowReadsTheWrittenPictures) {
    if (pc::testing::runProcess("/usr/bin/python3", {"-c", "import PIL"}).exitCode != 0)
        GTEST_SKIP() << "no Pillow";
    ASSERT_EQ(viewOne(cpsFile(true), "key F2\nkey Esc\nkey Esc\n").exitCode, 0);
    ASSERT_EQ(viewOne(shpFile(12, 7, 2), "key Right\nkey F2\nkey Esc\nkey Esc\n").exitCode, 0);
    box.writeText(
        box.work("peek.py"),
        "import sys\n"
        "from PIL import Image\n"
        "for name in sys.argv[1:]:\n"
        "    im = Image.open(name)\n"
        "    open(name + '.raw', 'wb').write(im.tobytes())\n"
        "    open(name + '.pal', 'wb').write(bytes(im.getpalette()[:768]))\n"
        "    print(name, im.mode, im.size[0], im.size[1], im.info.get('transparency'))\n");
    pc::testing::ProcessOptions inWork;
    inWork.workingDirectory = box.workDir();
    const auto peek = pc::testing::runProcess(
        "/usr/bin/python3", {"peek.py", "00000050.cps.png", "00000050.shp_001.png"}, inWork);
    ASSERT_EQ(peek.exitCode, 0) << peek.err;
    EXPECT_EQ(peek.out, "00000050.cps.png P 320 200 None\n00000050.shp_001.png P 12 7 0\n");
    const auto palette = formats::PaletteToPcx(testPalette());
    EXPECT_EQ(box.readFile(box.work("00000050.cps.png.raw")), testPicture());
    EXPECT_EQ(box.readFile(box.work("00000050.cps.png.pal")),
              Bytes(palette.begin(), palette.end()));
    Bytes frame = shpFrame(12, 7, 1);
    std::replace(frame.begin(), frame.end(), uint8_t(4), uint8_t(0));
    EXPECT_EQ(box.readFile(box.work("00000050.shp_001.png.raw")), frame);
}

// ---------------------------------------------------------------- maps

// The sample archive beside the theater archives; its map is entry 7.
RunResult viewSampleMap(Sandbox& box, const std::string& script,
                        const std::map<std::string, std::string>& env = {}) {
    for (const char* name : {"sample.mix", "temperat.mix", "desert.mix", "winter.mix"})
        box.copySample(name);
    std::string keys;
    for (int i = 1; i < 7; ++i) keys += "key Down\n";
    return box.run({"sample"}, keys + "key Enter\n" + script, env);
}

class MapViewer : public Viewers {
protected:
    RunResult viewMap(const std::string& script,
                      const std::map<std::string, std::string>& env = {}) {
        return viewSampleMap(box, script, env);
    }
};

TEST_F(MapViewer, ScreenCellsAreTheWholeMapPicture) {
    // Zoom 4 (the configured one), -2, then 1.
    const RunResult r = viewMap("key z\nkey z\nsnap zoom1\nkey F2\nkey Esc\nkey Esc\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const formats::IndexedPicture screen = snapPng("zoom1");
    const formats::IndexedPicture map = readPng(box.work("SCG01EA.BIN.png"));
    ASSERT_EQ(map.width, 64 * 24);
    ASSERT_EQ(map.height, 64 * 24);

    for (int y = 0; y < 20 * 24; ++y)
        for (int x = 0; x < 22 * 24; ++x) ASSERT_EQ(pixel(screen, x, y), pixel(map, x, y));
}

// At zoom 2 (44 x 40 cells of 12 pixels) the arrows move the view a cell
// at a time and stop where its edge meets the map's.
TEST_F(MapViewer, ArrowsMoveTheViewACellAtATime) {
    std::string keys = "key z\nkey z\nkey z\nkey F2\nkey Right\nkey Right\nkey Down\nsnap moved\n";
    for (int i = 0; i < 30; ++i) keys += "key Right\nkey Down\n";
    keys += "snap corner\nkey Up\nkey Left\nsnap back\nkey Esc\nkey Esc\n";
    const RunResult r = viewMap(keys);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const formats::IndexedPicture map = readPng(box.work("SCG01EA.BIN.png"));
    EXPECT_TRUE(showsText(snapPng("moved"), 540, 40, "Zoom : 2"));
    // The screen's cell (k, j) from map cell (left + k, top + j): every
    // second pixel of every second row of its 24x24 tile.
    auto expectView = [&](const std::string& name, int left, int top) {
        const formats::IndexedPicture screen = snapPng(name);
        for (int y = 0; y < 40 * 12; ++y)
            for (int x = 0; x < 44 * 12; ++x)
                ASSERT_EQ(pixel(screen, x, y), pixel(map, left * 24 + x * 2, top * 24 + y * 2))
                    << name << " " << x << "," << y;
    };
    expectView("moved", 2, 1);
    expectView("corner", 20, 24);
    expectView("back", 19, 23);
}

TEST_F(MapViewer, ZoomFourShowsTheWholeMapAndBanksChangeNothing) {
    const std::string script = "snap whole\nkey Down\nsnap down\nkey Esc\nkey Esc\n";
    ASSERT_EQ(viewMap(script).exitCode, 0);
    const formats::IndexedPicture whole = snapPng("whole");
    EXPECT_EQ(snapPng("down").pixels, whole.pixels) << "Down does nothing at zoom 4";
    for (const char* layout : {"4,64,1024", "64,64,512"}) {
        Sandbox other;
        ASSERT_EQ(viewSampleMap(other, script, {{"PC_VESA", layout}}).exitCode, 0);
        EXPECT_EQ(readPng(other.snapDir() + "/whole.png").pixels, whole.pixels) << layout;
    }
}

// The sample map opens in the temperate theater, whose palette entry here
// ends 68 bytes short: refused with the read error, then the hex view.
TEST_F(MapViewer, APaletteEntryTooShortIsRefused) {
    std::vector<mixwrite::Entry> entries;
    for (int i = 1; i <= 63; ++i) entries.push_back({i, Bytes(i == 62 ? 700 : 800, uint8_t(i))});
    const std::string script = "snap message\nkey Space\nsnap hex\nkey Esc\nkey Esc\n";
    const std::string temperate = box.work("temperat.mix");
    for (const char* name : {"sample.mix", "desert.mix", "winter.mix"}) box.copySample(name);
    box.writeFile(temperate, mixwrite::buildMix(entries));
    std::string keys;
    for (int i = 1; i < 7; ++i) keys += "key Down\n";
    ASSERT_EQ(box.run({"sample"}, keys + "key Enter\n" + script).exitCode, 0);
    const std::string message = box.snapshot("message").text(11);
    EXPECT_NE(message.find("Error reading file : " + temperate), std::string::npos) << message;
    EXPECT_NE(box.snapshot("message").text(12).find("Disk read error"), std::string::npos);
    EXPECT_EQ(box.snapshot("hex").text(2, 1, 8), "00000000");
}

TEST_F(MapViewer, TheaterKeyCyclesThePalettes) {
    const RunResult r = viewMap(
        "snap t1\nkey e\nsnap t2\nkey e\nsnap t0\nkey e\nsnap "
        "back\nkey Esc\nkey Esc\n",
        lowRes);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const formats::IndexedPicture t1 = snapPng("t1"), t2 = snapPng("t2"), t0 = snapPng("t0");
    ASSERT_EQ(t1.width, 320);
    EXPECT_NE(t1.palette, t2.palette);
    EXPECT_NE(t2.palette, t0.palette);
    EXPECT_EQ(snapPng("back").pixels, t1.pixels);
    // The desert lacks the bridge on the road: its cell is bad there only.
    EXPECT_TRUE(showsText(t0, 200, 190, "BAD TILES !"));
    EXPECT_FALSE(showsText(t1, 200, 190, "BAD TILES !"));
    EXPECT_TRUE(showsText(t1, 220, 20, "Temperate"));
    EXPECT_TRUE(showsText(t0, 220, 20, "Desert"));
}

}  // namespace
