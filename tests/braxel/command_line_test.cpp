/*
 * Runs the real program in a sandbox and checks its exit code and its console output line by line
 * for the single-letter switches, the start-up steps and the INI warnings. Most tests share a
 * fixture that writes small archives and input files, and they compare the output with the banner
 * followed by the lines expected. Exit code 2 stands for a wrong command line, 1 for a failed
 * operation or start-up, 0 for success. Where the program goes on to its screen, scripted keys
 * bring it to an end. The last test checks that the program's own files are found in other letter
 * cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mixwrite.h"
#include "program_runner.h"

namespace {

using Lines = std::vector<std::string>;

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Byte i holds i modulo 256. The sizes used, 33 and 100, stay below the wrap, but counting(33) is
// the start of counting(100), so it is the length that tells them apart.
std::vector<uint8_t> counting(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(i);
    return v;
}

// Index 1: ID 10h, 100 bytes, position 2; index 2: ID 20h, 20 bytes,
// position 3; index 3: ID 30h, "hello", position 1.
std::vector<uint8_t> testArchive() {
    // The records are given in body order, which is their position; the index is by ID. So the
    // first one given, 30h, is p1 but i3.
    return mixwrite::buildMix(
        {{0x30, bytes("hello")}, {0x10, counting(100)}, {0x20, bytes(std::string(20, 'Z'))}});
}

Lines concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// test.mix is sound, while trail.mix has one byte after its data, so its size no longer agrees
// with its header. in.bin and empty.bin are the replacement files, one valid and one refused for
// its length.
class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        box.writeFile(box.work("test.mix"), testArchive());
        std::vector<uint8_t> trailing = testArchive();
        trailing.push_back(0xEE);
        box.writeFile(box.work("trail.mix"), trailing);
        box.writeFile(box.work("in.bin"), counting(33));
        box.writeFile(box.work("empty.bin"), {});
    }
    Sandbox box;
};

// An error prints the banner, the message, an empty line and the usage; asking for help prints the
// same without the message. The file spec is shown in capitals whatever was typed, so x1 is
// reported as X1.
TEST_F(CommandLine, UsageAndArgumentErrors) {
    struct Case {
        Lines args;
        int exitCode;
        std::string message;  // empty: the usage was asked for
    };
    const Case cases[] = {
        {{"-h"}, 0, ""},
        {{"-?"}, 0, ""},
        {{"/H"}, 0, ""},
        {{"-help"}, 0, ""},
        {{"-x"}, 2, "Invalid switch !"},
        {{"/9"}, 2, "Invalid switch !"},
        {{"-"}, 2, "Invalid switch !"},  // a dash with no letter
        {{"a", "b"}, 2, "Too many parameters !"},
        {{"-e", "i1", "out"}, 2, "Specify mix file name before -e switch !"},
        {{"-r"}, 2, "Specify mix file name before -r switch !"},
        {{"test", "-e"}, 2, "Missing parameter(s) !"},
        {{"test", "-r", "i1"}, 2, "Missing parameter(s) !"},
        {{"test", "-e", "x1", "out"}, 2, "Invalid file spec : X1 !"},
        {{"test", "-e", "i", "out"}, 2, "Invalid file spec : I !"},
        {{"test", "-e", "p1a", "out"}, 2, "Invalid file spec : P1A !"},
        {{"test", "-r", "i-", "in.bin"}, 2, "Invalid file spec : I- !"},
    };
    for (const Case& c : cases) {
        const RunResult r = box.run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args[0];
        Lines want = bannerLines();
        if (!c.message.empty()) want = concat(want, {c.message, ""});
        want = concat(want, usageText());
        EXPECT_EQ(r.lines(), want) << c.args[0];
    }
    // --help, wherever it stands, adds the forms for scripts.
    for (const Lines& args : {Lines{"--help"}, Lines{"test", "--HELP"}, Lines{"-x", "--help"},
                              Lines{"--list", "--help"}}) {
        const RunResult r = box.run(args);
        EXPECT_EQ(r.exitCode, 0) << args[0];
        EXPECT_EQ(r.lines(), concat(bannerLines(), fullUsageText())) << args[0];
    }
}

// These command lines are well formed, so no usage is printed and the code is 1. The lines after
// the banner show how far the run came: a bad index is found after loading but before "Extracting
// file...", a bad output name only after it.
TEST_F(CommandLine, OperationFailuresEndWithCodeOne) {
    // The extension added to a name that matches no file is in capitals, while trail below is
    // reported as trail.mix, the name of the file that exists.
    const std::string missing = box.work("missing.MIX");
    struct Case {
        Lines args;
        Lines tail;  // what follows the banner
    };
    // Numbering starts at 1 and the archive has three entries, so 0 and 4 lie just outside the
    // range at either end. TEST.MIX as output differs from the open archive only in case and is
    // still refused.
    const Case cases[] = {
        {{"test", "-e", "i0", "out"}, {"Loading Mix. Please Wait...", "Index out of range !", ""}},
        {{"test", "-e", "I4", "out"}, {"Loading Mix. Please Wait...", "Index out of range !", ""}},
        {{"test", "-e", "p4", "out"}, {"Loading Mix. Please Wait...", "Index out of range !", ""}},
        {{"missing", "-e", "i1", "out"},
         {"Loading Mix. Please Wait...", "Error Opening file: " + missing, "File not found", ""}},
        {{"trail", "-e", "i1", "out"},
         {"Loading Mix. Please Wait...", "Error Opening file: " + box.work("trail.mix"),
          "Not a MIX file or MIX file corrupt!", ""}},
        {{"test", "-r", "i2", "empty.bin"},
         {"Loading Mix. Please Wait...", "Replacing file...",
          "Cannot replace with zero-length file !"}},
        {{"test", "-r", "i2", "nofile.bin"},
         {"Loading Mix. Please Wait...", "Replacing file...", "Error opening file : nofile.bin",
          "  File not found"}},
        {{"test", "-e", "i1", "TEST.MIX"},
         {"Loading Mix. Please Wait...", "Extracting file...", "Invalid File name !"}},
        {{"test", "-e", "i1", "no/such/dir/out"},
         {"Loading Mix. Please Wait...", "Extracting file...",
          "Error rewriting file : no/such/dir/out", "  Path not found"}},
    };
    for (const Case& c : cases) {
        const RunResult r = box.run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.args[2];
        EXPECT_EQ(r.lines(), concat(bannerLines(), c.tail)) << c.args[2];
    }
    // Checked once after all the cases, so it covers the two failed replacements as well as the
    // attempt to extract over the archive.
    EXPECT_EQ(box.readFile(box.work("test.mix")), testArchive());
}

TEST_F(CommandLine, ExtractByIndexAndByPosition) {
    struct Case {
        const char* spec;
        std::vector<uint8_t> data;
    };
    // i3 and p1 reach the same entry from the two orders, and P3 is the one with index 2. The spec
    // letter may be in either case.
    const Case cases[] = {{"i1", counting(100)},
                          {"I3", bytes("hello")},
                          {"p1", bytes("hello")},
                          {"P3", bytes(std::string(20, 'Z'))}};
    for (const Case& c : cases) {
        // The same output file is used each time, so from the second round on it is replaced
        // without any switch, unlike with --extract-all. Its name must keep its space and its
        // case.
        const RunResult r = box.run({"test", "-e", c.spec, "Out File.bin"});
        EXPECT_EQ(r.exitCode, 0) << c.spec;
        EXPECT_EQ(r.lines(),
                  concat(bannerLines(), {"Loading Mix. Please Wait...", "Extracting file...",
                                         "File extracted : Out File.bin"}));
        EXPECT_EQ(box.readFile(box.work("Out File.bin")), c.data) << c.spec;
    }
}

TEST_F(CommandLine, ExtensionIsAddedAndCaseIsForgiven) {
    box.writeFile(box.work("lower.mix"), testArchive());
    // Only lower.mix exists, so the other spellings are found by ignoring case, and the bare names
    // by adding the extension as well.
    for (const char* name : {"lower", "LOWER", "lower.mix", "Lower.MIX"}) {
        const RunResult r = box.run({name, "-e", "i3", "x.bin"});
        EXPECT_EQ(r.exitCode, 0) << name;
        EXPECT_EQ(box.readFile(box.work("x.bin")), bytes("hello")) << name;
    }
}

// An argument with a slash in front can be a switch, as /e is here, or a path. Both archive and
// output are given as full paths; p2 is the entry of 100 bytes.
TEST_F(CommandLine, AbsolutePathsAreNamesNotSwitches) {
    const RunResult r = box.run({box.work("test.mix"), "/e", "p2", box.work("abs.bin")});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(box.readFile(box.work("abs.bin")), counting(100));
}

// The new data is 33 bytes where the old was 20, so the entry's size in the index has to change.
// The neighbours are read back too, to show that they still have their own data.
TEST_F(CommandLine, ReplaceThenExtractGivesTheNewData) {
    RunResult r = box.run({"test", "-r", "i2", "in.bin"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines(), concat(bannerLines(), {"Loading Mix. Please Wait...", "Replacing file...",
                                                "File replaced with : in.bin"}));
    for (const auto& [spec, data] : std::vector<std::pair<std::string, std::vector<uint8_t>>>{
             {"i2", counting(33)}, {"i1", counting(100)}, {"i3", bytes("hello")}}) {
        r = box.run({"test", "-e", spec, "back.bin"});
        EXPECT_EQ(r.exitCode, 0) << spec;
        EXPECT_EQ(box.readFile(box.work("back.bin")), data) << spec;
    }
}

// Without -f this archive is refused as corrupt because of its extra byte; with it the entry comes
// out intact. The switch has to stand before the archive name to take effect.
TEST_F(CommandLine, SizeCheckIsSwitchedOffBeforeTheOperation) {
    RunResult r = box.run({"-f", "trail", "-e", "i3", "x.bin"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(box.readFile(box.work("x.bin")), bytes("hello"));
    // Switches after -e are never reached: here -f is the output name.
    r = box.run({"trail", "-e", "i3", "-f"});
    EXPECT_EQ(r.exitCode, 1);
}

// The steps share one sandbox and build on each other: the data file is spoiled, then removed, and
// after that the INI file is overfilled and removed. The INI file is loaded first, so its failures
// must come last, or they would hide those of the data file.
TEST_F(CommandLine, StartUpFailures) {
    RunResult r = box.run({"nodir/"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines(),
              concat(bannerLines(), {"Loading INI file...", "Loading Data file....",
                                     "Processing INI file...", "Directory not found !", ""}));

    r = box.run({"missing"});
    EXPECT_EQ(r.exitCode, 1);
    const Lines l = r.lines();
    // Guards the iterator arithmetic below, which needs four lines. Only the end is compared here,
    // as the error comes after the start-up lines.
    ASSERT_GE(l.size(), 4u);
    EXPECT_EQ(Lines(l.end() - 4, l.end()),
              (Lines{"", "Error Opening file: " + box.work("missing.MIX"), "File not found", ""}));

    const std::string dat = box.programDir() + "/BRAXEL.DAT";
    box.writeFile(dat, {1, 0, 9, 9, 9, 9});  // one entry, a body size that does not fit
    r = box.run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines(), concat(bannerLines(), {"Loading INI file...", "Loading Data file....",
                                                "Error Opening Data file : " + dat,
                                                "Not a MIX file or MIX file corrupt!", ""}));
    // A data file that is missing only brings a warning, while a damaged one ended the run above.
    // The first key answers the pause after the warnings, the second leaves the program.
    std::remove(dat.c_str());
    r = box.run({}, "key Enter\nkey Esc\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.lines(),
              concat(bannerLines(),
                     {"Loading INI file...", "Loading Data file....",
                      "Warning : No Data file ! Many viewers disabled !", "Processing INI file...",
                      "INI Warning : Section [Cps] :", "  Bad Palette name : 'TEMPERAT' !",
                      "INI Warning : Section [Shp] :", "  Bad Palette name : 'TEMPERAT' !",
                      "INI Warning : Section [Tmp] :", "  Bad Palette name : 'TEMPERAT' !", "",
                      "Press any key to continue...", "", "Reading directory. Please Wait...",
                      "Thank you for using BRAXEL.", ""}));

    // More keys than a section holds is a run-time error, not a load failure.
    std::string crowded = "[Options]\n";
    // The loop includes both ends, so it writes 16381 keys, one more than 16380.
    for (int i = 0; i <= 16380; ++i) crowded += "K" + std::to_string(i) + "=1\n";
    box.setIni(crowded);
    r = box.run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines(), concat(bannerLines(),
                                {"Loading INI file...", "Fatal Runtime Error :",
                                 "Collection overflow error (214)", "At address : 0000:0000", ""}));

    // Unlike the data file, the INI file is required: without it the run ends with code 1 before
    // the data file is looked at.
    std::remove((box.programDir() + "/BRAXEL.INI").c_str());
    r = box.run({});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines(), concat(bannerLines(), {"Loading INI file...", "Error Loading INI file !",
                                                "File not found", ""}));
}

// One pause follows all the warnings together, so a single Enter is enough before Esc. A missing
// key, Expert here, is reported as an empty value, and palette names match in any case, so desert
// and Winter draw no warning.
TEST_F(CommandLine, ConfigurationWarningsWaitForAKey) {
    box.setIni(
        "[Options]\nLowRes=FALSE\nSinglePageVesa=MAYBE\n[Mix]\nOrder=POS\nLastCol=ID\n"
        "[Cps]\nZoom=ON\nPalette=NOSUCH\n[Map]\nZoom=4X\n[Shp]\nAll=OFF\nShadows=OFF\nZoom=OFF\n"
        "Palette=desert\n[Tmp]\nZoom=OFF\nPalette=Winter\n"
        "[Data]\nPaletteNum=3\nPaletteNames=TEMPERATE,DESERT,WINTER\nPaletteEntries=1,2,3\n");
    const RunResult r = box.run({}, "key Enter\nkey Esc\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(
        r.lines(),
        concat(bannerLines(),
               {"Loading INI file...", "Loading Data file....", "Processing INI file...",
                "INI Warning : Section [Options] :", "  Bad value for 'Expert' : '' !",
                "INI Warning : Section [Options] :", "  Bad value for 'SinglePageVesa' : 'MAYBE' !",
                "INI Warning : Section [Cps] :", "  Bad Palette name : 'NOSUCH' !",
                "INI Warning : Section [Maps] :", "  Bad value for 'Zoom' : '4X' !", "",
                "Press any key to continue...", "", "Reading directory. Please Wait...",
                "Thank you for using BRAXEL.", ""}));
}

TEST_F(CommandLine, SwitchesAndKeysThatAgreeDrawNoWarning) {
    box.setIni(
        "[Options]\nExpert=true\nLowRes=TRUE\nSinglePageVesa=FALSE\n[Mix]\nOrder=index\nLastCol="
        "Offset\n"
        "[Cps]\nZoom=off\nPalette=TEMPERATE\n[Map]\nZoom=-2\n[Shp]\nAll=on\nShadows=ON\nZoom=OFF\n"
        "Palette=DESERT\n[Tmp]\nZoom=OFF\nPalette=WINTER\n"
        "[Data]\nPaletteNum=3\nPaletteNames=TEMPERATE,DESERT,WINTER\nPaletteEntries=1,2,3\n");
    // Esc is the only key given, because without warnings there is no pause to answer. The INI
    // text mixes cases in its values and has a negative Zoom for the map, all of which must be
    // accepted.
    const RunResult r = box.run({"-l", "-p"}, "key Esc\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.lines(),
              concat(bannerLines(),
                     {"Loading INI file...", "Loading Data file....", "Processing INI file...",
                      "Reading directory. Please Wait...", "Thank you for using BRAXEL.", ""}));
}

}  // namespace

namespace {

// Neither name is in capitals any more. A missing INI file would end the run with code 1, and a
// missing data file would print a warning, so the checks on the code and on the word Warning cover
// one file each.
TEST(ProgramFiles, ConfigurationAndDataAreFoundWhateverTheirCase) {
    Sandbox box;
    std::rename((box.programDir() + "/BRAXEL.INI").c_str(),
                (box.programDir() + "/braxel.ini").c_str());
    std::rename((box.programDir() + "/BRAXEL.DAT").c_str(),
                (box.programDir() + "/Braxel.Dat").c_str());
    box.copySample("sample.mix");
    // The snapshot is taken before Esc closes the program and is read back below under the same
    // name.
    const RunResult r = box.run({"sample"}, "snap known\nkey Esc\n");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    EXPECT_EQ(box.snapshot("known").text(1, 78, 3), "DAT");  // the data file named it
}

}  // namespace
