/*
 * Runs the helpers for temporary folders, child processes and the environment against the real
 * system, with programs such as /bin/sh, python3 and dd. The process tests hand runProcess a
 * program, its arguments and sometimes ProcessOptions, then check the exit code, the captured
 * text, the times and the memory it returns. The folder tests copy the path out of the TempDir, so
 * that they can still look for the folder after the destructor has run. Two tests alter state of
 * the whole process, its environment and its current folder, and undo that themselves.
 */
#include "pc/testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;
using pc::testing::ProcessOptions;
using pc::testing::runProcess;
using pc::testing::TempDir;

TEST(TempDir, IsFreshAndRemovedWithReadOnlyContents) {
    std::string kept;
    {
        TempDir dir("pc_testing");
        kept = dir.path();
        ASSERT_TRUE(fs::is_directory(kept));
        EXPECT_TRUE(fs::is_empty(kept));
        fs::create_directories(dir / "sub");
        std::ofstream(dir / "sub/file") << "x";
        // Deleting an entry needs write permission on the folder holding it, so for an ordinary
        // user a plain recursive delete would fail on sub. The destructor has to get past that.
        fs::permissions(dir / "sub/file", fs::perms::owner_read, fs::perm_options::replace);
        fs::permissions(dir / "sub", fs::perms::owner_read | fs::perms::owner_exec,
                        fs::perm_options::replace);
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TempDir, CanBeMadeInsideAGivenFolder) {
    TempDir outer("pc_testing");
    std::string inner;
    {
        TempDir dir("nested", outer.path());
        inner = dir.path();
        EXPECT_EQ(fs::path(inner).parent_path(), fs::path(outer.path()));
        // rfind with position 0 can match only at the start, so this is a starts-with test: 0
        // means the name begins with "nested_".
        EXPECT_EQ(fs::path(inner).filename().string().rfind("nested_", 0), 0u);
        EXPECT_TRUE(fs::is_directory(inner));
    }
    EXPECT_FALSE(fs::exists(inner));
    // A missing parent folder is an error and is not created on the way. Exceptions derived from
    // std::runtime_error, such as filesystem_error, match as well.
    EXPECT_THROW(TempDir("nested", outer / "missing"), std::runtime_error);
}

TEST(TempDir, LongPrefixesAreCut) {
    // Common Linux file systems allow 255 bytes in a name, so with all 400 characters the folder
    // could not be made.
    TempDir dir(std::string(400, 'p'));
    EXPECT_TRUE(fs::is_directory(dir.path()));
    EXPECT_LE(fs::path(dir.path()).filename().string().size(), 255u);
}

TEST(TempDir, MovedFromLeavesNothingBehindTwice) {
    TempDir a("pc_testing");
    const std::string path = a.path();
    TempDir b(std::move(a));
    EXPECT_EQ(b.path(), path);
    // The empty path marks a as owning nothing, which leaves b alone to remove the folder when
    // both are destroyed.
    EXPECT_TRUE(a.path().empty());
}

TEST(RunProcess, ExitCodeOutputAndErrorAreSeparate) {
    const auto r = runProcess("/bin/sh", {"-c", "echo out; echo err >&2; exit 7"});
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(r.out, "out\n");
    EXPECT_EQ(r.err, "err\n");
}

TEST(RunProcess, ErrorCanJoinTheOutputInTheOrderWritten) {
    ProcessOptions options;
    // The order between the streams survives only if both feed one channel; two separately read
    // pipes would not tell which line came first.
    options.errorToOutput = true;
    const auto r = runProcess("/bin/sh", {"-c", "echo one; echo two >&2; echo three"}, options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "one\ntwo\nthree\n");
    EXPECT_EQ(r.err, "");
}

TEST(RunProcess, ArgumentsReachTheChildUnchangedWithoutAShell) {
    // A shell would expand $HOME and strip the quotes. echo joins its arguments with single
    // spaces, so the output shows them as they arrived.
    const auto r = runProcess("/bin/echo", {"a b", "$HOME", "'q'"});
    EXPECT_EQ(r.out, "a b $HOME 'q'\n");
}

TEST(RunProcess, FolderEnvironmentAndInput) {
    TempDir dir("pc_testing");
    ProcessOptions options;
    options.workingDirectory = dir.path();
    options.environment = {{"PC_TEST_VALUE", "42"}};
    // "${HOME-unset}" prints the word only if HOME does not exist. A HOME that was merely emptied
    // would print a blank line and fail the test.
    options.unset = {"HOME"};
    options.input = "typed line\n";
    const auto r = runProcess(
        "/bin/sh", {"-c", "pwd; echo \"$PC_TEST_VALUE\"; echo \"${HOME-unset}\"; cat"}, options);
    EXPECT_EQ(r.exitCode, 0);
    // The expected folder is canonical in case the temporary path runs through a symbolic link.
    // cat returns only at end of input, so finishing at all shows that the child's input gets
    // closed.
    EXPECT_EQ(r.out, fs::canonical(dir.path()).string() + "\n42\nunset\ntyped line\n");
}

TEST(RunProcess, ANameGivenTwiceTakesItsLastValue) {
    ProcessOptions options;
    options.environment = {{"PC_TEST_VALUE", "first"}, {"PC_TEST_VALUE", "last"}};
    EXPECT_EQ(runProcess("/bin/sh", {"-c", "echo \"$PC_TEST_VALUE\""}, options).out, "last\n");
}

TEST(RunProcess, PeakMemoryCanBeWatchedWhileTheChildRuns) {
    ProcessOptions options;
    options.measurePeakMemory = true;
    const auto big = runProcess(
        "/usr/bin/python3",
        {"-c",
         "import time\nb = bytearray(64 << 20)\nfor i in range(0, len(b), 4096): b[i] = 1\n"
         "time.sleep(0.05)"},
        options);
    ASSERT_EQ(big.exitCode, 0) << big.err;
    // 64 << 20 bytes are 65536 KB. Writing one byte in each 4096 makes the pages resident, and the
    // interpreter's own memory takes the peak above that.
    EXPECT_GT(big.peakMemoryKb, 64 * 1024);
    EXPECT_LT(runProcess("/bin/sh", {"-c", "sleep 0.05"}, options).peakMemoryKb, 16 * 1024);
}

// A child that ends at once is measured too, from its own pages alone:
// the parent's peak (64 MB here) must not show through.
TEST(RunProcess, AShortRunsPeakMemoryIsTheChildsOwn) {
    std::vector<char> ballast(64 << 20);
    for (size_t i = 0; i < ballast.size(); i += 4096) ballast[i] = 1;
    ProcessOptions options;
    options.measurePeakMemory = true;
    const auto quick = runProcess("/bin/true", {}, options);
    ASSERT_EQ(quick.exitCode, 0);
    EXPECT_GT(quick.peakMemoryKb, 0);
    EXPECT_LT(quick.peakMemoryKb, 8 * 1024);
    // Using the ballast after the run, through a volatile, keeps the compiler from dropping the
    // vector and its writes as unused.
    volatile char keep = ballast[4096];
    (void)keep;
    // The last pages taken just before the end count as well.
    const auto dd =
        runProcess("dd", {"if=/dev/zero", "of=/dev/null", "bs=64M", "count=1"}, options);
    ASSERT_EQ(dd.exitCode, 0) << dd.err;
    // With bs=64M and count=1, dd fills one 65536 KB buffer in its only read and then ends, so a
    // peak sampled too early would miss it.
    EXPECT_GT(dd.peakMemoryKb, 64 * 1024);
    // measurePeakMemory stays on for this run and the next, so input, output, program lookup and
    // the -1 for a missing program are checked while measuring.
    options.input = "seen";
    const auto cat = runProcess("cat", {}, options);
    EXPECT_EQ(cat.out, "seen") << "standard streams and the search path as without tracing";
    EXPECT_EQ(runProcess("/nonexistent/program", {}, options).exitCode, -1);
}

TEST(RunProcess, CpuTimeIsTheChildsOwn) {
    const auto busy = runProcess("/usr/bin/python3", {"-c",
                                                      "import time\nt = time.process_time()\n"
                                                      "while time.process_time() - t < 0.2: pass"});
    ASSERT_EQ(busy.exitCode, 0) << busy.err;
    EXPECT_GE(busy.cpuSeconds, 0.2);
    // Sleeping takes wall time but hardly any CPU time. A running total over all children would
    // still contain the 0.2 s of the busy child and fail here.
    EXPECT_LT(runProcess("/bin/sh", {"-c", "sleep 0.2"}).cpuSeconds, 0.1);
}

TEST(RunProcess, SignalsAndMissingProgramsAreReported) {
    // $$ is the shell's own process number, so the shell kills itself. Death by signal n is
    // reported as 128 + n, here 137, while -1 lies outside the 0 to 255 of real exit codes.
    EXPECT_EQ(runProcess("/bin/sh", {"-c", "kill -9 $$"}).exitCode, 128 + 9);
    EXPECT_EQ(runProcess("/nonexistent/program", {}).exitCode, -1);
}

TEST(RunProcess, ReportsTheChildsWallTimeAndPeakMemory) {
    const auto idle = runProcess("/bin/sh", {"-c", "sleep 0.2"});
    EXPECT_GE(idle.seconds, 0.2);
    // 64 MB written page by page is resident, whatever the allocator does.
    const auto big =
        runProcess("/usr/bin/python3",
                   {"-c", "b = bytearray(64 << 20)\nfor i in range(0, len(b), 4096): b[i] = 1"});
    ASSERT_EQ(big.exitCode, 0) << big.err;
    EXPECT_GT(big.peakMemoryKb, 64 * 1024);
    // This runs after the big child on purpose of the check: a maximum kept over all children so
    // far would still be above 65536 KB.
    EXPECT_LT(runProcess("/bin/true", {}).peakMemoryKb, 64 * 1024);
}

TEST(Environment, ChangesReachThisProcessAndItsChildren) {
    pc::testing::setEnvironment("PC_TEST_OWN", "a value");
    ASSERT_NE(std::getenv("PC_TEST_OWN"), nullptr);
    EXPECT_STREQ(std::getenv("PC_TEST_OWN"), "a value");
    // The child gets no options here, so the value can only reach it by inheritance from this
    // process.
    EXPECT_EQ(runProcess("/bin/sh", {"-c", "echo \"$PC_TEST_OWN\""}).out, "a value\n");
    pc::testing::unsetEnvironment("PC_TEST_OWN");
    EXPECT_EQ(std::getenv("PC_TEST_OWN"), nullptr);
    EXPECT_EQ(runProcess("/bin/sh", {"-c", "echo \"${PC_TEST_OWN-unset}\""}).out, "unset\n");
}

TEST(RunProcess, RelativeProgramsAreFoundFromTheParentsFolder) {
    TempDir dir("pc_testing");
    const fs::path previous = fs::current_path();
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "elsewhere");
    // The temporary stream closes at the end of this statement. Linux refuses to execute a file
    // that is still open for writing, so the script must be closed before it runs.
    std::ofstream(dir / "bin/tool") << "#!/bin/sh\necho tool in \"$(pwd)\"\n";
    fs::permissions(dir / "bin/tool", fs::perms::owner_all);
    fs::current_path(dir.path());
    ProcessOptions options;
    options.workingDirectory = "elsewhere";
    // Both relative paths count from the parent's current folder. Looked up after the change of
    // folder, the program would be elsewhere/bin/tool, which does not exist.
    const auto r = runProcess("bin/tool", {}, options);
    fs::current_path(previous);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "tool in " + fs::canonical(dir / "elsewhere").string() + "\n");
}

TEST(RunProcess, AMissingWorkingFolderStartsNothing) {
    TempDir dir("pc_testing");
    ProcessOptions options;
    options.workingDirectory = dir / "missing";
    // /bin/true would exit with 0, so -1 shows that the program was not run in some other folder
    // instead.
    EXPECT_EQ(runProcess("/bin/true", {}, options).exitCode, -1);
}
