// --export-png run as the real program: the files read back with Pillow and
// compared with decodes made by the formats code, the same bytes as the
// viewers' F2, and what is skipped or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "formats/bytes.h"
#include "formats/cps.h"
#include "formats/palette.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "formats/wsa.h"
#include "mixwrite.h"
#include "pc/testing.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace batch_fixture;

// What Pillow sees in a PNG.
struct Seen {
    std::string mode;  // "P 320x200", with " t0" when index 0 alone is transparent
    Bytes pixels;
    Bytes palette;  // 768 bytes
};

// Pillow reports transparency either as one index or as a byte string with an alpha per index. The
// mark is set for index 0, or for alpha 0 first and 255 in whatever follows, so a second
// transparent colour loses the mark. The results go into three files beside the picture, which
// peek reads and removes. A picture without a palette makes the last line fail, and with it the
// exit code.
const char* kPeek = R"(
import sys
from PIL import Image
for name in sys.argv[1:]:
    im = Image.open(name)
    im.load()
    t = im.info.get('transparency')
    mark = ' t0' if t == 0 or (isinstance(t, bytes) and t[:1] == b'\0' and set(t[1:]) <= {255}) else ''
    open(name + '.mode', 'w').write('%s %dx%d%s' % (im.mode, im.size[0], im.size[1], mark))
    open(name + '.pixels', 'wb').write(im.tobytes())
    open(name + '.palette', 'wb').write(bytes(im.getpalette()[:768]))
)";

// Copied into plain Bytes so that it compares directly with Seen::palette.
Bytes pcxColours(const formats::Palette& p) {
    const auto c = formats::PaletteToPcx(p);
    return Bytes(c.begin(), c.end());
}

class Export : public ::testing::Test {
protected:
    void SetUp() override {
        install(box, list);
        box.writeFile(box.work("game.mix"), archive(list));
        // Checked up front, so a missing Pillow stops the test with this message rather than as a
        // row of failed peeks.
        ASSERT_EQ(pc::testing::runProcess("/usr/bin/python3", {"-c", "import PIL"}).exitCode, 0)
            << "Pillow for /usr/bin/python3 is missing (tools/setup.sh)";
    }

    std::set<std::string> filesIn(const std::string& dir) const {
        std::set<std::string> names;
        for (const auto& f : fs::directory_iterator(dir))
            names.insert(f.path().filename().string());
        return names;
    }

    Seen peek(const std::string& path) const {
        const auto r = pc::testing::runProcess("/usr/bin/python3", {"-c", kPeek, path});
        // EXPECT rather than ASSERT, because ASSERT can only return from a void function and peek
        // returns a value.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const Bytes mode = box.readFile(path + ".mode");
        Seen s{{mode.begin(), mode.end()},
               box.readFile(path + ".pixels"),
               box.readFile(path + ".palette")};
        // Without this the side files would stay among the pictures and turn up in a later listing
        // of the folder.
        for (const char* ext : {".mode", ".pixels", ".palette"}) fs::remove(path + ext);
        return s;
    }

    // Indexes here start at 0 while the program's messages count entries from 1: list[2] is its
    // entry 3.
    std::vector<Entry> list = entries();
    Sandbox box;
};

// Frame i of a shape set as the formats code decodes it, shadows cleared.
Bytes shapeFrame(const Bytes& file, size_t i) {
    formats::ShpHeader h;
    std::vector<formats::ShpEntry> table;
    EXPECT_TRUE(formats::ReadShpHeader(file, h, table));
    // A fresh buffer of zeros for each call, so no pixel can be left over from another frame.
    Bytes frame(h.frameBytes(), 0);
    formats::ShpDecoder decoder(file, h, table);
    EXPECT_TRUE(decoder.DecodeFrame(i, frame));
    // Index 4 is the shadow colour; the exported pictures are expected to have 0 in its place,
    // which is also the transparent index.
    for (uint8_t& p : frame)
        if (p == 4) p = 0;
    return frame;
}

