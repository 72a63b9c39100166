// Loading and saving through the file services: start-up failures, the
// backup, replacing the INI safely, the map file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>

#include "binmap.h"
#include "model_test.h"
#include "pc/dos.h"
#include "pc/dos_testing.h"
#include "scenario_gen.h"
#include "tests/support/folder.h"

using namespace editor;

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) { return test_support::ReadText(path); }

// Tests run inside a temporary folder of their own, made the current directory, so bare names such
// as "s.ini" and "original.ini" resolve there. TearDown undoes this roughly in reverse.
class Files : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // An armed fault outlives the code that armed it, and a test that stops at an ASSERT may
        // skip its own clearing. Clearing here and in TearDown keeps one test's faults away from
        // another's file calls.
        pc::dos::testing::clearFaults();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        temp_.emplace("edmodel_" + std::string(info->name()));
        dir_ = temp_->path();
        // Remembered before the change of directory: TearDown needs the old path to step out of
        // the folder again.
        old_ = fs::current_path();
        fs::current_path(dir_);
        // Key waits read standard input: give them lines to read.
        std::ofstream(dir_ / "keys.txt") << "\n\n\n\n\n\n\n\n";
        // The stream above is a temporary, closed at the end of its statement, so the eight line
        // ends are on the disk before stdin opens them. The file stays in the folder and counts in
        // the tests that count files.
        ASSERT_TRUE(std::freopen((dir_ / "keys.txt").c_str(), "r", stdin));
    }
    void TearDown() override {
        pc::dos::testing::clearFaults();
        std::freopen("/dev/null", "r", stdin);
        // Stdin has let go of keys.txt and the process leaves the folder before the Folder object
        // is destroyed; the next line must not come first.
        fs::current_path(old_);
        temp_.reset();
        // Pairs with AllocTables in ModelTest::SetUp; ModelTest::TearDown does not free the
        // tables, it puts ConsoleWarn back.
        FreeTables();
        ModelTest::TearDown();
    }
    // Binary mode keeps "\r\n" as given. The file is closed when the statement ends, so the code
    // under test sees the whole of it.
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // LoadScenario with what it prints.
    int LoadPrinting(const std::string& ini, const std::string& bin, std::string& printed) {
        ::testing::internal::CaptureStdout();
        int code = LoadScenario(ini, bin);
        // Pushes out what stdio still holds before the capture ends. No assertion stands between
        // start and end of the capture, so a failed check cannot leave stdout redirected.
        std::fflush(stdout);
        printed = ::testing::internal::GetCapturedStdout();
        return code;
    }
    // Optional because the folder's name comes from the running test, known in SetUp, and because
    // reset() lets TearDown choose when it goes.
    std::optional<test_support::Folder> temp_;
    fs::path dir_, old_;
};

TEST_F(Files, StartUpFailuresAndTheirExitCodes) {
    struct Case {
        bool ini, bin;
        int code;
        const char* message;
    };
    // The row with both files missing fixes the order of the checks: the .bin is named, so it is
    // tried before the .ini.
    const Case cases[] = {
        {true, false, 3, "Couldn't open specified .bin file (s.bin)\n"},
        {false, false, 3, "Couldn't open specified .bin file (s.bin)\n"},
        {false, true, 3, "Couldn't open specified .ini file (s.ini)\n"},
    };
    for (const Case& c : cases) {
        // Rounds share one folder, so what the last round put there goes first; removing a file
        // that is not there is no error.
        fs::remove(dir_ / "s.ini");
        fs::remove(dir_ / "s.bin");
        if (c.ini) Put("s.ini", "[Basic]\r\n");
        if (c.bin) Put("s.bin", "");
        std::string printed;
        EXPECT_EQ(LoadPrinting("s.ini", "s.bin", printed), c.code);
        EXPECT_EQ(printed, c.message);
        // A load that fails at this stage must stop before the backup is written.
        EXPECT_FALSE(fs::exists(dir_ / "original.ini"));
    }
}

