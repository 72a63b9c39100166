// Replacing files safely: private temporary files, links, identity of files,
// locks, sets of replacements and the clean-up when a signal ends a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "dos_temporary.h"
#include "pc/dos.h"
#include "pc/dos_testing.h"
#include "pc/testing.h"
#include "tests/support/folder.h"

namespace dos = pc::dos;
namespace fs = std::filesystem;

using test_support::Folder;

using test_support::Folder;

namespace {

// Injected faults are state shared by the whole process, so they are cleared on both sides of each
// test: a failRename() left unused by one test would otherwise strike a rename in the next.
// GoogleTest builds a new fixture for each test, so tmp starts empty.
class Replace : public ::testing::Test {
protected:
    void SetUp() override { dos::testing::clearFaults(); }
    void TearDown() override { dos::testing::clearFaults(); }
    Folder tmp;
};

// Lists every entry of the folder, so comparing the result with the expected names also shows that
// no temporary file was left behind. Sorted because directory_iterator gives no fixed order.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the first error and skips the steps after it. After a failure r is destroyed without a
// commit, so the destination should keep its old content.
int replaceWith(const std::string& destination, std::string_view text) {
    dos::ReplaceFile r;
    int err = r.begin(destination);
    if (!err) err = r.write(text.data(), text.size());
    if (!err) err = r.commit();
    return err;
}

}  // namespace

TEST_F(Replace, TemporaryNamesAreShortAndUniqueSoLongDestinationsWork) {
    // 255 bytes is the usual limit for one file name on Linux, so a temporary name made by adding
    // to the destination's name would not fit.
    const std::string longest(255, 'n');
    ASSERT_EQ(replaceWith(tmp / longest, "first"), dos::ok);
    ASSERT_EQ(replaceWith(tmp / longest, "second"), dos::ok);
    EXPECT_EQ(tmp.readText(longest), "second");

    dos::ReplaceFile a, b;
    ASSERT_EQ(a.begin(tmp / longest), dos::ok);
    ASSERT_EQ(b.begin(tmp / longest), dos::ok);
    EXPECT_NE(a.temporaryName(), b.temporaryName());
    // Twelve characters is the length of a full DOS name: eight, a dot and three.
    EXPECT_LE(dos::baseName(a.temporaryName()).size(), 12u);
    ASSERT_EQ(a.write("a", 1), dos::ok);
    ASSERT_EQ(b.write("b", 1), dos::ok);
    // Committed in the opposite order to begin(): the content that stays is that of the last
    // commit, here "a", not that of the last begin.
    ASSERT_EQ(b.commit(), dos::ok);
    ASSERT_EQ(a.commit(), dos::ok);
    EXPECT_EQ(tmp.readText(longest), "a");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{longest});
}

// The temporary file is always a new file: a name taken where it is made
// (a link to a precious file, or a user's own file) is never opened.
TEST_F(Replace, TemporaryFilesNeverOpenAnExistingName) {
    const std::string precious = tmp.write("precious", "keep");
    tmp.write("out/XAAAAAA.tmp", "user's own");
    fs::create_symlink(precious, tmp.path() / "out/XBBBBBB.tmp");
    std::vector<std::string> parts = {"AAAAAA", "BBBBBB", "CCCCCC"};
    size_t next = 0;
    // Hands out the two taken names first and then CCCCCC for ever, since min() holds the index at
    // the last part. So r passes over AAAAAA and BBBBBB and gets CCCCCC, while s is offered only
    // CCCCCC, which r still holds, and has to give up.
    dos::temporary::setNamePartSource([&] { return parts[std::min(next++, parts.size() - 1)]; });
    {
        dos::ReplaceFile r;
        ASSERT_EQ(r.begin(tmp / "out/new.bin", "X"), dos::ok);
        EXPECT_EQ(r.temporaryName(), tmp / "out/XCCCCCC.tmp");
        ASSERT_EQ(r.write("data", 4), dos::ok);
        // Every name taken: no file is made rather than one opened.
        dos::ReplaceFile s;
        EXPECT_EQ(s.begin(tmp / "out/new.bin", "X"), dos::accessDenied);
        ASSERT_EQ(r.commit(), dos::ok);
    }
    // The source refers to parts and next by reference, so it must be taken out before they go out
    // of scope.
    dos::temporary::setNamePartSource({});
    EXPECT_EQ(tmp.readText("precious"), "keep");
    EXPECT_EQ(tmp.readText("out/XAAAAAA.tmp"), "user's own");
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "out/XBBBBBB.tmp"));
    EXPECT_EQ(tmp.readText("out/new.bin"), "data");
}