TEST_F(Export, EveryPictureAsTheFormatsCodeDecodesIt) {
    const RunResult r = box.run({"--export-png", "game", "png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The twelve files are one palette, one picture, two shape sets of three frames, one template
    // and three animation frames. Six entries written and eight skipped account for all 14 in the
    // archive. Standard error must match exactly as well, so the other seven skipped entries have
    // to pass without a message.
    EXPECT_EQ(r.out, "12 PNG files from 6 entries written, 8 entries skipped\n");
    EXPECT_EQ(r.err,
              "Entry 14 (SCEN.BIN) skipped: a map needs the theater archives, which were not "
              "found\n");
    const std::string dir = box.work("png");
    // The whole set is compared, so an unexpected extra file fails as much as a missing one.
    // Entries with several frames get a three-digit frame number, the others only the extension.
    EXPECT_EQ(filesIn(dir),
              (std::set<std::string>{
                  "GREY.PAL.png", "TITLE.CPS.png", "00000300.shp_000.png", "00000300.shp_001.png",
                  "00000300.shp_002.png", "00000400.shp_000.png", "00000400.shp_001.png",
                  "00000400.shp_002.png", "00000500.tmp.png", "00000600.wsa_000.png",
                  "00000600.wsa_001.png", "00000600.wsa_002.png"}));
    const Bytes grey = pcxColours(testPalette());

    // The palette as 16x16 squares of its own colours.
    Seen s = peek(dir + "/GREY.PAL.png");
    EXPECT_EQ(s.mode, "P 256x256");
    EXPECT_EQ(s.palette, grey);
    // The steps are smaller than a 16 pixel square, so every square is sampled. The division comes
    // first and drops the remainder: x 33, y 20 lies in column 2 of row 1 and must have index 1 *
    // 16 + 2 = 18.
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 3)
            ASSERT_EQ(s.pixels[size_t(y * 256 + x)], y / 16 * 16 + x / 16) << x << "," << y;

    formats::CpsPicture cps;
    ASSERT_EQ(formats::ReadCps(list[2].data, cps), formats::CpsError::none);
    s = peek(dir + "/TITLE.CPS.png");
    EXPECT_EQ(s.mode, "P 320x200");
    EXPECT_EQ(s.pixels, cps.pixels);
    EXPECT_EQ(s.palette, pcxColours(cps.palette));

    // Shapes in the palette the SHP viewer starts with, index 0 transparent.
    for (size_t f = 0; f < 3; ++f) {
        s = peek(dir + "/00000400.shp_00" + std::to_string(f) + ".png");
        EXPECT_EQ(s.mode, "P 8x6 t0");
        EXPECT_EQ(s.pixels, shapeFrame(list[4].data, f)) << f;
        EXPECT_EQ(s.palette, grey);
    }

    // 2x2 cells at the columns the TMP viewer starts with, the empty one 0.
    formats::TmpTemplate tmp;
    ASSERT_EQ(formats::ReadTmp(list[5].data, tmp), formats::TmpError::none);
    s = peek(dir + "/00000500.tmp.png");
    EXPECT_EQ(s.mode, "P 48x48");
    for (int cell = 0; cell < 4; ++cell)
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                const auto image = tmp.cellImage(size_t(cell));
                // An empty cell has no pixels to index, so it is tested first and expected as 0.
                const uint8_t want = image.empty() ? 0 : image[size_t(y * 24 + x)];
                // Cells run left to right, then down, in a picture 48 pixels wide. Pixel x 2, y 1
                // of cell 3 is at (24 + 1) * 48 + 24 + 2 = 1226.
                ASSERT_EQ(s.pixels[size_t((cell / 2 * 24 + y) * 48 + cell % 2 * 24 + x)], want)
                    << cell;
            }

    // Animation frames after their deltas, in the file's palette.
    formats::WsaFile wsa;
    ASSERT_EQ(formats::ReadWsa(list[6].data, wsa), formats::WsaError::none);
    formats::WsaFrameBuilder builder(list[6].data, wsa);
    for (size_t f = 0; f < 3; ++f) {
        // The builder keeps one picture and changes it with each delta, so the frames must be
        // applied in order from 0, and each compared before the next is applied.
        ASSERT_TRUE(builder.apply(f));
        s = peek(dir + "/00000600.wsa_00" + std::to_string(f) + ".png");
        EXPECT_EQ(s.mode, "P 10x8 t0");
        EXPECT_EQ(s.pixels, Bytes(builder.frame().begin(), builder.frame().end())) << f;
        EXPECT_EQ(s.palette, grey);
    }
}

