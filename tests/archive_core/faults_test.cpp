// Rewrites under failing file services: whatever fails before the new
// archive is put in place, the old one stays byte for byte and no temporary
// file is left behind.
#include <regex>

#include "pc/dos_testing.h"
#include "rewrite.h"
#include "support.h"

namespace {

namespace testing = pc::dos::testing;

// The rewrite's temporary file has a name of its own each time.
std::string anyTemporaryName(const std::string& shown) {
    // Only the six varying characters are replaced, so a wrong prefix or extension still fails the
    // comparison.
    return std::regex_replace(shown, std::regex("BRAXEL[A-Z0-9]{6}\\.tmp"), "BRAXEL*.tmp");
}

// Each test starts with one archive of 72 bytes, a 42-byte header and a 30-byte body, and one
// input file of 17 bytes. Faults are armed after the archive is opened, so that the counting
// starts with the operation under test.
class Faults : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        testing::clearFaults();
        // Entry 2 comes first in the body, entry 1 last, with bytes behind it.
        original = mixwrite::rawMix(3, 30, {{1, 20, 6}, {2, 0, 10}, {3, 10, 10}}, filled(30, 3));
        archivePath = put("game.mix", original);
        inputPath = put("input", filled(17, 40));
    }
    // Faults are cleared before the base class cleans up, so one still armed cannot strike there
    // or in the next test.
    void TearDown() override {
        testing::clearFaults();
        CoreTest::TearDown();
    }
    // Sorted because directory iteration has no fixed order.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& f : std::filesystem::directory_iterator(dir))
            names.push_back(f.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The archive on disk is the original and the open record still reads it.
    void expectUntouched(OpenedArchive& archive, const std::string& what) {
        // Extracting through the open record shows that its file is still readable, not merely
        // that the bytes on disk are right. The directory must hold exactly the two files of
        // SetUp, so a caller removes any others first, and check.bin is deleted again for the next
        // call.
        EXPECT_EQ(readBytes(archivePath), original) << what;
        EXPECT_EQ(files(), (std::vector<std::string>{"game.mix", "input"})) << what;
        ASSERT_TRUE(extractEntry(archive, 3, path("check.bin"))) << what;
        // Entry 3 lies at offset 10 of the body, and the body begins at 6 + 3 * 12 = 42, hence
        // bytes 52 to 61.
        EXPECT_EQ(readBytes(path("check.bin")), Bytes(original.begin() + 52, original.begin() + 62))
            << what;
        std::filesystem::remove(path("check.bin"));
        EXPECT_EQ(archive.entries[1].size, 6u) << what;
        EXPECT_EQ(archive.count, 3) << what;
    }

    Bytes original;
    std::string archivePath, inputPath;
};

using Rewriting = std::function<bool(MixArchive&, const std::string&)>;

// Both ways of building a new archive go through the same faults. Replacing changes entry 1, whose
// data is the last in the body; adding brings in a new record with ID 9 as well.
const std::pair<const char*, Rewriting> rewritings[] = {
    {"replace", [](MixArchive& a, const std::string& in) { return replaceEntry(a, 1, in); }},
    {"add", [](MixArchive& a, const std::string& in) { return addEntry(a, 2, 9, "???", in); }},
};

TEST_F(Faults, AFailingWriteAtAnyStepLeavesTheArchive) {
    for (const auto& [what, rewrite] : rewritings) {
        // The number of writes is not fixed here: the failing write moves one step further each
        // round until the rewrite gets through.
        for (int nth = 1;; ++nth) {
            const std::string step = std::string(what) + ", write " + std::to_string(nth);
            // Each round starts from the same bytes. This matters after the round that succeeds,
            // which leaves a changed archive for the next kind of rewrite.
            writeBytes(archivePath, original);
            OpenedArchive archive;
            ASSERT_TRUE(open(archive, archivePath));
            seen.shown.clear();
            testing::failWrite(nth, pc::dos::diskWriteError);
            if (rewrite(archive, inputPath)) break;  // past the last write
            EXPECT_EQ(anyTemporaryName(seen.shown.back()),
                      "box: Error writing file : BRAXEL*.tmp | Disk write error")
                << step;
            expectUntouched(archive, step);
            // Stops the loop if the rewrite fails for a reason other than the armed write, which
            // would otherwise go on forever.
            ASSERT_LT(nth, 20) << "the rewrite never got through";
        }
        // The successful round never reached its armed write, so that fault is still waiting.
        testing::clearFaults();
    }
}