// The names asked for differ in case from those on the disk, so the load has to find both files
// case-blind.
TEST_F(Files, LoadKeepsACopyAndWritesTheBackup) {
    std::string ini = fixtures::ScenarioIni();
    Put("Scen1.INI", ini);
    Put("SCEN1.bin", "");
    std::string printed;
    ASSERT_EQ(LoadPrinting("scen1.ini", "scen1.bin", printed), 0);
    EXPECT_EQ(printed, "");
    // Built with an explicit length, so the comparison covers the bytes counted by memory and
    // needs no terminator in buffer.
    EXPECT_EQ(std::string(buffer, size_t(memory)), ini);
    EXPECT_EQ(ReadAll(dir_ / "original.ini"), ini);
    // The count is the highest key plus one and key 127 is out of range, so 127 is the largest
    // count the unit reader can reach: the last slot, 126, is in use.
    EXPECT_EQ(num_vehicles, 127);
    // The name is kept as asked for, not as found on the disk, so saving has to look the file up
    // again to reach Scen1.INI.
    EXPECT_EQ(ininame, "scen1.ini");

    // Saving replaces the file found, under its own name; the backup stays.
    vehdata[0].health = 7;
    ASSERT_EQ(WriteIni(), 0);
    EXPECT_NE(ReadAll(dir_ / "Scen1.INI"), ini);
    EXPECT_FALSE(fs::exists(dir_ / "scen1.ini"));
    EXPECT_EQ(ReadAll(dir_ / "original.ini"), ini);
}

TEST_F(Files, ReaderWarningsGoToTheScreenAndWaitForAKey) {
    Put("w.ini", "[Units]\r\n000=Nobody,MTNK,256,100,0,Guard,None\r\n\r\n[Smudge]\r\n1=XX\r\n");
    Put("w.bin", "");
    // SetUp installed the capturing sink; this test needs the one that prints and waits.
    warnsink = ConsoleWarn;
    std::string printed;
    ASSERT_EQ(LoadPrinting("w.ini", "w.bin", printed), 0);
    // The smudge warning comes first although [Units] stands first in the file: the order of
    // warnings is not the order of sections.
    EXPECT_EQ(printed,
              "[Smudge]: smudge 0 contains an illegal identifier (XX)\n"
              "[units] section: unit number 0 has an illegal owner\n");
    // One key line taken per warning.
    std::string rest(std::istreambuf_iterator<char>(std::cin), {});
    // keys.txt began with eight line ends; two warnings took one each, 8 - 2 = 6. The
    // stream-buffer iterator does not skip white space, so the line ends are counted.
    EXPECT_EQ(rest.size(), 6u);
}

TEST_F(Files, BackupFailureIsReportedAndLoadingGoesOn) {
    Put("b.ini", "[Basic]\r\n");
    Put("b.bin", "");
    // Makes the first file creation after this point fail; during a load that is the backup's.
    pc::dos::testing::failCreate(1, pc::dos::accessDenied);
    std::string printed;
    ASSERT_EQ(LoadPrinting("b.ini", "b.bin", printed), 0);
    EXPECT_EQ(printed,
              "Couldn't create file 'original.ini'. There will be no backup of your ini file.\n");
    // The INI has no triggers, yet the count is 1 where InitArrays leaves 0: the parsing did run
    // after the backup failed.
    EXPECT_EQ(num_triggers, 1);
}

