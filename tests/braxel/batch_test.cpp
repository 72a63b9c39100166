// The command-line forms for scripts, run as the real program: --list,
// --extract-all and --create on generated archives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "mixwrite.h"
#include "pc/testing.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using namespace batch_fixture;
using Lines = std::vector<std::string>;

// The cast to unsigned prints a negative ID as its two's complement bits: -1 gives FFFFFFFF, and
// int32_t(0x80000000) gives 80000000.
std::string hex8(int32_t id) {
    char s[16];
    std::snprintf(s, sizeof s, "%08X", unsigned(id));
    return s;
}

// The listing the fixture must give: positions and offsets of the reversed
// body, texts as UTF-8 with tabs turned into spaces.
std::string expectedListing(const std::vector<Entry>& list) {
    const size_t n = list.size();
    std::vector<int64_t> offset(n);
    // The data starts after a 6-byte header and 12 bytes of index per entry; for the fixture's 14
    // entries that is 6 + 12 * 14 = 174.
    int64_t at = 6 + 12 * int64_t(n);
    // Offsets add up from the last entry to the first, as the body was laid down: entry 14 is at
    // 174, entry 13 at 174 + 8192 = 8366. Entry 1 is empty and gets the offset just past the last
    // data byte. Testing before the decrement lets the unsigned counter stop at zero.
    for (size_t i = n; i-- > 0;) {
        offset[i] = at;
        at += int64_t(list[i].data.size());
    }
    // The known list holds one-byte DOS characters: 82h must come out as C3 A9, and 8Ah as C3 A8.
    // Whole descriptions are looked up, so a new one in the fixture with a tab or a high byte
    // needs its own row here.
    const std::map<std::string, std::string> utf8 = {{"Caf\x82\tscreen", "Caf\xC3\xA9 screen"},
                                                     {"Sc\x8Ane", "Sc\xC3\xA8ne"}};
    std::string s = "index\tposition\toffset\tsize\ttype\tid\tname\tdescription\n";
    for (size_t i = 0; i < n; ++i) {
        const Entry& e = list[i];
        std::string d = e.listDescription;
        if (auto it = utf8.find(d); it != utf8.end()) d = it->second;
        // The name goes in untranslated, so this function suits only lists whose names have no
        // tabs or high bytes. Position runs against index: of 14 entries, index 1 is at position
        // 14 and index 14 at position 1.
        s += std::to_string(i + 1) + "\t" + std::to_string(n - i) + "\t" +
             std::to_string(offset[i]) + "\t" + std::to_string(e.data.size()) + "\t" + e.type +
             "\t" + hex8(e.id) + "\t" + e.listName + "\t" + d + "\n";
    }
    return s;
}

// Looks at one level only, and subfolders count as names too. Comparing the whole set shows a
// missing file as well as an extra one, whatever order the directory is read in.
std::set<std::string> filesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& f : fs::directory_iterator(dir)) names.insert(f.path().filename().string());
    return names;
}

// Each test gets its own object, and so its own list and sandbox. SetUp puts two things in step
// with the list: the INI and data file that name the entries, and game.mix in the work folder.
class Batch : public ::testing::Test {
protected:
    void SetUp() override {
        install(box, list);
        box.writeFile(box.work("game.mix"), archive(list));
    }

    std::string readText(const std::string& path) const {
        const Bytes b = box.readFile(path);
        return {b.begin(), b.end()};
    }

    // A test may change this copy. After changing names or descriptions it must call install()
    // again; game.mix can stay, because archive() uses only the IDs and the data.
    std::vector<Entry> list = entries();
    Sandbox box;
};