TEST_F(Faults, NoTemporaryFileNoRenameNoChange) {
    struct Case {
        const char* what;
        // Run only after the archive is open, so "first create" or "first write" means that of the
        // rewrite.
        std::function<void()> arm;
        std::string message;
    } cases[] = {
        {"temporary file cannot be created", [] { testing::failCreate(1, pc::dos::accessDenied); },
         "box: Error rewriting file : <archive> | File access denied"},
        {"rename fails", [] { testing::failRename(1, pc::dos::accessDenied); },
         "box: Could not rename temporary file ! | File access denied"},
        {"write-protected disk", [] { testing::failWrite(1, pc::dos::writeProtected); },
         "box: Error writing file : BRAXEL*.tmp | Disk is write-protected"},
    };
    for (const auto& [what, rewrite] : rewritings) {
        for (const Case& c : cases) {
            writeBytes(archivePath, original);
            OpenedArchive archive;
            ASSERT_TRUE(open(archive, archivePath));
            seen.shown.clear();
            c.arm();
            EXPECT_FALSE(rewrite(archive, inputPath)) << what << ": " << c.what;
            // When the temporary file cannot be created, the message names the archive instead.
            // Its path differs from run to run and is replaced by a fixed word.
            EXPECT_EQ(std::regex_replace(anyTemporaryName(seen.shown.back()),
                                         std::regex(archivePath), "<archive>"),
                      c.message)
                << what << ": " << c.what;
            EXPECT_EQ(seen.shown.front(), "progress: Updating, please wait....");
            expectUntouched(archive, std::string(what) + ": " + c.what);
            testing::clearFaults();
        }
    }
}

TEST_F(Faults, TheFreeSpaceMustHoldTheWholeNewArchive) {
    // Replacing 6 bytes by 17 makes 42 + 30 - 6 + 17 = 83 bytes; adding 17
    // bytes and a record makes 72 + 17 + 12 = 101.
    struct Case {
        const char* what;
        Rewriting rewrite;
        long long needed;
    } cases[] = {
        {"replace", rewritings[0].second, 83},
        {"add", rewritings[1].second, 101},
    };
    for (const Case& c : cases) {
        writeBytes(archivePath, original);
        OpenedArchive archive;
        ASSERT_TRUE(open(archive, archivePath));
        seen.shown.clear();
        // One byte too few must already be refused, before any file is created, and the progress
        // display is closed before the message box appears.
        testing::fakeFreeSpace(c.needed - 1);
        EXPECT_FALSE(c.rewrite(archive, inputPath)) << c.what;
        EXPECT_EQ(seen.shown, (std::vector<std::string>{
                                  "progress: Updating, please wait....", "progress closed",
                                  "box: Not enough disk space : " + std::to_string(c.needed) +
                                      " bytes needed"}))
            << c.what;
        expectUntouched(archive, c.what);
        // The same open record is used again, so a refusal must leave it fit for another attempt.
        testing::fakeFreeSpace(c.needed);
        EXPECT_TRUE(c.rewrite(archive, inputPath)) << c.what << ": exactly enough";
    }
    // Data of the same size is no exception: the new archive is built whole
    // beside the old one.
    writeBytes(archivePath, original);
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, archivePath));
    // Entry 2 has 10 bytes and gets 10, so the new archive needs 42 + 30 - 10 + 10 = 72 bytes, as
    // many as the old one.
    const std::string ten = put("ten", filled(archive.entries[2].size, 1));
    testing::fakeFreeSpace(static_cast<long long>(original.size()) - 1);
    EXPECT_FALSE(replaceEntry(archive, 2, ten));
    EXPECT_EQ(seen.shown.back(),
              "box: Not enough disk space : " + std::to_string(original.size()) + " bytes needed");
    testing::fakeFreeSpace(static_cast<long long>(original.size()));
    EXPECT_TRUE(replaceEntry(archive, 2, ten));
}

TEST_F(Faults, AFailedInputReadLeavesTheArchive) {
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, archivePath));
    // The input cannot be opened.
    testing::failOpen(1, pc::dos::accessDenied);
    EXPECT_FALSE(replaceEntry(archive, 1, inputPath));
    EXPECT_EQ(seen.shown.back(),
              "box: Error opening file : " + inputPath + " | File access denied");
    expectUntouched(archive, "input not opened");
}

// By the time of the reopening the new archive has taken the old one's name, so there is no way
// back and the program ends. A fresh open finds the finished result: entry 1 with 17 bytes in a
// body of 30 - 6 + 17 = 41.
TEST_F(Faults, AFailedReopenEndsTheProgramWithTheNewArchiveInPlace) {
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, archivePath));
    testing::failOpen(2, pc::dos::tooManyOpenFiles);  // the input, then the reopening
    EXPECT_THROW(replaceEntry(archive, 1, inputPath), FatalExit);
    EXPECT_EQ(seen.shown.back(),
              "fatal: Could not Reopen new mix file : " + archivePath + " | Too many open files");
    OpenedArchive fresh;
    ASSERT_TRUE(open(fresh, archivePath));
    EXPECT_EQ(fresh.entries[1].size, 17u);
    EXPECT_EQ(fresh.bodySize, 41u);
}