// The backup is replaced whole or not at all, and never through a link.
TEST_F(Files, TheBackupIsReplacedLikeEveryOutput) {
    Put("b.ini", "[Basic]\r\nName=new\r\n");
    Put("b.bin", "");
    Put("original.ini", "the earlier backup");
    pc::dos::testing::failWrite(1, pc::dos::diskWriteError);  // a full disk
    std::string printed;
    ASSERT_EQ(LoadPrinting("b.ini", "b.bin", printed), 0);
    EXPECT_EQ(printed,
              "Couldn't create file 'original.ini'. There will be no backup of your ini file.\n");
    // The old text survives a failed write only if the new bytes go to another file first and take
    // the name once complete.
    EXPECT_EQ(ReadAll(dir_ / "original.ini"), "the earlier backup");
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    // The four are b.ini, b.bin, original.ini and keys.txt.
    EXPECT_EQ(files, 4u) << "no temporary file left";

    // A link of that name has its file replaced; the link stays.
    fs::remove(dir_ / "original.ini");
    fs::create_directory(dir_ / "kept");
    Put("kept/backup.ini", "old");
    // A relative target is resolved from the folder holding the link, here dir_.
    fs::create_symlink("kept/backup.ini", dir_ / "original.ini");
    // The write fault was armed for one write and the first load used it up, so this load can make
    // its backup without clearFaults.
    ASSERT_EQ(LoadPrinting("b.ini", "b.bin", printed), 0);
    // Renaming a finished file onto the link's own name would turn the link into a plain file and
    // leave kept/backup.ini old; the target has to be worked out first.
    EXPECT_TRUE(fs::is_symlink(dir_ / "original.ini"));
    EXPECT_EQ(ReadAll(dir_ / "kept/backup.ini"), "[Basic]\r\nName=new\r\n");
}

// Opening the backup itself (by any spelling or link) makes no copy of it:
// a failing copy could not then take the scenario with it.
TEST_F(Files, TheBackupItselfIsNotCopiedOverItself) {
    Put("ORIGINAL.INI", "[Basic]\r\nName=backup\r\n");
    Put("original.bin", "");
    Put("ORIGINAL.bin", "");
    fs::create_symlink("ORIGINAL.INI", dir_ / "linked.ini");
    Put("linked.bin", "");
    for (const char* stem : {"original", "ORIGINAL", "linked"}) {
        // The fault serves as a detector: had the load tried to create a backup, the creation
        // would fail and the "no backup" message would be printed.
        pc::dos::testing::failCreate(1, pc::dos::diskWriteError);
        std::string printed;
        ASSERT_EQ(LoadPrinting(std::string(stem) + ".ini", std::string(stem) + ".bin", printed), 0)
            << stem;
        EXPECT_EQ(printed, "") << stem << ": no copy was tried";
        EXPECT_EQ(ReadAll(dir_ / "ORIGINAL.INI"), "[Basic]\r\nName=backup\r\n") << stem;
        // No creation took place, so the fault is still armed and has to be cleared by hand.
        pc::dos::testing::clearFaults();
    }
}

// A backup name that leads to another file the editor reads (the map, its
// palette or font, by a link or a hard link) is not written: that file stays.
TEST_F(Files, TheBackupNeverReplacesAnotherInput) {
    Put("b.ini", "[Basic]\r\n");
    Put("b.bin", "the map");
    Put("talvenor.pal", "the palette");
    Put("talvenor.fon", "the font");
    // The old name goes first, since creating a link fails where a name exists. Removing a link or
    // one hard-linked name leaves the input file itself in place.
    const auto link = [&](const char* to, bool hard) {
        fs::remove(dir_ / "original.ini");
        if (hard) fs::create_hard_link(dir_ / to, dir_ / "original.ini");
        else fs::create_symlink(to, dir_ / "original.ini");
    };
    // Both kinds are needed: a symbolic link can be followed to its target, while a hard link is a
    // second equal name that only a comparison of file identity can reveal.
    const struct {
        const char* file;
        bool hard;
        const char* bytes;
    } cases[] = {{"b.bin", false, "the map"},
                 {"b.bin", true, "the map"},
                 {"talvenor.pal", false, "the palette"},
                 {"talvenor.fon", true, "the font"}};
    for (const auto& c : cases) {
        link(c.file, c.hard);
        std::string printed;
        ASSERT_EQ(LoadPrinting("b.ini", "b.bin", printed), 0) << c.file;
        EXPECT_EQ(printed,
                  "Couldn't create file 'original.ini'. There will be no backup of your ini "
                  "file.\n")
            << c.file;
        EXPECT_EQ(ReadAll(dir_ / c.file), c.bytes) << c.file;
    }
}

