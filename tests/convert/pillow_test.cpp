// Interoperability with an independent PCX and PNG implementation: Pillow,
// run through the system's Python. Pictures the converters write decode in
// Pillow to the same indices and palette; pictures Pillow writes are read by
// the converters, apart from the layouts the PCX reader refuses by design.
#include <gtest/gtest.h>

#include "formats/cps.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "run_support.h"

namespace {

using namespace convert_test;

// The absolute path picks the system's interpreter, so another Python earlier in PATH cannot take
// its place.
const char* kPython = "/usr/bin/python3";

// decode: for each picture P writes P.mode, P.pixels and P.palette.
// encode: MODE WIDTH HEIGHT PIXELS PALETTE OUT [bits]: OUT from raw bytes.
const char* kScript = R"(
import sys
from PIL import Image
if sys.argv[1] == 'decode':
    for p in sys.argv[2:]:
        im = Image.open(p)
        im.load()
        open(p + '.mode', 'w').write('%s %dx%d' % (im.mode, im.size[0], im.size[1]))
        open(p + '.pixels', 'wb').write(im.tobytes())
        pal = im.getpalette() if im.mode == 'P' else None
        open(p + '.palette', 'wb').write(bytes(pal[:768]) if pal else b'')
else:
    mode, w, h, pixels, palette, out = sys.argv[2:8]
    im = Image.frombytes('P', (int(w), int(h)), open(pixels, 'rb').read())
    im.putpalette(open(palette, 'rb').read())
    if mode != 'P':
        im = im.convert(mode)
    im.save(out)
)";

// Each test gets a new fixture and so a folder of its own, where the script, the raw inputs and
// the pictures lie side by side. The converters and Python both run in that folder, which is why
// the tests pass bare file names.
class Pillow : public ::testing::Test {
protected:
    void SetUp() override {
        folder.write("pillow.py", std::string(kScript));
        // A failed ASSERT in SetUp keeps the test body from running, so a machine without Pillow
        // reports this message instead of a string of decoding errors.
        ASSERT_EQ(pc::testing::runProcess(kPython, {"-c", "import PIL"}).exitCode, 0)
            << "Pillow for " << kPython << " is missing (tools/setup.sh)";
    }