// Extraction must not touch the existing file until the new data is complete. The messages name
// the requested file, not a temporary one, and the final listing shows that nothing is left over
// from either attempt.
TEST_F(Faults, AFailedExtractKeepsAnEarlierFileOfThatName) {
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, archivePath));
    const Bytes earlier = {1, 2, 3};
    const std::string out = put("out.bin", earlier);
    testing::failWrite(1, pc::dos::diskWriteError);
    EXPECT_FALSE(extractEntry(archive, 2, out));
    EXPECT_EQ(seen.shown.back(), "box: Error writing file : " + out + " | Disk write error");
    EXPECT_EQ(readBytes(out), earlier);
    testing::failCreate(1, pc::dos::accessDenied);
    EXPECT_FALSE(extractEntry(archive, 2, out));
    EXPECT_EQ(seen.shown.back(), "box: Error rewriting file : " + out + " | File access denied");
    EXPECT_EQ(files(), (std::vector<std::string>{"game.mix", "input", "out.bin"}));
}

// These functions return nothing that is checked, so the messages are the evidence. An armed fault
// strikes once: after the failed create, the second writeMixInf gets as far as writing.
TEST_F(Faults, MixInfAndHeaderFailuresAreShown) {
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, archivePath));
    const Bytes earlier = mixwrite::bytesOf("001,???,,\r\n");
    put("MIX.INF", earlier);
    testing::failCreate(1, pc::dos::accessDenied);
    writeMixInf(archive);
    // The first write succeeds and the second fails, yet the earlier MIX.INF must still be whole,
    // so it cannot have been overwritten in place.
    testing::failWrite(2, pc::dos::diskWriteError);
    writeMixInf(archive);
    EXPECT_EQ(readBytes(path("MIX.INF")), earlier);
    testing::failWrite(1, pc::dos::diskWriteError);
    updateHeader(archive);
    EXPECT_EQ(seen.shown, (std::vector<std::string>{
                              "box: Could not rewrite 'MIX.INF' ! | File access denied",
                              "box: Error writing 'MIX.INF' ! | Disk write error",
                              "progress: Updating, please wait....",
                              "progress closed",
                              "box: Error writing file : " + archivePath + " | Disk write error",
                          }));
    // expectUntouched accepts only the archive and the input in the directory.
    std::filesystem::remove(path("MIX.INF"));
    expectUntouched(archive, "header");
}

// Data of equal size would fit over the old bytes, but it takes the way through the temporary file
// too. Each of the first four writes must therefore be able to fail without harm.
TEST_F(Faults, SameSizeReplaceReportsAFailingWriteAndKeepsTheArchive) {
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, archivePath));
    const std::string six = put("six", filled(6, 1));
    for (int nth = 1; nth <= 4; ++nth) {
        testing::failWrite(nth, pc::dos::diskWriteError);
        EXPECT_FALSE(replaceEntry(archive, 1, six)) << nth;
        EXPECT_EQ(anyTemporaryName(seen.shown.back()),
                  "box: Error writing file : BRAXEL*.tmp | Disk write error")
            << nth;
        // Taken away for the directory check and put back for the next round.
        std::filesystem::remove(six);
        expectUntouched(archive, "write " + std::to_string(nth));
        put("six", filled(6, 1));
    }
}

}  // namespace

namespace {

// The copy the rewrites are built on.
TEST_F(Faults, CopyBetweenFilesStopsAtTheEndAndFailsAsOneWrite) {
    const Bytes source = filled(10, 5);
    const std::string from = put("from.bin", source);
    struct Case {
        const char* what;
        uint64_t count;
        bool fault;
        int code;
        bool writing;
        size_t written;
    } cases[] = {
        {"all of it", 10, false, 0, false, 10},
        {"more than there is", 20, false, pc::dos::readPastEnd, false, 10},
        {"a disk that fills", 10, true, pc::dos::diskWriteError, true, 5},
    };
    for (const Case& c : cases) {
        pc::dos::Handle in = pc::dos::noHandle, out = pc::dos::noHandle;
        ASSERT_EQ(pc::dos::open(from, pc::dos::Access::read, in), 0);
        // Creating empties the file left by the previous case; otherwise the 5 bytes of the last
        // case would be followed by old ones.
        ASSERT_EQ(pc::dos::create(path("to.bin"), out), 0);
        if (c.fault) testing::failWrite(1, pc::dos::diskWriteError);
        bool writing = false;
        EXPECT_EQ(pc::dos::copy(in, out, c.count, writing), c.code) << c.what;
        EXPECT_EQ(writing, c.writing) << c.what;
        // Closed before reading back, so that the comparison sees the finished file.
        pc::dos::close(in);
        pc::dos::close(out);
        const Bytes got = readBytes(path("to.bin"));
        EXPECT_EQ(got, Bytes(source.begin(), source.begin() + long(c.written))) << c.what;
    }
}

}  // namespace