// Named pipes for the scenario's files are refused at once, by name.
TEST_F(Files, PipesForTheScenarioFilesAreRefusedAtOnce) {
    // A plain open of a pipe for reading blocks until a writer comes, so a load that did not look
    // at the file's kind would hang here instead of failing.
    ASSERT_TRUE(pc::testing::makeFifo((dir_ / "p.bin").string()));
    Put("p.ini", "[Basic]\r\n");
    std::string printed;
    EXPECT_EQ(LoadPrinting("p.ini", "p.bin", printed), 3);
    EXPECT_EQ(printed, "Couldn't open specified .bin file (p.bin)\n");
    ASSERT_TRUE(pc::testing::makeFifo((dir_ / "q.ini").string()));
    // The .bin is checked first, so it has to be an ordinary file for the load to get as far as
    // the pipe.
    Put("q.bin", "");
    EXPECT_EQ(LoadPrinting("q.ini", "q.bin", printed), 3);
    EXPECT_EQ(printed, "Couldn't open specified .ini file (q.ini)\n");
}

TEST_F(Files, AHugeIniIsRefusedUnread) {
    Put("h.ini", "[Basic]\r\n");
    Put("h.bin", "");
    // 5 << 30 is 5368709120 bytes, more than 32 bits can hold; cut to 32 bits it would look like 1
    // GiB. The cast keeps the shift itself from overflowing int.
    fs::resize_file(dir_ / "h.ini", uint64_t(5) << 30);  // a hole: nothing on the disk
    std::string printed;
    EXPECT_EQ(LoadPrinting("h.ini", "h.bin", printed), 1);
    EXPECT_EQ(printed, "Couldn't allocate memory to hold original file\n");
    // The size is refused before the backup is made, or 5 GiB would be copied.
    EXPECT_FALSE(fs::exists(dir_ / "original.ini"));
}

// The text grows past 65535 bytes, beyond a 16-bit length, and the 34-character stem is far longer
// than the eight of a DOS name. Nothing is edited, so the save must give back the same bytes.
TEST_F(Files, LargeFilesAndLongStems) {
    std::string ini = fixtures::ScenarioIni();
    ini += "\r\n[Extra]\r\n";
    while (ini.size() < 70000) ini += "line=" + std::string(90, 'z') + "\r\n";
    const std::string stem = "a_scenario_with_a_rather_long_stem";
    Put(stem + ".ini", ini);
    Put(stem + ".bin", "");
    ASSERT_EQ(LoadScenario(stem + ".ini", stem + ".bin"), 0);
    EXPECT_EQ(WriteIni(), 0);
    EXPECT_EQ(ReadAll(dir_ / (stem + ".ini")), ini);
}

TEST_F(Files, SavedFileReadsBackTheSame) {
    Put("r.ini",
        "[Units]\r\n009=GoodGuy,ORCA,256,100,0,Guard,None\r\n004=BadGuy,HELI,256,99,0,Hunt,"
        "None\r\n");
    Put("r.bin", "");
    ASSERT_EQ(LoadScenario("r.ini", "r.bin"), 0);
    ASSERT_EQ(WriteIni(), 0);
    std::string saved = ReadAll(dir_ / "r.ini");
    // Saving renumbers from 000 in key order and closes the gaps: key 4 becomes 000 and key 9
    // becomes 001, whatever their order in the file.
    EXPECT_EQ(saved,
              "[Units]\r\n000=BadGuy,HELI,256,99,0,Hunt,None\r\n001=GoodGuy,ORCA,256,100,0,Guard,"
              "None\r\n");
    // Aircraft read back as illegal types that keep their text.
    warnings.clear();
    ASSERT_EQ(LoadScenario("r.ini", "r.bin"), 0);
    // One warning per aircraft; the clear above dropped those of the first load.
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_EQ(vehdata[0].type, NOCODE);
    EXPECT_EQ(vehdata[1].type, NOCODE);
    EXPECT_EQ(WriteIni(), 0);
    // The first load had filled slots 4 and 9. Were they still there after the second load, this
    // save would list four units instead of two.
    EXPECT_EQ(ReadAll(dir_ / "r.ini"), saved);
}

