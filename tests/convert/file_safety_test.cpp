// The converters never write over their own inputs, never wait on special
// files, never read huge files whole, and replace a linked file in place of
// the link.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "formats/cps.h"
#include "formats/tmp.h"
#include "pc/testing.h"
#include "run_support.h"

namespace {

using namespace convert_test;
namespace fs = std::filesystem;

// Returns an empty string when the program printed nothing, so a silent run fails the message
// check instead of calling back() on an empty list.
std::string lastLine(const RunResult& r) {
    auto lines = r.lines();
    return lines.empty() ? std::string() : lines.back();
}

// A 320x200 picture, one colour per row.
Bytes rows() {
    Bytes pixels(64000);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 320);
    return pixels;
}

Bytes cpsPicture() {
    formats::Palette palette;
    const Bytes pal = GamePaletteBytes();
    std::copy(pal.begin(), pal.end(), palette.rgb.begin());
    Bytes out;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns Bytes.
    EXPECT_EQ(formats::WriteCps(rows(), palette, out), formats::CpsError::none);
    return out;
}

Bytes pcxPicture() {
    Bytes palette8 = GamePaletteBytes();
    for (uint8_t& c : palette8) c = uint8_t(c * 4);
    return PcxFile(320, 200, rows(), palette8);
}

// A folder with one input of every converter.
void putInputs(const Folder& f) {
    f.write("in.cps", cpsPicture());
    f.write("in.pcx", pcxPicture());
    f.write("fr000.pcx", PcxFile(4, 2, Ramp(8), Bytes(768, 0)));
    f.write("in.tmp", formats::WriteTmp(Bytes{0}, Ramp(576, 3)));
    // Two frames, so that an output of in.pal stands for in000.pal and in001.pal; the in001.pal
    // case below needs the second one.
    f.write("in.shp", ShpFile(2, 2, {Ramp(4), Ramp(4, 2)}));
    // caldrow takes this palette when no -p is given, which is why an output of the same name
    // counts as an input below.
    f.write("TEMPERAT.PAL", GamePaletteBytes());
    f.write("other.pal", GamePaletteBytes(7));
}

// One run of a program. In the first two tests replaced is the file name that the last line must
// contain; HugeInputsAreRefusedUnread stores the whole expected last line in it.
struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string replaced;  // the input the output would have replaced
};

