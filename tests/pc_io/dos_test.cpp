/*
 * Runs the DOS-style file calls against real files in a temporary folder and checks both the DOS
 * code returned and what is left on the disk. Names are matched without regard to case and with
 * either slash, and host failures come back as DOS error codes. ReplaceFile writes to a temporary
 * file beside the destination and puts it in place on commit. Injected faults, the settings and
 * the current directory belong to the whole process, so a test that changes them has to put them
 * back before the next one runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "config.h"
#include "dos_errors.h"
#include "pc/dos.h"
#include "pc/dos_testing.h"
#include "pc/machine.h"
#include "tests/support/folder.h"

namespace dos = pc::dos;
namespace fs = std::filesystem;

using test_support::Folder;

namespace {

// Faults are cleared on both sides of a test, because one that was armed but not reached would
// otherwise strike a later test.
class Dos : public ::testing::Test {
protected:
    void SetUp() override { dos::testing::clearFaults(); }
    void TearDown() override { dos::testing::clearFaults(); }
    Folder tmp;
};

// Lists everything in the folder, dot files and leftover temporary files included. The iterator's
// order is unspecified, so the names are sorted by byte, which puts capitals first: A.TXT, Sub,
// b.txt.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads once, up to 4096 bytes, which is enough for the short texts used here. A failed open gives
// a marker text, so a comparison fails with a readable message.
std::string readAll(std::string_view name) {
    dos::Handle h;
    if (dos::open(name, dos::Access::read, h) != dos::ok) return "<cannot open>";
    std::string out(4096, '\0');
    size_t got = 0;
    dos::read(h, out.data(), out.size(), got);
    dos::close(h);
    out.resize(got);
    return out;
}

int writeFile(std::string_view name, std::string_view bytes) {
    dos::Handle h;
    if (int err = dos::create(name, h)) return err;
    // The handle is closed even when the write fails, and the write's error takes precedence over
    // the one from closing.
    int err = dos::write(h, bytes.data(), bytes.size());
    int closeErr = dos::close(h);
    return err ? err : closeErr;
}

}  // namespace

TEST(DosErrors, HostErrorsMapToDosCodes) {
    // Several host errors share one DOS code, and a number that is not known, such as 99999, falls
    // back to the same 162 as EIO.
    const struct {
        int err;
        int code;
    } cases[] = {
        {ENOENT, 2},  {ENOTDIR, 3}, {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5},   {EPERM, 5},
        {EISDIR, 5},  {EBADF, 6},   {ENOMEM, 8}, {EXDEV, 17},  {ENOSPC, 101}, {EDQUOT, 101},
        {EFBIG, 101}, {EROFS, 150}, {EIO, 162},  {99999, 162},
    };
    for (const auto& c : cases) EXPECT_EQ(dos::codeForErrno(c.err), c.code) << "errno " << c.err;
}

TEST_F(Dos, FailuresComeBackAsDosCodes) {
    tmp.write("dir/file.bin", "abc");
    std::string dir = tmp / "dir";
    dos::Handle h = dos::noHandle;
    // A missing last component is fileNotFound, while a missing folder on the way to it is
    // pathNotFound. A folder given where a file is wanted is accessDenied.
    EXPECT_EQ(dos::open(tmp / "dir/missing.bin", dos::Access::read, h), dos::fileNotFound);
    EXPECT_EQ(h, dos::noHandle);
    EXPECT_EQ(dos::open(tmp / "nodir/file.bin", dos::Access::read, h), dos::pathNotFound);
    EXPECT_EQ(dos::create(tmp / "nodir/new.bin", h), dos::pathNotFound);
    EXPECT_EQ(dos::open(dir, dos::Access::read, h), dos::accessDenied);
    EXPECT_EQ(dos::create(dir, h), dos::accessDenied);
    EXPECT_EQ(dos::remove(tmp / "dir/missing.bin"), dos::fileNotFound);
    EXPECT_EQ(dos::remove(dir), dos::accessDenied);
    EXPECT_EQ(dos::changeDirectory(tmp / "nodir"), dos::pathNotFound);
    std::vector<dos::DirEntry> list;
    EXPECT_EQ(dos::findFiles(tmp / "nodir", "*.*", 0, list), dos::pathNotFound);

    // A name with a NUL in it must not reach the file before the NUL.
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length; as a plain C string, the second part would end
    // at its leading NUL and add nothing.
    std::string cut = tmp / "dir/file.bin"s + "\0.txt"s;
    EXPECT_NE(dos::open(cut, dos::Access::read, h), dos::ok);
    EXPECT_NE(dos::create(cut, h), dos::ok);
    EXPECT_NE(dos::remove(cut), dos::ok);
    EXPECT_NE(dos::rename(tmp / "dir/file.bin", cut), dos::ok);
    EXPECT_FALSE(dos::fileExists(cut));
    EXPECT_EQ(tmp.readText("dir/file.bin"), "abc");

    size_t got = 0;
    char buf[8];
    // No open returned this number, so it must be refused like noHandle.
    EXPECT_EQ(dos::read(12345, buf, 1, got), dos::invalidHandle);
    EXPECT_EQ(dos::write(dos::noHandle, buf, 1), dos::invalidHandle);
    ASSERT_EQ(dos::open(tmp / "dir/file.bin", dos::Access::read, h), dos::ok);
    // The file holds three bytes; readExact treats a short read as an error, where read would
    // return what there is.
    EXPECT_EQ(dos::readExact(h, buf, 4), dos::readPastEnd);
    EXPECT_EQ(dos::seek(h, -10, dos::Origin::start), dos::seekError);

    // A read at an offset leaves the position where it was.
    ASSERT_EQ(dos::seek(h, 1, dos::Origin::start), dos::ok);
    // The position is 1, yet this reads offset 2 and gets 'c'. The plain read after it still gets
    // 'b' from offset 1.
    ASSERT_EQ(dos::readExactAt(h, 2, buf, 1), dos::ok);
    EXPECT_EQ(buf[0], 'c');
    ASSERT_EQ(dos::readExact(h, buf, 1), dos::ok);
    EXPECT_EQ(buf[0], 'b');
    // One byte is left from offset 2 on, and two are asked for.
    EXPECT_EQ(dos::readExactAt(h, 2, buf, 2), dos::readPastEnd);
    EXPECT_EQ(dos::readExactAt(h, -1, buf, 1), dos::seekError);
    EXPECT_EQ(dos::close(h), dos::ok);
    // Nothing is opened between the two closes, so the number cannot have been given out again and
    // the second one must fail.
    EXPECT_EQ(dos::close(h), dos::invalidHandle);
}

// Nothing that is not a regular file is opened, and nothing waits: a FIFO
// with no writer would block a plain open for ever.
TEST_F(Dos, OnlyRegularFilesAreOpened) {
    ASSERT_TRUE(pc::testing::makeFifo(tmp / "pipe"));
    fs::create_directory(tmp.path() / "folder");
    std::vector<std::string> devices = {tmp / "pipe"};
    // A host may lack some of these devices, so those that exist are added to the FIFO, which is
    // tested in any case.
    for (const char* d : {"/dev/full", "/dev/null", "/dev/zero"})
        if (fs::exists(d)) devices.push_back(d);
    for (const std::string& name : devices) {
        // Starts as neither a real handle nor noHandle, so the check below proves that a failed
        // open sets it.
        dos::Handle h = 99;
        EXPECT_EQ(dos::open(name, dos::Access::read, h), dos::notRegularFile) << name;
        EXPECT_EQ(h, dos::noHandle) << name;
        EXPECT_EQ(dos::open(name, dos::Access::readWrite, h), dos::notRegularFile) << name;
        EXPECT_EQ(dos::create(name, h), dos::notRegularFile) << name;
        dos::ReplaceFile r;
        EXPECT_EQ(r.begin(name), dos::notRegularFile) << name;
    }
    dos::Handle h;
    // A folder is not a regular file either, but it keeps the DOS answer accessDenied.
    EXPECT_EQ(dos::open(tmp / "folder", dos::Access::read, h), dos::accessDenied);
    // The refused create and begin calls must have neither replaced the FIFO nor left a temporary
    // file beside it.
    EXPECT_TRUE(fs::is_fifo(tmp.path() / "pipe"));
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"folder", "pipe"}));
}

TEST_F(Dos, ReadWriteSeekAndSize) {
    std::string name = tmp / "data.bin";
    ASSERT_EQ(writeFile(name, "0123456789"), dos::ok);
    dos::Handle h;
    ASSERT_EQ(dos::open(name, dos::Access::readWrite, h), dos::ok);
    int64_t pos = -1, size = -1;
    ASSERT_EQ(dos::size(h, size), dos::ok);
    EXPECT_EQ(size, 10);
    // Three back from the end of ten bytes is 7. Writing two bytes there replaces '7' and '8' and
    // moves the position to 9, which leaves 0123456AB9.
    ASSERT_EQ(dos::seek(h, -3, dos::Origin::end, &pos), dos::ok);
    EXPECT_EQ(pos, 7);
    ASSERT_EQ(dos::write(h, "AB", 2), dos::ok);
    ASSERT_EQ(dos::tell(h, pos), dos::ok);
    EXPECT_EQ(pos, 9);
    ASSERT_EQ(dos::seek(h, 2, dos::Origin::start), dos::ok);
    char buf[3] = {};
    ASSERT_EQ(dos::readExact(h, buf, 3), dos::ok);
    EXPECT_EQ(std::string(buf, 3), "234");
    size_t got = 99;
    ASSERT_EQ(dos::seek(h, 0, dos::Origin::end), dos::ok);
    // Reading at the end of the file succeeds with a count of zero; 99 beforehand shows that the
    // count is really set.
    EXPECT_EQ(dos::read(h, buf, 3, got), dos::ok);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(dos::close(h), dos::ok);
    EXPECT_EQ(readAll(name), "0123456AB9");
}

TEST_F(Dos, NamesAreFoundWhateverTheirCase) {
    std::string real = tmp.write("Data/Sub/FILE.Mix", "payload");
    // Folders and file names are both matched case-blind, and backslashes separate components just
    // as slashes do, even mixed in one path.
    for (std::string name :
         {"data/sub/file.mix", "DATA/SUB/FILE.MIX", "Data\\Sub\\file.MIX", "data\\SUB/File.mix"}) {
        std::string full = tmp / name;
        EXPECT_EQ(readAll(full), "payload") << name;
        // The path comes back in the spelling found on the disk, not the one asked for.
        EXPECT_EQ(dos::hostPath(full), real) << name;
        EXPECT_TRUE(dos::fileExists(full)) << name;
    }
    EXPECT_TRUE(dos::isDirectory(tmp / "DATA\\sub"));
    // Components after a missing one keep their spelling.
    EXPECT_EQ(dos::hostPath(tmp / "data/none/FILE.MIX"),
              (tmp.path() / "Data/none/FILE.MIX").string());

    // Creating by another spelling rewrites the file that is there.
    ASSERT_EQ(writeFile(tmp / "DATA/SUB/file.mix", "new"), dos::ok);
    // The file keeps its old name, and no second one appears in the caller's spelling.
    EXPECT_EQ(namesIn(tmp.path() / "Data/Sub"), std::vector<std::string>{"FILE.Mix"});
    EXPECT_EQ(tmp.readText("Data/Sub/FILE.Mix"), "new");
}

// Two names that differ only in case can both exist on the host. The exact spelling is taken
// first, and the case-blind search serves names such as A.txt that match neither exactly.
TEST_F(Dos, ExactSpellingWinsOverCaseBlindMatch) {
    tmp.write("a.txt", "lower");
    tmp.write("A.TXT", "upper");
    EXPECT_EQ(readAll(tmp / "A.TXT"), "upper");
    EXPECT_EQ(readAll(tmp / "a.txt"), "lower");
    EXPECT_EQ(readAll(tmp / "A.txt"), "upper");  // several matches: the first in byte order
}

TEST_F(Dos, ReadOnlyAttributeIsWritePermission) {
    std::string name = tmp.write("file.dat", "keep");
    uint8_t a = 0;
    ASSERT_EQ(dos::getAttributes(name, a), dos::ok);
    // An ordinary writable file reports the archive attribute although nothing has set it.
    EXPECT_EQ(a, dos::attrArchive);

    ASSERT_EQ(dos::setAttributes(name, dos::attrReadOnly), dos::ok);
    // Write permission is taken from owner, group and others alike.
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::all &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
    ASSERT_EQ(dos::getAttributes(tmp / "FILE.DAT", a), dos::ok);
    // Archive is still reported although only attrReadOnly was set, so it does not come from the
    // value passed in.
    EXPECT_EQ(a, dos::attrArchive | dos::attrReadOnly);
    dos::Handle h;
    EXPECT_EQ(dos::open(name, dos::Access::readWrite, h), dos::accessDenied);
    EXPECT_EQ(dos::create(name, h), dos::accessDenied);
    // On a POSIX host, deleting depends on the folder's permission and not on the file's, so the
    // attribute itself has to be checked to get this refusal. The same holds for replacing the
    // file by rename, as ReplaceFile does.
    EXPECT_EQ(dos::remove(name), dos::accessDenied);
    dos::ReplaceFile replace;
    EXPECT_EQ(replace.begin(name), dos::accessDenied);
    EXPECT_EQ(readAll(name), "keep");

    ASSERT_EQ(dos::setAttributes(name, 0), dos::ok);
    ASSERT_EQ(dos::getAttributes(name, a), dos::ok);
    // Setting 0 gives the write permission back, which the readWrite open below confirms.
    EXPECT_EQ(a, dos::attrArchive);
    ASSERT_EQ(dos::open(name, dos::Access::readWrite, h), dos::ok);
    dos::close(h);

    fs::create_directory(tmp.path() / "sub");
    tmp.write(".hidden", "");
    ASSERT_EQ(dos::getAttributes(tmp / "SUB", a), dos::ok);
    // A folder reports the directory attribute alone, without archive.
    EXPECT_EQ(a, dos::attrDirectory);
    ASSERT_EQ(dos::getAttributes(tmp / ".hidden", a), dos::ok);
    EXPECT_TRUE(a & dos::attrHidden);
    EXPECT_EQ(dos::getAttributes(tmp / "missing", a), dos::fileNotFound);
}

TEST_F(Dos, RenameNeverOverwrites) {
    std::string a = tmp.write("a.txt", "A");
    tmp.write("b.txt", "B");
    fs::create_directory(tmp.path() / "Sub");
    // B.TXT meets the existing b.txt case-blind. The host's own rename would see a free name here,
    // and would silently replace a file of the very same name.
    EXPECT_EQ(dos::rename(a, tmp / "B.TXT"), dos::accessDenied);
    EXPECT_EQ(tmp.readText("b.txt"), "B");
    EXPECT_EQ(dos::rename(tmp / "missing", tmp / "c.txt"), dos::fileNotFound);
    // A change of case only, and a move into another folder by any spelling.
    ASSERT_EQ(dos::rename(a, tmp / "A.TXT"), dos::ok);
    // The new name matches the source itself case-blind, and that must not count as a name already
    // taken.
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"A.TXT", "Sub", "b.txt"}));
    // The source and the folder are found in any case, while the new file name keeps the spelling
    // given.
    ASSERT_EQ(dos::rename(tmp / "a.txt", tmp / "sub\\Moved.txt"), dos::ok);
    EXPECT_EQ(tmp.readText("Sub/Moved.txt"), "A");
}

TEST_F(Dos, ReplaceFileCommitsOrLeavesTheDestination) {
    std::string dest = tmp.write("out/ARCHIVE.MIX", "old");
    // Distinctive permissions, so that the check after the commit can tell that the new file took
    // them over.
    fs::permissions(dest, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    {
        dos::ReplaceFile r;
        ASSERT_EQ(r.begin(tmp / "out/archive.mix"), dos::ok);
        // A rename is confined to one file system, so the temporary file has to be in the
        // destination's own folder.
        EXPECT_EQ(dos::directoryOf(r.temporaryName()), (tmp.path() / "out").string());
        ASSERT_EQ(r.write("new ", 4), dos::ok);
        ASSERT_EQ(r.write("data", 4), dos::ok);
        // Until the commit, readers of the destination still see the old content.
        EXPECT_EQ(tmp.readText("out/ARCHIVE.MIX"), "old");
        ASSERT_EQ(r.commit(), dos::ok);
    }
    EXPECT_EQ(tmp.readText("out/ARCHIVE.MIX"), "new data");
    // The commit keeps the name on the disk although begin was given another spelling, and the
    // temporary file is gone.
    EXPECT_EQ(namesIn(tmp.path() / "out"), std::vector<std::string>{"ARCHIVE.MIX"});
    EXPECT_EQ(fs::status(dest).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    {
        dos::ReplaceFile r;
        ASSERT_EQ(r.begin(dest, "BRAXEL"), dos::ok);
        const std::string base = dos::baseName(r.temporaryName());
        // The name is the prefix, six more characters and the extension: 6 + 6 + 4 = 16.
        EXPECT_EQ(base.size(), 16u) << base;
        EXPECT_EQ(base.substr(0, 6), "BRAXEL");
        EXPECT_EQ(base.substr(12), ".tmp");
        // Leaving the block without a commit must remove the temporary file and keep the
        // destination as the last commit left it.
        ASSERT_EQ(r.write("abandoned", 9), dos::ok);
    }  // never committed
    EXPECT_EQ(tmp.readText("out/ARCHIVE.MIX"), "new data");
    EXPECT_EQ(namesIn(tmp.path() / "out"), std::vector<std::string>{"ARCHIVE.MIX"});

    dos::ReplaceFile fresh;
    ASSERT_EQ(fresh.begin(tmp / "out/new.ini"), dos::ok);
    ASSERT_EQ(fresh.write("x", 1), dos::ok);
    ASSERT_EQ(fresh.commit(), dos::ok);
    EXPECT_EQ(tmp.readText("out/new.ini"), "x");
    // The first commit finished the replacement, so there is nothing left to commit a second time.
    EXPECT_EQ(fresh.commit(), dos::fileNotOpen);

    dos::ReplaceFile nowhere;
    EXPECT_EQ(nowhere.begin(tmp / "nodir/x.ini"), dos::pathNotFound);
    // After a failed begin no temporary file is open, so a write has nowhere to go.
    EXPECT_EQ(nowhere.write("x", 1), dos::fileNotOpen);
}

TEST_F(Dos, InjectedFaultsLeaveTheDestinationWhole) {
    std::string dest = tmp.write("scen.ini", "original");
    // The faults strike at three stages: creating the temporary file, writing to it a second time,
    // and renaming it over the destination. Each time the call's own code must come back.
    const struct {
        const char* what;
        void (*arm)();
        int code;
    } cases[] = {
        {"second write", [] { dos::testing::failWrite(2, dos::diskWriteError); },
         dos::diskWriteError},
        {"create", [] { dos::testing::failCreate(1, dos::writeProtected); }, dos::writeProtected},
        {"rename", [] { dos::testing::failRename(1, dos::accessDenied); }, dos::accessDenied},
    };
    for (const auto& c : cases) {
        c.arm();
        int err = dos::ok;
        {
            // The block ends before the folder is listed, because the destructor is what removes
            // the temporary file after a failure.
            dos::ReplaceFile r;
            err = r.begin(dest);
            // The first error skips the remaining steps, so err holds the code of the call that
            // failed.
            if (!err) err = r.write("partial ", 8);
            if (!err) err = r.write("rewrite", 7);
            if (!err) err = r.commit();
        }
        EXPECT_EQ(err, c.code) << c.what;
        EXPECT_EQ(tmp.readText("scen.ini"), "original") << c.what;
        EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"scen.ini"}) << c.what;
    }
    // Each fault fires once.
    dos::ReplaceFile r;
    // The rename fault of the last case has already fired, so this replacement must go through
    // without clearing anything.
    ASSERT_EQ(r.begin(dest), dos::ok);
    ASSERT_EQ(r.write("fine", 4), dos::ok);
    ASSERT_EQ(r.commit(), dos::ok);
    EXPECT_EQ(tmp.readText("scen.ini"), "fine");
}

TEST_F(Dos, InjectedFaultsOnPlainCalls) {
    std::string name = tmp.write("f.bin", "");
    dos::Handle h;
    // The first argument counts calls: 1 strikes the next open, and 2 lets one call pass first.
    dos::testing::failOpen(1, dos::tooManyOpenFiles);
    EXPECT_EQ(dos::open(name, dos::Access::read, h), dos::tooManyOpenFiles);
    // The create on the next line is the first and succeeds; the one for g.bin further down is the
    // second and fails.
    dos::testing::failCreate(2, dos::diskWriteError);
    ASSERT_EQ(dos::create(name, h), dos::ok);
    // The failing write is a short one: half of it reaches the file.
    dos::testing::failWrite(1, dos::diskWriteError);
    EXPECT_EQ(dos::write(h, "abcdef", 6), dos::diskWriteError);
    dos::close(h);
    // Half of the six bytes is three.
    EXPECT_EQ(tmp.readText("f.bin"), "abc");
    EXPECT_EQ(dos::create(tmp / "g.bin", h), dos::diskWriteError);
    // An injected create failure must strike before the file comes into being.
    EXPECT_FALSE(fs::exists(tmp.path() / "g.bin"));
    dos::testing::failRename(1, dos::notSameDevice);
    // A failed rename leaves the file under its old name.
    EXPECT_EQ(dos::rename(name, tmp / "h.bin"), dos::notSameDevice);
    EXPECT_TRUE(fs::exists(name));
    dos::testing::failWrite(1, dos::diskWriteError);
    // Disarms the write fault set just before, so writeFile must succeed.
    dos::testing::clearFaults();
    ASSERT_EQ(writeFile(name, "whole"), dos::ok);
}

TEST_F(Dos, FindFilesFiltersAndMatchesLikeDos) {
    tmp.write("dir/FILE1.MIX", "12345");
    tmp.write("dir/file2.mix", "");
    tmp.write("dir/readme.txt", "");
    tmp.write("dir/NOEXT", "");
    tmp.write("dir/.hidden", "");
    tmp.write("dir/Sub.d/inner", "");
    fs::create_directory(tmp.path() / "dir/.git");
    // Ordinary files are listed whatever the include value, and attrDirectory adds folders and the
    // parent entry. The dot names stay out, as no case asks for hidden ones. "*.*" also takes
    // NOEXT, which has no dot, and "*." takes only names without an extension, so Sub.d is missing
    // there.
    const struct {
        const char* pattern;
        uint8_t include;
        std::vector<std::string> names;
    } cases[] = {
        {"*.MIX", dos::attrArchive, {"FILE1.MIX", "file2.mix"}},
        {"*.mix", dos::attrDirectory, {"FILE1.MIX", "file2.mix"}},
        {"*.*", dos::attrArchive, {"FILE1.MIX", "NOEXT", "file2.mix", "readme.txt"}},
        {"*.*", 0, {"FILE1.MIX", "NOEXT", "file2.mix", "readme.txt"}},
        {"*.*",
         dos::attrDirectory,
         {"..", "FILE1.MIX", "NOEXT", "Sub.d", "file2.mix", "readme.txt"}},
        {"FILE?.MIX", 0, {"FILE1.MIX", "file2.mix"}},
        {"noext.*", 0, {"NOEXT"}},
        {"*.", dos::attrDirectory, {"NOEXT"}},
        {"*.D", dos::attrDirectory, {"Sub.d"}},
        {"R*", 0, {"readme.txt"}},
        {"*.BAK", dos::attrDirectory, {}},
    };
    for (const auto& c : cases) {
        std::vector<dos::DirEntry> list;
        ASSERT_EQ(dos::findFiles(tmp / "DIR", c.pattern, c.include, list), dos::ok) << c.pattern;
        std::vector<std::string> names;
        for (auto& e : list) names.push_back(e.name);
        // The order counts too: names come sorted by byte, so capitals stand before small letters
        // and ".." before both.
        EXPECT_EQ(names, c.names) << c.pattern << " include " << int(c.include);
    }
    std::vector<dos::DirEntry> list;
    ASSERT_EQ(dos::findFiles(tmp / "dir", "*.*", dos::attrDirectory, list), dos::ok);
    // Must hold before the list is indexed: 0 is "..", 1 is FILE1.MIX with its five bytes, and 3
    // is Sub.d.
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].attributes, dos::attrDirectory);
    EXPECT_EQ(list[1].size, 5u);
    EXPECT_EQ(list[1].attributes, dos::attrArchive);
    EXPECT_EQ(list[3].attributes, dos::attrDirectory);

    // The root has no parent entry.
    ASSERT_EQ(dos::findFiles("/", "*.*", dos::attrDirectory, list), dos::ok);
    for (auto& e : list) EXPECT_NE(e.name, "..");
}

TEST_F(Dos, CurrentDirectoryFollowsChanges) {
    // The current directory belongs to the whole process, so it is kept here and restored before
    // the test ends.
    std::string before;
    ASSERT_EQ(dos::currentDirectory(before), dos::ok);
    fs::create_directories(tmp.path() / "Work/Here");
    ASSERT_EQ(dos::changeDirectory(tmp / "work\\HERE"), dos::ok);
    std::string now;
    ASSERT_EQ(dos::currentDirectory(now), dos::ok);
    // The temporary folder may be reached through a symbolic link, so the comparison uses the
    // resolved path.
    EXPECT_EQ(fs::path(now), fs::canonical(tmp.path() / "Work/Here"));
    ASSERT_EQ(writeFile("local.txt", "here"), dos::ok);
    std::vector<dos::DirEntry> list;
    // An empty folder name means the current directory.
    ASSERT_EQ(dos::findFiles("", "*.TXT", 0, list), dos::ok);
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(dos::changeDirectory(before), dos::ok);
    EXPECT_EQ(tmp.readText("Work/Here/local.txt"), "here");
}

TEST_F(Dos, FreeSpaceOfTheFileSystemHoldingAPath) {
    uint64_t dirFree = 0, fileFree = 0;
    ASSERT_EQ(dos::freeSpace(tmp.path().string(), dirFree), dos::ok);
    // Neither the file nor its folders exist, so the answer has to come from the part of the path
    // that does.
    ASSERT_EQ(dos::freeSpace(tmp / "not/yet/there.mix", fileFree), dos::ok);
    EXPECT_GT(dirFree, 0u);
    EXPECT_GT(fileFree, 0u);
}

TEST_F(Dos, CdromFoldersFromTheSettings) {
    fs::create_directories(tmp.path() / "cd/data");
    // Shares its first letters with the disc folder, so a match on plain text instead of whole
    // components would take cdx for part of cd.
    fs::create_directories(tmp.path() / "cdx");
    fs::create_directories(tmp.path() / "disk");
    auto saved = pc::config().cdromFolders;
    // The first folder does not exist and must not keep the second from being recognised.
    pc::mutableConfig().cdromFolders = {tmp / "nothing", tmp / "cd"};
    EXPECT_TRUE(dos::isCdrom(tmp / "cd"));
    // The file does not exist, and the folders differ in case, yet the path still lies on the
    // disc.
    EXPECT_TRUE(dos::isCdrom(tmp / "CD/DATA/GAME.MIX"));
    EXPECT_FALSE(dos::isCdrom(tmp / "cdx/GAME.MIX"));
    EXPECT_FALSE(dos::isCdrom(tmp / "disk"));
    pc::mutableConfig().cdromFolders = saved;
    EXPECT_FALSE(dos::isCdrom(tmp / "cd"));  // a temporary folder is no disc
}

TEST_F(Dos, CdromFoldersAreWriteProtected) {
    std::string onCd = tmp.write("cd/GAME.MIX", "disc");
    tmp.write("disk/x", "");
    auto saved = pc::config().cdromFolders;
    pc::mutableConfig().cdromFolders = {tmp / "cd"};
    uint8_t a = 0;
    ASSERT_EQ(dos::getAttributes(onCd, a), dos::ok);
    // Nothing was changed on the file itself; the read-only attribute follows from the folder it
    // is in.
    EXPECT_TRUE(a & dos::attrReadOnly);
    dos::Handle h;
    EXPECT_EQ(dos::open(onCd, dos::Access::readWrite, h), dos::writeProtected);
    EXPECT_EQ(dos::create(onCd, h), dos::writeProtected);
    EXPECT_EQ(dos::create(tmp / "cd/NEW.MIX", h), dos::writeProtected);
    EXPECT_EQ(dos::remove(onCd), dos::writeProtected);
    EXPECT_EQ(dos::rename(onCd, tmp / "cd/OTHER.MIX"), dos::writeProtected);
    // The source is on a writable folder, so this refusal comes from the destination alone.
    EXPECT_EQ(dos::rename(tmp / "disk/x", tmp / "cd/x"), dos::writeProtected);
    dos::ReplaceFile r;
    EXPECT_EQ(r.begin(onCd), dos::writeProtected);
    ASSERT_EQ(dos::open(onCd, dos::Access::read, h), dos::ok);
    dos::close(h);
    // Starts at 1, so that the zero for a disc is seen to be set by the call.
    uint64_t room = 1;
    ASSERT_EQ(dos::freeSpace(tmp / "cd", room), dos::ok);
    EXPECT_EQ(room, 0u);
    ASSERT_EQ(dos::freeSpace(tmp / "disk", room), dos::ok);
    EXPECT_GT(room, 0u);
    pc::mutableConfig().cdromFolders = saved;
    // None of the refused calls may have removed, renamed or added a file.
    EXPECT_EQ(namesIn(tmp.path() / "cd"), std::vector<std::string>{"GAME.MIX"});
}

TEST_F(Dos, MakeDirectoryAnswersAsDosMkdir) {
    tmp.write("Games/file.dat", "");
    auto saved = pc::config().cdromFolders;
    pc::mutableConfig().cdromFolders = {tmp / "cd"};
    fs::create_directory(tmp.path() / "cd");
    // The cases run in order and build on each other: the first makes "new", and the third and
    // fourth then find it taken. The name with a NUL is given its length of 8, as the string would
    // otherwise end after "bad".
    const struct {
        std::string name;
        int code;
        const char* made;  // path below tmp that must then be a directory
    } cases[] = {
        {tmp / "new", dos::ok, "new"},
        {tmp / "GAMES\\Maps\\", dos::ok, "Games/Maps"},  // found case-blind, keeps its spelling
        {tmp / "new", dos::accessDenied, nullptr},
        {tmp / "NEW", dos::accessDenied, nullptr},             // taken, whatever the case
        {tmp / "games/FILE.DAT", dos::accessDenied, nullptr},  // taken by a file
        {tmp / "missing/sub", dos::pathNotFound, nullptr},
        {tmp / "games/file.dat/sub", dos::pathNotFound, nullptr},
        {tmp / "cd/sub", dos::writeProtected, nullptr},
        {std::string("bad\0name", 8), dos::pathNotFound, nullptr},
        {"/", dos::accessDenied, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos::makeDirectory(c.name), c.code) << c.name;
        if (c.made) {
            EXPECT_TRUE(fs::is_directory(tmp.path() / c.made)) << c.name;
        }
    }
    pc::mutableConfig().cdromFolders = saved;
    // Two folders were made and no others, so the refused calls left nothing behind.
    EXPECT_EQ(namesIn(tmp.path()), (std::vector<std::string>{"Games", "cd", "new"}));
    EXPECT_EQ(namesIn(tmp.path() / "Games"), (std::vector<std::string>{"Maps", "file.dat"}));
    EXPECT_TRUE(namesIn(tmp.path() / "cd").empty());

    // A folder that may not be written (a privileged process may write anyway).
    fs::create_directory(tmp.path() / "locked");
    // Reading and entering stay allowed, so a refusal can come only from the missing write
    // permission.
    fs::permissions(tmp.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    const int code = dos::makeDirectory(tmp / "locked/sub");
    EXPECT_TRUE(code == dos::accessDenied || (code == dos::ok && ::geteuid() == 0)) << code;
    // Gives write permission back, without which an ordinary user could not delete entries inside.
    fs::permissions(tmp.path() / "locked", fs::perms::owner_all);
}

TEST_F(Dos, EndingTheProgramRemovesUnfinishedTemporaryFiles) {
    std::string dest = tmp.write("archive.mix", "old");
    // The block runs in a child process, and the parent then looks at the same folder. Status 3 is
    // reached only if begin and write both succeeded, so an early failure cannot pass as a clean
    // end.
    EXPECT_EXIT(
        {
            auto* r = new dos::ReplaceFile;  // never destroyed: the program ends first
            if (r->begin(dest) == dos::ok && r->write("half", 4) == dos::ok) pc::exitProgram(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(namesIn(tmp.path()), std::vector<std::string>{"archive.mix"});
    EXPECT_EQ(tmp.readText("archive.mix"), "old");
}

TEST(DosPaths, SplitAndJoin) {
    // Either slash separates, and the last one decides. A separator that is itself the root stays
    // in the folder part, and a path ending in one has an empty base name.
    const struct {
        const char* path;
        const char* dir;
        const char* base;
    } cases[] = {
        {"a/b/c.txt", "a/b", "c.txt"},      {"c.txt", "", "c.txt"}, {"/c.txt", "/", "c.txt"},
        {"A:\\X\\Y.MIX", "A:\\X", "Y.MIX"}, {"dir/", "dir", ""},    {"\\top", "\\", "top"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos::directoryOf(c.path), c.dir) << c.path;
        EXPECT_EQ(dos::baseName(c.path), c.base) << c.path;
    }
    // A slash is added only where the folder does not already end in a separator of either kind;
    // an empty folder adds none, since "/b" would mean the root.
    EXPECT_EQ(dos::joinPath("a", "b"), "a/b");
    EXPECT_EQ(dos::joinPath("a/", "b"), "a/b");
    EXPECT_EQ(dos::joinPath("a\\", "b"), "a\\b");
    EXPECT_EQ(dos::joinPath("", "b"), "b");
}

TEST(DosPaths, ProgramDirectoryHoldsTheRunningProgram) {
    // The configured folder is resolved first, so that a symbolic link in its path does not make
    // the two differ.
    EXPECT_EQ(fs::path(dos::programDirectory()), fs::canonical(PC_IO_TEST_DIR));
}