TEST_F(Files, FailedSaveLeavesTheIniAsItWas) {
    const std::string ini = "[Units]\r\n000=GoodGuy,MTNK,256,100,0,Guard,None\r\n";
    Put("f.ini", ini);
    Put("f.bin", "");
    ASSERT_EQ(LoadScenario("f.ini", "f.bin"), 0);
    // The record now differs from the file, so a save that slipped through would show in the
    // comparison below.
    vehdata[0].health = 1;
    using Arm = void (*)(int, int);
    // One fault for each stage of replacing a file: creating the new one, writing it, renaming it.
    // They are armed after the load, so the backup does not use them up.
    const Arm faults[] = {pc::dos::testing::failCreate, pc::dos::testing::failWrite,
                          pc::dos::testing::failRename};
    for (Arm arm : faults) {
        arm(1, pc::dos::diskWriteError);
        EXPECT_NE(WriteIni(), 0);
        EXPECT_EQ(ReadAll(dir_ / "f.ini"), ini);
        size_t files = size_t(std::distance(fs::directory_iterator(dir_), {}));
        EXPECT_EQ(files, 4u);  // f.ini, f.bin, original.ini, keys.txt: no temporary left
        pc::dos::testing::clearFaults();
    }
    // The failed saves lost nothing in memory: the changed health, 256 to 1, is written once the
    // faults are gone.
    EXPECT_EQ(WriteIni(), 0);
    EXPECT_EQ(ReadAll(dir_ / "f.ini"), "[Units]\r\n000=GoodGuy,MTNK,1,100,0,Guard,None\r\n");
}

TEST_F(Files, MapFile) {
    std::vector<unsigned char> bin = fixtures::ScenarioBin();
    // Cells are two bytes, low byte first, so FF 00 must read as 255. Taken as a signed byte it
    // would become -1, the mark of an empty cell.
    bin[0] = 0xFF;
    bin[1] = 0x00;
    bin[130] = 7;
    bin[131] = 1;
    bin[132] = 9;
    bin[133] = 0;
    bin.push_back(0x55);  // bytes after the map are ignored
    fixtures::WriteFile((dir_ / "m.bin").string(), bin.data(), bin.size());
    ASSERT_EQ(ReadMapFile("M.BIN"), 0);
    EXPECT_EQ(map[0][0], 255);
    EXPECT_EQ(map[1][1], 7 + 256);  // cell 65: row 1, column 1
    EXPECT_EQ(map[2][1], 9);        // cell 66: row 1, column 2
    // The last cell, 4095, starts at byte 2 * 4095 = 8190, so the extra byte at 8192 touches no
    // cell.
    EXPECT_EQ(map[63][63], bin[8190] + 256 * bin[8191]);
    // ReadMapFile hands the failure back to its caller; ReadMap, below, ends the program.
    EXPECT_NE(ReadMapFile("missing.bin"), 0);
}

TEST_F(Files, MissingMapEndsTheProgramWithCode2) {
    // The fast style forks at the statement, so the child writes into the folder the parent then
    // reads. The threadsafe style would start the test afresh in a new process, SetUp included.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string printed = (dir_ / "printed.txt").string();
    // The last argument is matched against stderr, and an empty pattern accepts anything; the
    // message goes to stdout, hence the detour through a file.
    EXPECT_EXIT(
        {
            std::freopen(printed.c_str(), "w", stdout);
            ReadMap("missing.bin");
        },
        ::testing::ExitedWithCode(2), "");
    EXPECT_EQ(ReadAll(printed), "Couldn't open specified .bin file (missing.bin)\n");
}