TEST_F(Replace, ALinkStaysAndTheFileItLeadsToIsReplaced) {
    const std::string real = tmp.write("data/real.ini", "old");
    fs::create_directory(tmp.path() / "links");
    fs::create_symlink("../data/real.ini", tmp.path() / "links/scen.ini");
    fs::create_symlink("scen.ini", tmp.path() / "links/again.ini");  // a link to a link
    // Two steps lead to the file: again.ini to scen.ini, then ../data/real.ini, which counts from
    // the folder of the link and not from the working directory. Renaming over either link would
    // turn it into a plain file and leave real.ini old.
    ASSERT_EQ(replaceWith(tmp / "links/again.ini", "new"), dos::ok);
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "links/scen.ini"));
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "links/again.ini"));
    EXPECT_EQ(tmp.readText("data/real.ini"), "new");
    EXPECT_EQ(namesIn(tmp.path() / "data"), std::vector<std::string>{"real.ini"});

    // A link that leads nowhere yet: its target is made.
    fs::create_symlink("made.ini", tmp.path() / "links/dangling.ini");
    ASSERT_EQ(replaceWith(tmp / "links/dangling.ini", "made"), dos::ok);
    EXPECT_EQ(tmp.readText("links/made.ini"), "made");
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "links/dangling.ini"));

    // Each link leads to the other, so following them never reaches a file. This has to end in an
    // error, not in an endless search or a replaced link.
    fs::create_symlink("loop2", tmp.path() / "loop1");
    fs::create_symlink("loop1", tmp.path() / "loop2");
    EXPECT_EQ(replaceWith(tmp / "loop1", "x"), dos::pathNotFound);
    EXPECT_TRUE(fs::is_symlink(tmp.path() / "loop1"));
}

TEST_F(Replace, SameFileMeansSameDeviceAndInode) {
    const std::string file = tmp.write("dir/s.mix", "archive");
    tmp.write("dir/other.mix", "archive");
    fs::create_symlink("s.mix", tmp.path() / "dir/link.mix");
    fs::create_hard_link(file, tmp.path() / "dir/hard.mix");
    const std::string d = tmp / "dir";
    // Besides different spellings of one path, these names differ in case, use a backslash, or
    // reach the file through a symbolic or a hard link. The hard link has a path of its own, so
    // comparing resolved paths would miss it.
    for (const std::string& same : {d + "/./s.mix", d + "//s.mix", d + "/../dir/s.mix",
                                    d + "/S.MIX", d + "\\s.mix", d + "/link.mix", d + "/hard.mix"})
        EXPECT_TRUE(dos::sameFile(file, same)) << same;
    // other.mix holds the same bytes as s.mix, so equal content does not count as the same file.
    for (const std::string& other : {d + "/other.mix", d + "/missing.mix", d})
        EXPECT_FALSE(dos::sameFile(file, other)) << other;
    // A file that does not exist has no device and inode to compare, so a missing name does not
    // even match itself.
    EXPECT_FALSE(dos::sameFile(d + "/missing.mix", d + "/missing.mix"));

    dos::Handle h;
    ASSERT_EQ(dos::open(file, dos::Access::read, h), dos::ok);
    // The handle was opened as s.mix, yet it matches through the link: the open file is compared,
    // not the name it was opened by.
    EXPECT_TRUE(dos::isFileOf(h, d + "/link.mix"));
    ASSERT_EQ(replaceWith(file, "rebuilt"), dos::ok);
    EXPECT_FALSE(dos::isFileOf(h, file));  // the name now leads to the new file
    dos::close(h);
}