// Each case runs in a folder of its own. The list of files and their bytes are recorded just
// before the run and compared afterwards, so a new, missing or altered file fails the case. Names
// that differ only in letter case or by a detour through another folder count as the same file,
// and the message keeps the spelling of the output.
TEST(ConverterFiles, AnOutputOverAnInputIsRefusedAndNothingIsWritten) {
    const Case cases[] = {
        {"northak", {"in.cps", "in.cps"}, "in.cps"},
        {"northak", {"in.cps", "IN.CPS"}, "IN.CPS"},
        {"northak", {"in.cps", "./sub/../in.cps"}, "./sub/../in.cps"},
        {"vimbrel", {"in.pcx", "in.pcx"}, "in.pcx"},
        {"vimbrel", {"in.pcx", "In.Pcx"}, "In.Pcx"},
        {"caldrow", {"-w:1", "in.tmp", "in.tmp"}, "in.tmp"},
        {"caldrow", {"-w:1", "-e:in.tmp", "in.tmp", "out.pcx"}, "in.tmp"},
        {"caldrow", {"-w:1", "-e:IN.TMP", "in.tmp", "out.pcx"}, "IN.TMP"},
        {"caldrow", {"-w:1", "-p:other.pal", "in.tmp", "other.pal"}, "other.pal"},
        {"caldrow", {"-w:1", "in.tmp", "TEMPERAT.PAL"}, "TEMPERAT.PAL"},
        {"tessarin", {"-n:1", "fr.pcx", "fr000.pcx"}, "fr000.pcx"},
        {"tessarin", {"-n:1", "fr.pcx", "FR000.PCX"}, "FR000.PCX"},
        {"orvantis", {"in.shp", "in.pal"}, ""},  // frames in000.pal, in001.pal: no input
        {"orvantis", {"-p:in001.pal", "in.shp", "in.pal"}, "in001.pal"},
        {"orvantis", {"in000.shp", "in.shp"}, "in000.shp"},
    };
    for (const Case& c : cases) {
        Folder f;
        putInputs(f);
        // Creates the folder sub, without which ./sub/../in.cps would not resolve where each part
        // of a path is looked up.
        f.write("sub/x", std::string("x"));
        // This palette has to exist because -p reads it, and it is also where the second frame
        // would go.
        if (c.replaced == "in001.pal") f.write("in001.pal", GamePaletteBytes(3));
        if (c.replaced == "in000.shp") f.write("in000.shp", ShpFile(2, 2, {Ramp(4)}));
        const auto before = f.files();
        std::vector<Bytes> contents;
        for (const auto& name : before) contents.push_back(f.read(name));
        const RunResult r = f.run(c.program, c.args);
        // The control case: its outputs are no inputs, so the run must succeed. It adds files, so
        // the comparisons below do not apply to it.
        if (c.replaced.empty()) {
            EXPECT_EQ(r.exitCode, 0) << c.program << " " << c.args.back() << "\n" << r.out;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << c.program << " " << c.args.back();
        EXPECT_EQ(lastLine(r), "Output would replace input file : " + c.replaced + " !")
            << c.program << " " << c.args.back() << "\n"
            << r.out;
        EXPECT_EQ(f.files(), before) << c.program << " " << c.args.back();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(f.read(before[i]), contents[i]) << c.program << ": " << before[i];
    }
}

// A named pipe as an input ends the run within a second, naming it.
TEST(ConverterFiles, SpecialFilesAsInputsAreRefusedAtOnce) {
    // tessarin numbers its inputs, so pipe.pcx with -n:1 leads to pipe000.pcx; that is the name
    // the pipe is created under and the one the message must show.
    const Case cases[] = {
        {"northak", {"pipe.cps"}, "pipe.cps"},
        {"vimbrel", {"pipe.pcx"}, "pipe.pcx"},
        {"caldrow", {"-w:1", "pipe.tmp"}, "pipe.tmp"},
        {"caldrow", {"-w:1", "-p:pipe.pal", "in.tmp"}, "pipe.pal"},
        {"orvantis", {"pipe.shp"}, "pipe.shp"},
        {"orvantis", {"-p:pipe.pal", "in.shp"}, "pipe.pal"},
        {"tessarin", {"-n:1", "pipe.pcx"}, "pipe000.pcx"},
        {"vimbrel", {"dir.pcx"}, "dir.pcx"},  // a folder is no file either
    };
    for (const Case& c : cases) {
        Folder f;
        putInputs(f);
        // The file inside makes dir.pcx a folder, which is why no pipe is created for that case.
        f.write("dir.pcx/x", std::string("x"));
        if (c.replaced != "dir.pcx") {
            ASSERT_TRUE(pc::testing::makeFifo(f / c.replaced));
        }
        // Opening a pipe for reading normally waits for a writer, and none comes here, so the time
        // limit catches a program that opens its input before checking what kind of file it is.
        auto start = std::chrono::steady_clock::now();
        const RunResult r = f.run(c.program, c.args);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 1.0) << c.program << " " << c.replaced;
        EXPECT_EQ(r.exitCode, 1) << c.program << " " << c.replaced;
        EXPECT_EQ(lastLine(r), "Not a regular file : " + c.replaced + " !") << c.program << "\n"
                                                                            << r.out;
    }
}

// A CPS without a palette takes SETUP.PAL, which may be a pipe too.
TEST(ConverterFiles, APipeForTheDefaultPaletteIsNamed) {
    Folder f;
    Bytes noPalette = cpsPicture();
    // Cuts out the 768 palette bytes at offset 10 and clears bytes 8 and 9, so that the file
    // carries no palette and northak has to turn to SETUP.PAL.
    noPalette.erase(noPalette.begin() + 10, noPalette.begin() + 10 + 768);
    noPalette[8] = noPalette[9] = 0;
    f.write("bare.cps", noPalette);
    ASSERT_TRUE(pc::testing::makeFifo(f / "SETUP.PAL"));
    const RunResult r = f.run("northak", {"bare.cps"});
    EXPECT_EQ(lastLine(r), "Not a regular file : SETUP.PAL !");
}

// Far larger than its format can hold: refused before it is read (a file
// with a hole, so that nothing of it is on the disk either).
TEST(ConverterFiles, HugeInputsAreRefusedUnread) {
    const Case cases[] = {
        {"northak", {"huge.cps"}, "File too large : huge.cps !"},
        {"orvantis", {"huge.shp"}, "File too large : huge.shp !"},
        {"caldrow", {"-w:1", "huge.tmp"}, "File too large !"},
        {"vimbrel", {"huge.pcx"}, "PCX image too large !"},
        {"tessarin", {"-n:1", "huge.pcx"}, "PCX image too large !"},
    };
    for (const Case& c : cases) {
        Folder f;
        putInputs(f);
        std::string name = c.args.back();
        if (c.program == "tessarin") name = "huge000.pcx";
        // The .shp and .tmp files start with PCX bytes too, yet the expected message is about
        // size, so the size has to be judged before the contents.
        f.write(name, c.program == "northak" ? cpsPicture() : pcxPicture());
        // 5 GiB is 5368709120 bytes, more than 32 bits can hold, so the shift is done in uint64_t;
        // in a 32-bit int it would overflow.
        fs::resize_file(f / name, uint64_t(5) << 30);
        const RunResult r = f.run(c.program, c.args);
        EXPECT_EQ(r.exitCode, 1) << c.program;
        EXPECT_EQ(lastLine(r), c.replaced) << c.program << "\n" << r.out;
    }
}