TEST_F(Files, ShortMapFilesLeaveTheRestEmpty) {
    const unsigned char three[] = {1, 2, 3};
    // Cell 0 gets both bytes, 1 + 2 * 256 = 513. Cell 1 gets its low byte, with 255 standing in
    // for the missing high one: 3 + 65280 = 65283. Cell 2 gets none and stays -1.
    ReadMapBytes(three, 3);
    EXPECT_EQ(map[0][0], 1 + 2 * 256);
    EXPECT_EQ(map[1][0], 3 + 255 * 256);  // cut after its first byte
    EXPECT_EQ(map[2][0], -1);
    InitArrays();
    Put("e.bin", "");
    // An empty map file is a valid one, not a failure.
    ASSERT_EQ(ReadMapFile("e.bin"), 0);
    for (auto& column : map)
        for (int cell : column) EXPECT_EQ(cell, -1);
}

TEST_F(Files, UpdateArraysIndexesRecordsByCell) {
    Load(
        "[Units]\r\n000=GoodGuy,MTNK,256,100,0,Guard,None\r\n001=GoodGuy,LTNK,256,100,0,Guard,"
        "None\r\n"
        "002=GoodGuy,LTNK,256,4095,0,Guard,None\r\n\r\n"
        "[Infantry]\r\n000=GoodGuy,E1,256,65,4,Guard,0,None\r\n001=GoodGuy,E1,256,65,0,Guard,0,"
        "None\r\n\r\n"
        "[Structures]\r\n005=GoodGuy,FACT,256,130,0,None\r\n");
    // Cell 100 is column 36, row 1. Units 0 and 1 both stand there, and the table has room for one
    // record number.
    EXPECT_EQ(vehicles[100 % 64][100 / 64], 1);  // the later record on a cell wins
    EXPECT_EQ(vehicles[63][63], 2);
    // Infantry has a slot per sub-position, so two soldiers on cell 65 do not displace each other;
    // sub-position 1 stays NOCODE.
    EXPECT_EQ(infantry[InfIndex(1, 1, 4)], 0);
    EXPECT_EQ(infantry[InfIndex(1, 1, 0)], 1);
    EXPECT_EQ(infantry[InfIndex(1, 1, 1)], NOCODE);
    // The table holds the record's number, 5 from its key, not the structure's type.
    EXPECT_EQ(structures[130], 5);
    EXPECT_EQ(structures[129], NOCODE);
}

TEST_F(Files, InitArraysResetsEverything) {
    // Filled first, so that the reset has something to clear.
    Load(fixtures::ScenarioIni());
    InitArrays();
    EXPECT_EQ(num_vehicles + num_infantry + num_buildings + num_triggers + num_teamtypes, 0);
    for (int c = 0; c < NUMCELLS; ++c) {
        ASSERT_EQ(overlays[c], NOCODE);
        ASSERT_EQ(Base[c], NOCODE);
        ASSERT_EQ(structures[c], NOCODE);
        for (int s = 0; s < SUBPOSITIONS; ++s) ASSERT_EQ(infantry[c * SUBPOSITIONS + s], NOCODE);
        ASSERT_EQ(vehicles[c % 64][c / 64], NOCODE);
        ASSERT_EQ(smudge[c % 64][c / 64], NOCODE);
        ASSERT_EQ(celltriggers[c % 64][c / 64], NOCODE);
        ASSERT_EQ(map[c % 64][c / 64], -1);
    }
    // An unused record has cell -1, so the three together give -3.
    for (int i = 0; i < MAXOBJECTS; ++i)
        ASSERT_EQ(vehdata[i].cell + infdata[i].cell + blddata[i].cell, -3);
    // The filled entries are index * 360 / 256: 16 gives 22.5 and 240 gives 337.5. Index 17,
    // between the steps, and 256, past the circle, stay 0.
    EXPECT_EQ(lookuptable[16], 22.5);
    EXPECT_EQ(lookuptable[240], 337.5);
    EXPECT_EQ(lookuptable[17], 0);
    EXPECT_EQ(lookuptable[256], 0);
}

}  // namespace