TEST_F(Replace, ALockIsHeldUntilUnlockOrClose) {
    const std::string file = tmp.write("a.mix", "x");
    dos::Handle first, second;
    ASSERT_EQ(dos::open(file, dos::Access::read, first), dos::ok);
    ASSERT_EQ(dos::open(file, dos::Access::readWrite, second), dos::ok);
    ASSERT_EQ(dos::lock(first, true), dos::ok);
    // Both handles belong to one process and still conflict, so the lock goes with the open
    // handle. A lock held per process would be granted here.
    EXPECT_EQ(dos::lock(second, false), dos::lockViolation);
    ASSERT_EQ(dos::unlock(first), dos::ok);
    ASSERT_EQ(dos::lock(second, false), dos::ok);
    EXPECT_EQ(dos::lock(first, false), dos::lockViolation);
    // Closed without unlock(): the close alone must free the file for first.
    dos::close(second);
    EXPECT_EQ(dos::lock(first, false), dos::ok);
    dos::close(first);
}

TEST_F(Replace, ASetPutsEveryFinishedMemberInPlace) {
    // More members than the set keeps open at once.
    constexpr int members = 300;
    // Pads the number to three digits by dropping the leading 1: for 7, "1007" becomes "007" and
    // the name f007.pcx. The names then sort in number order, which the comparison with the sorted
    // folder listing relies on. Holds for i up to 999.
    auto name = [](int i) { return "f" + std::to_string(1000 + i).substr(1) + ".pcx"; };
    tmp.write("out/" + name(1), "old");
    dos::ReplacementSet set;
    for (int i = 0; i < members; ++i) {
        ASSERT_EQ(set.begin(tmp / ("out/" + name(i))), dos::ok);
        const std::string text = "frame" + std::to_string(i);
        ASSERT_EQ(set.write(text.data(), text.size()), dos::ok);
        if (i < members - 1) {
            ASSERT_EQ(set.finish(), dos::ok);
        }
    }
    // All members but the last are finished by now, but no destination may change before commit().
    EXPECT_EQ(tmp.readText("out/" + name(1)), "old");
    EXPECT_EQ(set.finishedCount(), size_t(members - 1));
    ASSERT_EQ(set.commit(), dos::ok);  // the last, never finished, is dropped
    std::vector<std::string> expected;
    // Expects f000.pcx to f298.pcx. Member 299 was begun and written but not finished, so neither
    // its destination nor its temporary file may appear.
    for (int i = 0; i < members - 1; ++i) expected.push_back(name(i));
    EXPECT_EQ(namesIn(tmp.path() / "out"), expected);
    EXPECT_EQ(tmp.readText("out/" + name(1)), "frame1");
    EXPECT_EQ(tmp.readText("out/" + name(members - 2)), "frame" + std::to_string(members - 2));

    // A set of one is flushed on its own.
    dos::ReplacementSet one;
    ASSERT_EQ(one.begin(tmp / "out/single.pcx"), dos::ok);
    ASSERT_EQ(one.write("1", 1), dos::ok);
    ASSERT_EQ(one.finish(), dos::ok);
    ASSERT_EQ(one.commit(), dos::ok);
    EXPECT_EQ(tmp.readText("out/single.pcx"), "1");
}

TEST_F(Replace, ASetThatFailsKeepsWhatWasRenamedAndNothingElse) {
    {
        dos::ReplacementSet dropped;
        ASSERT_EQ(dropped.begin(tmp / "never.pcx"), dos::ok);
        ASSERT_EQ(dropped.finish(), dos::ok);
    }  // destroyed uncommitted
    EXPECT_TRUE(namesIn(tmp.path()).empty());

    tmp.write("b.pcx", "old b");
    dos::ReplacementSet set;
    for (const char* name : {"a.pcx", "b.pcx", "c.pcx"}) {
        ASSERT_EQ(set.begin(tmp / name), dos::ok);
        ASSERT_EQ(set.write("new", 3), dos::ok);
        ASSERT_EQ(set.finish(), dos::ok);
    }
    // Makes the second rename fail. a.pcx is already in place by then and stays new, b.pcx keeps
    // its old content, and c.pcx must not appear although it was finished. The listing below also
    // shows that the temporary files of b and c are gone.
    dos::testing::failRename(2, dos::accessDenied);
    EXPECT_EQ(set.commit(), dos::accessDenied);
    EXPECT_EQ(set.failedDestination(), tmp / "b.pcx");
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"a.pcx", "b.pcx"}));
    EXPECT_EQ(tmp.readText("a.pcx"), "new");
    EXPECT_EQ(tmp.readText("b.pcx"), "old b");
}