// What a failed run keeps: the picture written before the empty-tile file
// could not be made.
TEST(ConverterFiles, CaldrowKeepsThePictureWhenTheReportFails) {
    Folder f;
    putInputs(f);
    // The folders in the -e path do not exist, so the report cannot be opened, while the picture's
    // own path is fine.
    const RunResult r = f.run("caldrow", {"-w:1", "-e:no/such/folder/x.txt", "in.tmp", "in.pcx2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(lastLine(r), "Error opening file !");
    EXPECT_TRUE(f.has("in.pcx2"));
    EXPECT_FALSE(f.has("no"));
}

// The empty-tile file named like the picture would have replaced it.
TEST(ConverterFiles, CaldrowRefusesOneFileForThePictureAndTheReport) {
    struct TwoOutputs {
        std::vector<std::string> args;
        // The report's name as the message must show it. A bare -e derives it from the input, so
        // in.tmp gives in.TXT.
        std::string second;
        bool existing;  // the picture's file is there before the run
    };
    // Where existing is false there is no file on the disk to compare with, so the clash has to be
    // found from the names alone.
    const TwoOutputs cases[] = {
        {{"-w:1", "-e:out.pcx", "in.tmp", "out.pcx"}, "out.pcx", false},
        {{"-w:1", "-e:OUT.PCX", "in.tmp", "out.pcx"}, "OUT.PCX", false},
        {{"-w:1", "-e:sub/../out.pcx", "in.tmp", "out.pcx"}, "sub/../out.pcx", true},
        {{"-w:1", "-e", "in.tmp", "in.txt"}, "in.TXT", false},
        {{"-w:1", "-e", "in.tmp", "in.TXT"}, "in.TXT", true},
    };
    for (const TwoOutputs& c : cases) {
        Folder f;
        putInputs(f);
        f.write("sub/x", std::string("x"));
        const std::string picture = c.args.back();
        // The refusal must come before the picture is opened for writing, or these four bytes
        // would be lost.
        if (c.existing) f.write(picture, std::string("mine"));
        const auto before = f.files();
        const RunResult r = f.run("caldrow", c.args);
        EXPECT_EQ(r.exitCode, 1) << c.second << "\n" << r.out;
        EXPECT_EQ(lastLine(r), "Outputs would be the same file : " + c.second + " !");
        EXPECT_EQ(f.files(), before) << c.second;
        if (c.existing) {
            EXPECT_EQ(f.read(picture), Bytes({'m', 'i', 'n', 'e'}));
        }
    }
    // Names that only look alike are two files.
    Folder f;
    putInputs(f);
    const RunResult r = f.run("caldrow", {"-w:1", "-e:out.pcx.txt", "in.tmp", "out.pcx"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(f.has("out.pcx"));
    EXPECT_TRUE(f.has("out.pcx.txt"));
}

TEST(ConverterFiles, ALinkedDestinationHasItsFileReplaced) {
    Folder f;
    putInputs(f);
    f.write("pictures/real.pcx", std::string("old"));
    fs::create_symlink("pictures/real.pcx", f / "link.pcx");
    const RunResult r = f.run("northak", {"in.cps", "link.pcx"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(f / "link.pcx"));
    EXPECT_EQ(f.read("pictures/real.pcx"), f.read("link.pcx"));
    // The old file had three bytes. A PCX has a header of 128 and a trailer of 769, so a size
    // above 900 shows that a picture was really written through the link.
    EXPECT_GT(f.read("pictures/real.pcx").size(), 900u);
}

TEST(ConverterFiles, DestinationsOfTheLongestNamesWork) {
    Folder f;
    putInputs(f);
    // 251 letters and the four characters of .pcx make 255, the longest single name that common
    // file systems allow, so a working name made by adding to it would be too long.
    const std::string longest = std::string(251, 'p') + ".pcx";
    RunResult r = f.run("northak", {"in.cps", longest});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(f.has(longest));
    r = f.run("vimbrel", {"in.pcx", std::string(251, 'c') + ".cps"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(f.has(std::string(251, 'c') + ".cps"));
}

}  // namespace