// One expected listing serves both forms: the text output is compared directly, the JSON after
// being turned back into the same tab-separated rows.
TEST_F(Batch, ListsEveryEntryAsTextAndJson) {
    RunResult r = box.run({"--list", "game"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expectedListing(list));
    EXPECT_EQ(r.err, "");

    // Python's json module reads the JSON back to the same rows.
    r = box.run({"--list", "game.mix", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    box.writeText(box.work("list.json"), r.out);
    // The script also checks what the rows alone would not show: the keys come in the listing's
    // column order, and the first four are numbers rather than strings. JSON can carry the tab in
    // a description, so it is replaced by a space here to match the text form. Output goes through
    // the byte buffer, so the locale cannot change its encoding.
    const std::string script =
        "import json, sys\n"
        "rows = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "keys = ['index','position','offset','size','type','id','name','description']\n"
        "out = ['\\t'.join(keys)]\n"
        "for r in rows:\n"
        "    assert list(r) == keys and all(type(r[k]) is int for k in keys[:4])\n"
        "    out.append('\\t'.join(str(r[k]).replace('\\t', ' ') for k in keys))\n"
        "sys.stdout.buffer.write(('\\n'.join(out) + '\\n').encode('utf-8'))\n";
    const auto py =
        pc::testing::runProcess("/usr/bin/python3", {"-c", script, box.work("list.json")});
    EXPECT_EQ(py.exitCode, 0) << py.err;
    EXPECT_EQ(py.out, expectedListing(list));

    // An archive with no entries must still give valid JSON, an empty array, and not empty output.
    box.writeFile(box.work("empty.mix"), mixwrite::buildMix({}));
    EXPECT_EQ(box.run({"--list", "empty", "--json"}).out, "[]\n");
}

// Neither deep nor deep/out exists beforehand, so the run has to make both levels. The expected
// names cover the fallbacks: two entries called UNIT.SHP and one called index.tsv get names made
// from their IDs, and the two entries with ID 900h also carry their index, _010 and _011.
TEST_F(Batch, ExtractAllNamesEveryEntryAndWritesTheListing) {
    const std::string dir = box.work("deep/out");
    const RunResult r = box.run({"--extract-all", "game", "deep/out"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::set<std::string> want = {"index.tsv"};
    for (const Entry& e : list) {
        want.insert(e.file);
        EXPECT_EQ(box.readFile(dir + "/" + e.file), e.data) << e.file;
    }
    EXPECT_EQ(filesIn(dir), want);  // no temporary file is left either
    EXPECT_EQ(readText(dir + "/index.tsv"), expectedListing(list));
}

// Extraction and creation must be exact inverses, for the generated archive and for the sample.
// The listing is what carries the body order and the duplicate ID across.
TEST_F(Batch, ExtractAllThenCreateGivesTheSameBytes) {
    box.copySample("sample.mix");
    for (const std::string name : {"game.mix", "sample.mix"}) {
        const std::string dir = "x_" + name;
        RunResult r = box.run({"--extract-all", name, dir});
        ASSERT_EQ(r.exitCode, 0) << name << r.err;
        // Both rounds build rebuilt.mix, so the second one would stop at the existing file without
        // --force.
        r = box.run({"--create", "rebuilt", dir, "--force"});
        EXPECT_EQ(r.exitCode, 0) << name << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(box.readFile(box.work("rebuilt.mix")), box.readFile(box.work(name))) << name;
        EXPECT_EQ(filesIn(box.workDir()).count("rebuilt.mix"), 1u);
    }
}

// A tab in a known name is a space in the listing: the file is named as the
// listing shows the name, so that the folder builds back to the archive.
TEST_F(Batch, KnownNamesWithTabsAreNamedAsListed) {
    // These are entries 2, 3 and 12, with IDs 100h, 200h and A00h. Only the first is still unique
    // once its tab is a space; the other two both become "A B.CPS" and must fall back to their
    // IDs.
    list[1].listName = "GR\tEY.PAL";
    list[2].listName = "A\tB.CPS";
    list[11].listName = "A B.CPS";  // the same as the one before, once listed
    // The data file has to be written again with the new names. The archive holds no names, so
    // game.mix remains valid.
    install(box, list);
    RunResult r = box.run({"--extract-all", "game", "out"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::set<std::string> files = filesIn(box.work("out"));
    EXPECT_EQ(files.count("GR EY.PAL"), 1u);
    EXPECT_EQ(files.count("00000200.cps"), 1u);
    EXPECT_EQ(files.count("00000A00.ini"), 1u);
    r = box.run({"--create", "rebuilt", "out"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(box.readFile(box.work("rebuilt.mix")), archive(list));
}

// The rows are deliberately out of order in both respects: their IDs run 5, -1, 1 and their
// positions 3, 1, 2. An unsigned sort would put FFFFFFFF last instead of first.
TEST_F(Batch, CreateLaysOutByPositionAndSortsBySignedId) {
    fs::create_directories(box.work("src"));
    // Offset and size are 0 in these rows although the files hold 3, 1 and 2 bytes, so the
    // expected records can only come from the files themselves. The row without a name is matched
    // to its file by ID, FFFFFFFF.bin.
    box.writeText(box.work("src/index.tsv"),
                  "index\tposition\toffset\tsize\ttype\tid\tname\tdescription\n"
                  "1\t3\t0\t0\tTXT\t00000005\tC.TXT\t\n"
                  "2\t1\t0\t0\t???\tFFFFFFFF\t\t\n"
                  "3\t2\t0\t0\tTXT\t00000001\tA.TXT\tfirst\n");
    box.writeText(box.work("src/C.TXT"), "ccc");
    box.writeText(box.work("src/FFFFFFFF.bin"), "m");
    box.writeText(box.work("src/A.TXT"), "aa");
    const RunResult r = box.run({"--create", "new", "src"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Index by signed ID: -1, 1, 5; body in position order: m, aa, ccc.
    const Bytes want =
        mixwrite::rawMix(3, 6, {{-1, 0, 1}, {1, 1, 2}, {5, 3, 3}}, mixwrite::bytesOf("maaccc"));
    EXPECT_EQ(box.readFile(box.work("new.mix")), want);
}

// Two of the extraction's targets exist already, along with a file that is none of its business.
// Without --force the run must stop before it writes, and with it only the targets may change.
TEST_F(Batch, ExistingFilesAreReplacedOnlyWithForce) {
    const std::string dir = box.work("out");
    fs::create_directories(dir);
    box.writeText(dir + "/TITLE.CPS", "mine");
    box.writeText(dir + "/00000700.txt", "mine too");
    box.writeText(dir + "/unrelated.txt", "left alone");

    RunResult r = box.run({"--extract-all", "game", "out"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    // TITLE.CPS is entry 3 and 00000700.txt entry 8, so the first clash in index order is the one
    // on the first line.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "File exists : out/TITLE.CPS");
    // The same three names as before: neither the entries without a clash nor index.tsv were
    // written.
    EXPECT_EQ(filesIn(dir), (std::set<std::string>{"TITLE.CPS", "00000700.txt", "unrelated.txt"}));
    EXPECT_EQ(readText(dir + "/TITLE.CPS"), "mine");

    r = box.run({"--extract-all", "game", "out", "--force"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(box.readFile(dir + "/TITLE.CPS"), list[2].data);
    EXPECT_EQ(readText(dir + "/unrelated.txt"), "left alone");

    // The archive built from a folder likewise.
    box.writeText(box.work("taken.mix"), "old");
    // The folder now holds the full extraction plus unrelated.txt. That file is not in the
    // listing, so the archive built with --force below still equals the original.
    r = box.run({"--create", "taken", "out"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "File exists : " + box.work("taken.mix"));
    EXPECT_EQ(readText(box.work("taken.mix")), "old");
    EXPECT_EQ(box.run({"--create", "taken", "out", "--force"}).exitCode, 0);
    EXPECT_EQ(box.readFile(box.work("taken.mix")), archive(list));
}

// A read-only file or a folder where a file would go stops the run, even
// with --force, before anything is written.
TEST_F(Batch, WhatForceCannotReplaceStopsTheRunBeforeItWrites) {
    // One obstacle and the exact complaint it must cause. The path in the message is as typed for
    // the extracting forms, but the full work path for --create.
    struct InTheWay {
        Lines args;
        std::string blocked;  // in the work folder
        bool folder;
        std::string message;
    };
    const InTheWay cases[] = {
        {{"--extract-all", "game", "out", "--force"},
         "out/SCEN.INI",
         false,
         "File is read-only : out/SCEN.INI"},
        {{"--extract-all", "game", "out", "--force"},
         "out/00000300.shp",
         true,
         "A folder is in the way : out/00000300.shp"},
        {{"--export-png", "game", "out", "--force"},
         "out/GREY.PAL.png",
         false,
         "File is read-only : out/GREY.PAL.png"},
        {{"--create", "built", "src", "--force"},
         "built.mix",
         false,
         "File is read-only : " + box.work("built.mix")},
    };
    // Gives the --create case a valid source folder, so that the read-only target is the only
    // thing that can stop it.
    ASSERT_EQ(box.run({"--extract-all", "game", "src"}).exitCode, 0);
    for (const InTheWay& c : cases) {
        // Starting from an empty folder leaves one obstacle per case; something left by an earlier
        // case could be reported instead.
        fs::remove_all(box.work("out"));
        fs::create_directories(box.work("out"));
        const std::string blocked = box.work(c.blocked);
        if (c.folder) {
            fs::create_directories(blocked);
        } else {
            box.writeText(blocked, "mine");
            fs::permissions(blocked, fs::perms::owner_read | fs::perms::group_read);
        }
        // Taken after the obstacle is in place, so that equality afterwards means nothing was
        // added. For the --create case the folder is empty, and the check on the blocked file's
        // text does the work.
        const auto before = filesIn(box.work("out"));
        const RunResult r = box.run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.blocked;
        EXPECT_EQ(r.err, c.message + "\n  nothing written\n");
        EXPECT_EQ(filesIn(box.work("out")), before) << c.blocked;
        // Undoes the obstacle. This matters most for built.mix, which lies outside the out folder
        // and is not cleared at the top of the loop.
        if (!c.folder) {
            EXPECT_EQ(readText(blocked), "mine");
            fs::permissions(blocked, fs::perms::owner_all);
            fs::remove(blocked);
        }
    }
    // A file where the folder would be.
    box.writeText(box.work("plain"), "mine");
    for (const char* form : {"--extract-all", "--export-png"}) {
        const RunResult r = box.run({form, "game", "plain"});
        EXPECT_EQ(r.exitCode, 1) << form;
        EXPECT_EQ(r.err, "Cannot make folder : plain\n  a file of that name is in the way\n");
        EXPECT_EQ(readText(box.work("plain")), "mine");
    }
}

// Covers the ways an output path can turn out to be one of the run's own inputs: the archive, the
// data file, the listing or a file it names. --force is given throughout, to show that it does not
// lift this rule.
TEST_F(Batch, TheRunsInputsAreNeverWritten) {
    // An entry named like the archive, extracted beside it.
    std::vector<Entry> named = list;
    // Entry 2 now extracts to the very name of the archive being read, once the target folder is
    // the work folder.
    named[1].listName = "GAME.MIX";
    install(box, named);
    box.writeFile(box.work("GAME.MIX"), archive(named));
    RunResult r = box.run({"--extract-all", "GAME.MIX", ".", "--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Invalid File name !");
    EXPECT_EQ(box.readFile(box.work("GAME.MIX")), archive(named));
    // The listing is missing too, so the run stopped before writing anything, not just at the
    // clashing entry.
    EXPECT_FALSE(box.exists(box.work("index.tsv")));

    // The archive as the folder.
    r = box.run({"--extract-all", "GAME.MIX", "GAME.MIX", "--force"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Cannot make folder : GAME.MIX");
    EXPECT_EQ(box.readFile(box.work("GAME.MIX")), archive(named));

    // Through a link, and the data file under its own name.
    fs::create_directories(box.work("out"));
    // Entry 3 extracts to out/TITLE.CPS, which now leads to the archive. Comparing path texts
    // would not notice it; the check has to be on the file the link ends at.
    fs::create_symlink(box.work("GAME.MIX"), box.work("out/TITLE.CPS"));
    EXPECT_EQ(box.run({"--extract-all", "GAME.MIX", "out", "--force"}).exitCode, 1);
    EXPECT_EQ(box.readFile(box.work("GAME.MIX")), archive(named));
    named[1].listName = "BRAXEL.DAT";
    install(box, named);
    // Read after install(), which has just rewritten this file. Extracting into the program folder
    // would put entry 2 on top of the data file that gave it its name.
    const Bytes dat = box.readFile(box.programDir() + "/BRAXEL.DAT");
    EXPECT_EQ(box.run({"--extract-all", "GAME.MIX", box.programDir(), "--force"}).exitCode, 1);
    EXPECT_EQ(box.readFile(box.programDir() + "/BRAXEL.DAT"), dat);

    // An archive built over its own listing or one of its files.
    ASSERT_EQ(box.run({"--extract-all", "GAME.MIX", "src"}).exitCode, 0);
    const Bytes listing = box.readFile(box.work("src/index.tsv"));
    // The first target is the listing that describes the archive to build, the second is the data
    // of one of its entries. Writing either would destroy input of the same run.
    for (const char* target : {"src/index.tsv", "src/SCEN.INI"}) {
        const Bytes before = box.readFile(box.work(target));
        r = box.run({"--create", target, "src", "--force"});
        EXPECT_EQ(r.exitCode, 1) << target;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "Invalid File name !") << target;
        EXPECT_EQ(box.readFile(box.work(target)), before) << target;
    }
}

// A damaged entry costs only itself: the others and the listing are still written, but exit code 1
// tells a script that the extraction is incomplete. Entry 2 starts inside the 6-byte body, at 4,
// and would end at 104, so it is the end of the data that gives it away.
TEST_F(Batch, DamagedEntriesAreNamedAndTheRestWritten) {
    // Entry 2 claims data beyond the end of the file.
    box.writeFile(box.work("bad.mix"), mixwrite::rawMix(3, 6, {{1, 0, 2}, {2, 4, 100}, {3, 2, 4}},
                                                        Bytes{0x80, 0x81, 0x82, 0x83, 0x84, 0x85}));
    const RunResult r = box.run({"--extract-all", "bad", "out"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Entry 2 (00000002): its data lies outside the archive file\n");
    EXPECT_EQ(filesIn(box.work("out")),
              (std::set<std::string>{"00000001.bin", "00000003.bin", "index.tsv"}));
    EXPECT_EQ(box.readFile(box.work("out/00000003.bin")), (Bytes{0x82, 0x83, 0x84, 0x85}));
}

// Each refusal must name the listing line at fault and leave no new.mix behind. The cases rewrite
// index.tsv in turn, and the sound listing is put back for the last check.
TEST_F(Batch, CreateRefusesWhatItCannotBuildAndWritesNothing) {
    ASSERT_EQ(box.run({"--extract-all", "game", "src"}).exitCode, 0);
    const std::string good = readText(box.work("src/index.tsv"));
    std::string tooMany = "index\tposition\toffset\tsize\ttype\tid\tname\tdescription\n";
    // The files are really created and the rows well formed, so the count of 501 is the only
    // reason left to refuse.
    for (int i = 1; i <= 501; ++i) {
        box.writeText(box.work("src/f" + std::to_string(i)), "x");
        tooMany += std::to_string(i) + "\t" + std::to_string(i) + "\t0\t1\t???\t" + hex8(i) +
                   "\tf" + std::to_string(i) + "\t\n";
    }
    const std::string badLine = good.substr(0, good.find('\n', good.find('\n') + 1) + 1) +
                                "2\t9\t0\t1\tPAL\tnot hex\tX\t\n";
    struct Case {
        std::string listing;
        std::string message;  // the first line on standard error
    };
    const Case cases[] = {
        {"", std::string("src/index.tsv, line 1: not a line of the listing")},
        {"index\tposition\n", std::string("src/index.tsv, line 1: not a line of the listing")},
        {badLine, std::string("src/index.tsv, line 3: not a line of the listing")},
        {good + good.substr(good.find('\n') + 1),
         std::string("src/index.tsv, line 16: not a line of the listing")},
        {tooMany, "Too many files in MIX ! (501 entries, at most 500)"},
    };
    for (const Case& c : cases) {
        box.writeText(box.work("src/index.tsv"), c.listing);
        const RunResult r = box.run({"--create", "new", "src"});
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
        EXPECT_FALSE(box.exists(box.work("new.mix")));
    }
    box.writeText(box.work("src/index.tsv"), good);
    fs::remove(box.work("src/SCEN.INI"));
    const RunResult r = box.run({"--create", "new", "src"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Error opening file : src/SCEN.INI (line 13)\n  File not found\n");
    EXPECT_FALSE(box.exists(box.work("new.mix")));
    EXPECT_EQ(filesIn(box.workDir()).count("new.mix"), 0u);
}

// Exit code 2 is for a wrong command line, while a failed operation gives 1. The usage then goes
// to standard error, so a script reading standard output gets nothing it could take for a listing.
TEST_F(Batch, WrongArgumentsShowTheUsage) {
    const Lines cases[] = {
        {"--list"},
        {"--list", "game", "--force"},
        {"--list", "game", "--json", "more"},
        {"--extract-all", "game"},
        {"--extract-all", "game", "out", "--json"},
        {"--create", "--force", "game", "out"},
        {"--export-png"},
        {"-v", "--list", "game"},
        {"-x", "--list", "game"},
        {"-f", "--lists", "game"},
        {"--extract-all", "game", ""},
        {"--list", ""},
    };
    for (const Lines& args : cases) {
        const RunResult r = box.run(args);
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args.size();
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_NE(r.err.find("--extract-all mixname[.mix] dir [--force]"), std::string::npos)
            << args[0] << r.err;
    }
    // A complete extraction command, yet --help wins: the usage goes to standard output with exit
    // code 0, and the folder is not made.
    const RunResult r = box.run({"-f", "--extract-all", "game", "out", "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("--extract-all mixname[.mix] dir [--force]"), std::string::npos);
    EXPECT_FALSE(box.exists(box.work("out")));
}

TEST_F(Batch, StartUpMessagesGoToStandardErrorWithoutWaiting) {
    RunResult r = box.run({"--list", "missing"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error Opening file: " + box.work("missing.mix") + "\nFile not found\n");

    // A bad key warns; no key is waited for (standard input is empty).
    std::string ini = iniText(list);
    // The [Map] section has the only Zoom=4 in this text, the other Zoom keys being OFF, so the
    // search finds the right one.
    ini.replace(ini.find("Zoom=4"), 6, "Zoom=4X");
    box.setIni(ini);
    r = box.run({"-f", "--list", "game"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, expectedListing(list));
    EXPECT_EQ(r.err, "INI Warning : Section [Maps] :\n  Bad value for 'Zoom' : '4X' !\n");
}

// Goes through the shell instead of box.run, because standard output has to be /dev/full, where
// writes fail as on a full disk.
TEST_F(Batch, ResultsThatCannotBeWrittenAreAFailure) {
    // A listing or a summary lost on a full disk is no success for a script.
    for (const Lines& form : {Lines{"--list", "game"}, Lines{"--export-png", "game", "pictures"}}) {
        pc::testing::ProcessOptions options;
        options.workingDirectory = box.workDir();
        // Set by hand, since the program is started here without the sandbox's run.
        options.environment = {{"PC_VIDEO", "headless"}};
        // The shell takes the first argument after the script as $0, here the program's path, and
        // the rest as $@. With exec the program replaces the shell, so the exit code is its own.
        Lines args = {"-c", "exec \"$0\" \"$@\" >/dev/full", box.programDir() + "/braxel"};
        args.insert(args.end(), form.begin(), form.end());
        const auto r = pc::testing::runProcess("/bin/sh", args, options);
        EXPECT_EQ(r.exitCode, 1) << form[0];
        const std::string failure = "Error writing file : standard output\n  Disk write error\n";
        // Keeps the subtraction below from wrapping round when the output is shorter than the
        // message. Only the end is compared, so other messages may come before it.
        ASSERT_GE(r.err.size(), failure.size()) << form[0];
        EXPECT_EQ(r.err.substr(r.err.size() - failure.size()), failure) << form[0] << r.err;
    }
}

}  // namespace