// A signal that ends the program removes its temporary files first, and the
// program still ends by that signal.
TEST_F(Replace, SignalsThatEndTheProgramRemoveTemporaryFiles) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        const std::string dest = tmp.write("archive.mix", "old");
        // The statement runs in a child process, so the signal does not end the test itself. Both
        // objects are left undestroyed, so no destructor can do the clean-up. When the signal
        // comes there is an open replacement, a finished member of a set and one just begun. If a
        // step fails, exit(0) is reached instead and the expected death by signal is not met.
        EXPECT_EXIT(
            {
                dos::temporary::installSignalCleanup();
                auto* r = new dos::ReplaceFile;  // never destroyed
                auto* set = new dos::ReplacementSet;
                if (r->begin(dest) == dos::ok && r->write("half", 4) == dos::ok &&
                    set->begin(tmp / "frame0.pcx") == dos::ok && set->finish() == dos::ok &&
                    set->begin(tmp / "frame1.pcx") == dos::ok)
                    std::raise(sig);
                std::exit(0);
            },
            ::testing::KilledBySignal(sig), "")
            << sig;
        EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"archive.mix"}) << sig;
        EXPECT_EQ(tmp.readText("archive.mix"), "old");
    }
}

// Copies between files at any positions: pieces that start alike within a
// block (which a file system that shares blocks shares) and pieces that do
// not, short and long, all come out byte for byte, with both positions moved
// on by the count.
TEST_F(Replace, CopiesAtAnyPositionsComeOutWhole) {
    std::string source(3 << 20, '\0');
    // i * 7 alone repeats every 256 bytes and would make all 4096-byte blocks alike. Adding the
    // block number makes neighbouring blocks differ: offset 0 holds 0 and offset 4096 holds 1, so
    // a copy from the wrong block shows.
    for (size_t i = 0; i < source.size(); ++i) source[i] = char(i * 7 + (i >> 12));
    const std::string from = tmp.write("from.bin", source);
    // With 4096-byte blocks, 4096 to 8192 and 8191 to 4095 start alike within a block, while 774
    // to 5000 does not, as 5000 lies 904 bytes into its block. Two bytes from 4095 cross a block
    // boundary, and the last case ends exactly at the end of the source.
    const struct {
        uint64_t at, to, count;
    } cases[] = {
        {0, 0, 3 << 20},      {774, 774, 2 << 20},   {4096, 8192, 1 << 20},
        {774, 5000, 2 << 20}, {100, 100, 5000},      {4095, 4095, 2},
        {0, 1, 10},           {8191, 4095, 1 << 20}, {(3 << 20) - 5, 0, 5},
    };
    for (const auto& c : cases) {
        dos::Handle in, out;
        ASSERT_EQ(dos::open(from, dos::Access::read, in), dos::ok);
        ASSERT_EQ(dos::create(tmp / "to.bin", out), dos::ok);
        // Filling the file up to c.to also leaves its position there, so out needs no seek. The
        // lead is compared at the end, which shows that the copy did not touch the bytes before
        // its start.
        const std::string lead(c.to, 'L');
        ASSERT_EQ(dos::write(out, lead.data(), lead.size()), dos::ok);
        ASSERT_EQ(dos::seek(in, int64_t(c.at), dos::Origin::start), dos::ok);
        // Starts as true so that the check after the copy fails unless copy() itself clears it.
        bool writing = true;
        EXPECT_EQ(dos::copy(in, out, c.count, writing), dos::ok) << c.at << " " << c.to;
        EXPECT_FALSE(writing);
        int64_t inAt = 0, outAt = 0;
        dos::tell(in, inAt);
        dos::tell(out, outAt);
        EXPECT_EQ(uint64_t(inAt), c.at + c.count);
        EXPECT_EQ(uint64_t(outAt), c.to + c.count);
        dos::close(in);
        dos::close(out);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print megabytes of bytes on a
        // mismatch.
        EXPECT_TRUE(tmp.readText("to.bin") == lead + source.substr(c.at, c.count))
            << c.at << " " << c.to << " " << c.count;
    }
}