TEST_F(Export, TheSameFilesAsTheViewersF2) {
    // Removed first because the plain copy_file below throws when its target exists; the
    // BRAXEL.DAT copy asks for overwriting instead.
    fs::remove(box.programDir() + "/BRAXEL.INI");
    fs::copy_file(std::string(TOOLSET_BIN_DIR) + "/BRAXEL.INI", box.programDir() + "/BRAXEL.INI");
    fs::copy_file(std::string(TOOLSET_BIN_DIR) + "/BRAXEL.DAT", box.programDir() + "/BRAXEL.DAT",
                  fs::copy_options::overwrite_existing);
    // The three theater archives go in with the sample because the map in it cannot be drawn
    // without them.
    for (const char* name : {"sample.mix", "desert.mix", "temperat.mix", "winter.mix"})
        box.copySample(name);
    const RunResult r = box.run({"--export-png", "sample", "png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each picture entry opened in its viewer, F2, and out again.
    std::set<std::string> byF2;
    // Each round is a new run of the program, so the number of Down keys alone chooses the entry:
    // with down at 2 the script is Down, Down, Enter, F2, Esc, Esc.
    for (int down = 0; down < 7; ++down) {
        std::string script;
        for (int i = 0; i < down; ++i) script += "key Down\n";
        ASSERT_EQ(box.run({"sample"}, script + "key Enter\nkey F2\nkey Esc\nkey Esc\n").exitCode,
                  0);
    }
    // F2 saves into the working directory and the export wrote into png below it. The iterator
    // does not descend, so the exported files are not counted as F2's.
    for (const auto& f : fs::directory_iterator(box.workDir()))
        if (f.path().extension() == ".png") byF2.insert(f.path().filename().string());
    EXPECT_EQ(byF2.size(), 18u) << "one of each, and every frame of the animation";
    EXPECT_TRUE(byF2.count("SCG01EA.BIN.png")) << "the map in its theater";
    // The comparison runs one way: each file saved by F2 must have an identical exported one,
    // while the export may hold more.
    for (const std::string& name : byF2)
        EXPECT_EQ(box.readFile(box.work(name)), box.readFile(box.work("png/" + name))) << name;

    // The map: 64x64 cells of 24 pixels in the palette of a theater archive.
    const Seen map = peek(box.work("png/SCG01EA.BIN.png"));
    // 64 cells of 24 pixels make 1536 on each side.
    EXPECT_EQ(map.mode, "P 1536x1536");
    std::vector<Bytes> theaterPalettes;
    // The numbers are entry positions counted from 1.
    for (const auto& [name, entry] : {std::pair<const char*, int>{"desert.mix", 26},
                                      {"temperat.mix", 62},
                                      {"winter.mix", 62}}) {
        const Bytes mix = box.readFile(box.work(name));
        const uint32_t count = formats::ReadU16(mix, 0);
        // The index starts at byte 6 with 12 bytes per entry, the data offset sits 4 bytes into an
        // entry, and offsets count from the end of the index. For entry 26 the record is at 6 + 12
        // * 25 = 306 and its offset field at 310.
        const uint32_t at = 6 + 12 * count + formats::ReadU32(mix, 6 + 12 * size_t(entry - 1) + 4);
        formats::Palette p;
        // The span runs on to the end of the archive; the palette is read from its front.
        ASSERT_TRUE(formats::ReadPalette(std::span(mix).subspan(at), p)) << name;
        theaterPalettes.push_back(pcxColours(p));
    }
    // Any of the three will do, as the test does not fix which theater the map belongs to.
    EXPECT_NE(std::find(theaterPalettes.begin(), theaterPalettes.end(), map.palette),
              theaterPalettes.end());
}

TEST_F(Export, ProgressOnATerminalOnly) {
    // script(1) gives the run a terminal; its output is what the terminal showed.
    pc::testing::ProcessOptions options;
    // This run does not go through box.run, so the working directory and the headless video
    // setting are given here.
    options.workingDirectory = box.workDir();
    options.environment = {{"PC_VIDEO", "headless"}};
    const std::string command = box.programDir() + "/braxel --export-png game png";
    const auto r =
        pc::testing::runProcess("/usr/bin/script", {"-qec", command, "/dev/null"}, options);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Exporting: 14 of 14 entries"), std::string::npos) << r.out;
    // Without a terminal standard error holds the messages alone.
    const RunResult plain = box.run({"--extract-all", "game", "out"});
    EXPECT_EQ(plain.err, "");
}

TEST_F(Export, WithoutPalettesAndWithDamagedEntries) {
    Bytes cutShapes = shapeSet(1);
    cutShapes.resize(cutShapes.size() - 10);  // the last frame's delta is cut short
    Bytes cutCps = cpsPicture(true);
    cutCps.resize(30);
    const std::vector<Entry> broken = {
        {0x100, formats::WritePalette(testPalette()), "PAL", "GREY.PAL", "", "PAL", ""},
        {0x200, cpsPicture(true), "CPS", "TITLE.CPS", "", "CPS", ""},
        {0x300, cutShapes, "SHP", "ONE.SHP", "", "SHP", ""},
        {0x400, shapeSet(2), "SHP", "TWO.SHP", "", "SHP", ""},
        {0x500, templateTiles(), "TMP", "T.TMP", "", "TMP", ""},
        {0x600, Bytes(20, 1), "WSA", "W.WSA", "", "WSA", ""},
        {0x700, cpsPicture(false), "CPS", "BARE.CPS", "", "CPS", ""},
        {0x800, cutCps, "CPS", "BAD.CPS", "", "CPS", ""},
        {0x900, formats::WritePalette(testPalette()), "PAL", "FAR.PAL", "", "PAL", ""},
    };
    Bytes mix = archive(broken);
    // The size field is 8 bytes into an index entry, so for the ninth entry it is at 6 + 96 + 8 =
    // 110. Only the claim changes; the archive keeps its length.
    formats::SetU32(mix, 6 + 12 * 8 + 8, 100000);  // entry 9 claims data past the end
    box.writeFile(box.work("broken.mix"), mix);
    install(box, broken);
    std::string ini = iniText(broken);
    // Both texts are 12 characters long, so the rest of the file keeps its place. If the key were
    // not there, find would give npos and replace would throw, so the test cannot quietly go on
    // with palettes loaded.
    ini.replace(ini.find("PaletteNum=1"), 12, "PaletteNum=0");
    box.setIni(ini);

    // These three fail whether or not a palette is loaded, so both runs below look for them.
    const std::vector<std::string> damaged = {
        "Entry 6 (W.WSA): Error reading file : W.WSA Disk read error\n",
        "Entry 8 (BAD.CPS): Error reading file : BAD.CPS Disk read error\n",
        "Entry 9 (FAR.PAL): its data lies outside the archive file\n"};
    RunResult r = box.run({"--export-png", "broken", "png"});
    // Damage makes the exit code 1, whereas skipped entries alone leave it at 0. Two written, four
    // skipped and three damaged make up the nine entries.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "2 PNG files from 2 entries written, 4 entries skipped\n");
    std::vector<std::string> lines = damaged;
    for (const char* l : {"Entry 3 (ONE.SHP) skipped: shapes need a palette: none was loaded\n",
                          "Entry 4 (TWO.SHP) skipped: shapes need a palette: none was loaded\n",
                          "Entry 5 (T.TMP) skipped: templates need a palette: none was loaded\n",
                          "Entry 7 (BARE.CPS) skipped: a picture without palette, and no "
                          "palettes were loaded\n"})
        lines.push_back(l);
    for (const std::string& line : lines)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
    // Both of these carry their own palette, which is why they come out with none loaded.
    EXPECT_EQ(filesIn(box.work("png")), (std::set<std::string>{"GREY.PAL.png", "TITLE.CPS.png"}));

    // With a palette the shapes decode, but for the frame cut short.
    box.setIni(iniText(broken));
    r = box.run({"--export-png", "broken", "png2"});
    EXPECT_EQ(r.exitCode, 1);
    // One palette, two pictures, three frames of TWO.SHP and one template make seven files from
    // five entries. The remaining four entries are damaged, and damaged entries are not counted as
    // skipped.
    EXPECT_EQ(r.out, "7 PNG files from 5 entries written, 0 entries skipped\n");
    formats::ShpHeader h;
    std::vector<formats::ShpEntry> table;
    ASSERT_TRUE(formats::ReadShpHeader(cutShapes, h, table));
    formats::ShpDecoder decoder(cutShapes, h, table);
    Bytes frame(h.frameBytes());
    // The number of the broken frame is found by decoding in order until one fails, so it follows
    // the test data instead of being written down here. The ASSERT_LT then makes sure that the cut
    // really broke a frame.
    size_t bad = 0;
    while (bad < h.frames && decoder.DecodeFrame(bad, frame)) ++bad;
    ASSERT_LT(bad, h.frames);
    EXPECT_NE(r.err.find("Entry 3 (ONE.SHP): frame " + std::to_string(bad) + " does not decode\n"),
              std::string::npos)
        << r.err;
    for (const std::string& line : damaged)
        EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
    // No picture of ONE.SHP is expected at all, not even of frames that come before the broken
    // one.
    EXPECT_EQ(
        filesIn(box.work("png2")),
        (std::set<std::string>{"GREY.PAL.png", "TITLE.CPS.png", "TWO.SHP_000.png",
                               "TWO.SHP_001.png", "TWO.SHP_002.png", "T.TMP.png", "BARE.CPS.png"}));
}

// A known name that ends like another entry's frame: the entry that comes
// later is skipped rather than written over the earlier one's picture.
TEST_F(Export, APictureNamedLikeAnotherEntrysFrameIsNotWrittenOver) {
    // Frame 1 of the second entry would be A.SHP_001.png, exactly the file of the first. The third
    // entry shows that the export carries on after the clash.
    const std::vector<Entry> alike = {
        {0x100, formats::WritePalette(testPalette()), "PAL", "A.SHP_001", "", "PAL", ""},
        {0x200, shapeSet(1), "SHP", "A.SHP", "", "SHP", ""},
        {0x300, formats::WritePalette(testPalette()), "PAL", "B.PAL", "", "PAL", ""},
    };
    box.writeFile(box.work("alike.mix"), archive(alike));
    install(box, alike);
    const RunResult r = box.run({"--export-png", "alike", "png"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "2 PNG files from 2 entries written, 1 entries skipped\n");
    EXPECT_EQ(r.err, "Entry 2 (A.SHP) skipped: A.SHP_001.png is another entry's picture\n");
    // The clash costs the later entry all its frames: A.SHP_000.png is missing too, although
    // nothing else claims that name.
    EXPECT_EQ(filesIn(box.work("png")), (std::set<std::string>{"A.SHP_001.png", "B.PAL.png"}));
    // The size tells whose picture it is: a palette is drawn as 256x256, a shape frame is not.
    EXPECT_EQ(peek(box.work("png/A.SHP_001.png")).mode, "P 256x256");
}

TEST_F(Export, ExistingFilesAndInputs) {
    fs::create_directories(box.work("png"));
    // A single existing file in the middle of the export's names is enough to stop it.
    box.writeText(box.work("png/00000500.tmp.png"), "mine");
    RunResult r = box.run({"--export-png", "game", "png"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "File exists : png/00000500.tmp.png");
    // The folder still holds one file, so the refusal has to come before the first picture is
    // written.
    EXPECT_EQ(filesIn(box.work("png")), (std::set<std::string>{"00000500.tmp.png"}));
    r = box.run({"--export-png", "game", "png", "--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(filesIn(box.work("png")).size(), 12u);

    // A link under a picture's name to the archive is never written through.
    fs::remove(box.work("png/GREY.PAL.png"));
    // The earlier export left a regular file under this name, and create_symlink fails on an
    // existing one, hence the removal above.
    fs::create_symlink(box.work("game.mix"), box.work("png/GREY.PAL.png"));
    r = box.run({"--export-png", "game", "png", "--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Invalid File name !");
    // Even with --force the link is refused, and the archive must still equal one built afresh
    // from the same entries.
    EXPECT_EQ(box.readFile(box.work("game.mix")), archive(list));
}

}  // namespace