    // The return type has to stay void, because the ASSERT macros return without a value. A script
    // that fails shows up as a test failure with Python's own error text.
    void python(const std::vector<std::string>& args) {
        std::vector<std::string> words{"pillow.py"};
        words.insert(words.end(), args.begin(), args.end());
        pc::testing::ProcessOptions options;
        options.workingDirectory = folder.path().string();
        const auto result = pc::testing::runProcess(kPython, words, options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }

    // The picture as Pillow sees it.
    struct Seen {
        std::string mode;
        Bytes pixels, palette;
    };
    // The script leaves three files beside the picture and they are read back here. The mode text
    // holds the size as well, such as "P 31x7", so one comparison covers both. The palette is
    // empty unless the mode is P.
    Seen decode(const std::string& name) {
        python({"decode", name});
        Bytes mode = folder.read(name + ".mode");
        return {std::string(mode.begin(), mode.end()), folder.read(name + ".pixels"),
                folder.read(name + ".palette")};
    }

    // The pixels are always palette indices: the script builds a P picture first and converts it
    // when another mode is asked for, so RGB and L pictures get their colours from palette8.
    // Pillow picks the file format from the extension of out. The two raw files are overwritten by
    // the next call.
    void encode(const std::string& mode, int w, int h, const Bytes& pixels, const Bytes& palette8,
                const std::string& out) {
        folder.write("raw.pixels", pixels);
        folder.write("raw.palette", palette8);
        python({"encode", mode, std::to_string(w), std::to_string(h), "raw.pixels", "raw.palette",
                out});
    }

    Folder folder;
};

// Scales 6-bit colour values to 8 bits: 63 becomes 252, not 255. Values must be below 64, since 64
// * 4 would wrap to 0.
Bytes times4(const Bytes& p6) {
    Bytes p(p6);
    for (uint8_t& c : p) c = uint8_t(c * 4);
    return p;
}

// A repeatable test picture of w * h indices, in which salt makes pictures of the same size
// differ.
Bytes texture(size_t w, size_t h, unsigned salt) {
    Bytes px(w * h);
    for (size_t i = 0; i < px.size(); ++i) {
        // Groups of four equal pixels keep the packed pictures small.
        const size_t x = i % w / 4, y = i / w;
        // PCX marks a run with the two top bits of a byte, so a pixel of 192 or more cannot stand
        // as a plain byte. Every fifth group falls in that range to exercise this: with salt 5, x
        // = 1 and y = 4 give 192 + 5 = 197. The other values wrap at 256 in tall pictures.
        px[i] = (x + y) % 5 == 0 ? uint8_t(192 + (x * salt) % 64)
                                 : uint8_t((y / 3) * 7 + salt + (x / 9));
    }
    return px;
}

// One 6-bit palette serves both halves of the test: it goes into the CPS file and also lies in the
// folder as TEMPERAT.PAL. The SHP writer is handed no colours, yet its frames are expected to come
// out with the same palette.
TEST_F(Pillow, DecodesWhatTheConvertersWrite) {
    const Bytes pal6 = GamePaletteBytes(11);
    const Bytes picture = texture(320, 200, 1);
    formats::Palette game;
    std::copy(pal6.begin(), pal6.end(), game.rgb.begin());
    Bytes cps;
    ASSERT_EQ(formats::WriteCps(picture, game, cps), formats::CpsError::none);
    folder.write("pic.cps", cps);
    folder.write("TEMPERAT.PAL", pal6);

    std::vector<Bytes> frames = {texture(31, 7, 2), texture(31, 7, 3)};  // odd width
    formats::ShpHeader h;
    h.width = 31;
    h.height = 7;
    formats::ShpWriter shp(h);
    for (const Bytes& f : frames) shp.addKeyFrame(f);
    folder.write("unit.shp", shp.finish());

    ASSERT_EQ(folder.run("northak", {"pic", "pic.pcx"}).exitCode, 0);
    ASSERT_EQ(folder.run("northak", {"pic", "pic.png"}).exitCode, 0);
    // One output name gives a file per frame, with a three-digit number before the extension:
    // unit.pcx becomes unit000.pcx and unit001.pcx.
    ASSERT_EQ(folder.run("orvantis", {"unit", "unit.pcx"}).exitCode, 0);
    ASSERT_EQ(folder.run("orvantis", {"unit", "unitp.png"}).exitCode, 0);

    // The pixels are pointers into picture and frames, so neither may be changed or resized while
    // the table is in use.
    struct Expect {
        std::string file;
        std::string mode;
        const Bytes* pixels;
    } expects[] = {
        {"pic.pcx", "P 320x200", &picture},     {"pic.png", "P 320x200", &picture},
        {"unit000.pcx", "P 31x7", &frames[0]},  {"unit001.pcx", "P 31x7", &frames[1]},
        {"unitp000.png", "P 31x7", &frames[0]}, {"unitp001.png", "P 31x7", &frames[1]},
    };
    for (const Expect& e : expects) {
        Seen seen = decode(e.file);
        EXPECT_EQ(seen.mode, e.mode) << e.file;
        EXPECT_EQ(seen.pixels, *e.pixels) << e.file;
        EXPECT_EQ(seen.palette, times4(pal6)) << e.file;
    }
}

TEST_F(Pillow, ConvertersReadWhatPillowWrites) {
    // The 8-bit palette is made from 6-bit values, so the way back to the CPS palette is exact: 63
    // goes out as 252 and has to return as 63.
    const Bytes pal8 = times4(GamePaletteBytes(13));
    const Bytes picture = texture(320, 200, 5);
    encode("P", 320, 200, picture, pal8, "title.pcx");
    encode("P", 320, 200, picture, pal8, "title.png");
    for (const std::string in : {"title.pcx", "title.png"}) {
        RunResult r = folder.run("vimbrel", {in, in + ".cps"});
        ASSERT_EQ(r.exitCode, 0) << in << "\n" << r.out;
        formats::CpsPicture cps;
        ASSERT_EQ(formats::ReadCps(folder.read(in + ".cps"), cps), formats::CpsError::none);
        EXPECT_EQ(cps.pixels, picture) << in;
        EXPECT_EQ(Bytes(cps.palette.rgb.begin(), cps.palette.rgb.end()), GamePaletteBytes(13))
            << in;
    }

    // Frames: even-width PCX, and PNG with a 16-colour palette, which Pillow
    // stores with 4-bit indices and a short palette (the rest reads black).
    Bytes small(16 * 3, 0);
    // Sixteen colours with distinct bytes from 0 to 47 * 5 = 235, which stays below 256 without
    // wrapping.
    for (size_t i = 0; i < small.size(); ++i) small[i] = uint8_t(i * 5);
    std::vector<Bytes> frames;
    for (unsigned i = 0; i < 3; ++i) {
        Bytes f = texture(30, 9, i);
        // The indices must stay within the 16 colours of the small palette: 197 becomes 5. The PCX
        // files use the same reduced frames, so both SHP files can be compared with one list.
        for (uint8_t& b : f) b %= 16;
        frames.push_back(f);
        encode("P", 30, 9, f, pal8, "f00" + std::to_string(i) + ".pcx");
        encode("P", 30, 9, f, small, "g00" + std::to_string(i) + ".png");
    }
    // No file is called f.pcx: the name stands for the numbered series f000.pcx to f002.pcx, and
    // -n:3 matches the three frames written above.
    ASSERT_EQ(folder.run("tessarin", {"-n:3", "f.pcx", "f.shp"}).exitCode, 0);
    ASSERT_EQ(folder.run("tessarin", {"-n:3", "g.png", "g.shp"}).exitCode, 0);
    for (const char* name : {"f.shp", "g.shp"}) {
        Bytes file = folder.read(name);
        formats::ShpHeader h;
        std::vector<formats::ShpEntry> table;
        ASSERT_TRUE(formats::ReadShpHeader(file, h, table)) << name;
        EXPECT_EQ(h.width, 30);
        EXPECT_EQ(h.height, 9);
        formats::ShpDecoder decoder(file, h, table);
        for (size_t i = 0; i < frames.size(); ++i) {
            Bytes px(h.frameBytes());
            ASSERT_TRUE(decoder.DecodeFrame(i, px));
            EXPECT_EQ(px, frames[i]) << name << " frame " << i;
        }
    }
}

TEST_F(Pillow, LayoutsRefusedByDesign) {
    const Bytes pal8 = times4(GamePaletteBytes(3));
    // Pillow pads PCX lines to an even byte count; the reader wants bytes
    // per line equal to the width.
    encode("P", 31, 9, texture(31, 9, 1), pal8, "odd000.pcx");
    // True-colour and grey pictures carry no palette indices.
    encode("RGB", 320, 200, texture(320, 200, 1), pal8, "rgb.pcx");
    encode("RGB", 320, 200, texture(320, 200, 1), pal8, "rgb.png");
    encode("L", 320, 200, texture(320, 200, 1), pal8, "grey.png");
    struct Case {
        std::string program;
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {"tessarin", {"-n:1", "odd.pcx"}, "Wrong number of bytes per line !"},
        {"vimbrel", {"rgb.pcx"}, "This is not a 256 color PCX !"},
        {"vimbrel", {"rgb.png"}, "Not an indexed color PNG !"},
        {"vimbrel", {"grey.png"}, "Not an indexed color PNG !"},
    };
    // Only the last line is compared, so whatever a program prints before its error does not
    // matter. The message may come from either stream, as Folder::run joins them.
    for (const Case& c : cases) {
        RunResult r = folder.run(c.program, c.args);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.lines().back(), c.message);
    }
}

}  // namespace
