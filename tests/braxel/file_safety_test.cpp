// The archive manager never loses or damages a file: not by names that lead
// to the archive itself, not by other runs at the same time, not when it is
// killed in the middle of a rewrite, and not by special files.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "mixwrite.h"
#include "pc/dos.h"
#include "program_runner.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

Bytes pattern(size_t n, uint8_t seed) {
    Bytes v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 13 + (i >> 9));
    return v;
}

// Names in a folder other than those given.
std::vector<std::string> othersIn(const std::string& dir, const std::vector<std::string>& known) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) out.push_back(name);
    }
    return out;
}

class FileSafety : public ::testing::Test {
protected:
    // Entries 1 to 3 in body order.
    Bytes archiveOf(const Bytes& a, const Bytes& b, const Bytes& c) const {
        return mixwrite::buildMix({{1, a}, {2, b}, {3, c}});
    }
    Sandbox box;
};

TEST_F(FileSafety, NoNameOfTheArchiveIsTakenForAnInputOrOutput) {
    const Bytes archive = archiveOf(pattern(100, 1), pattern(20, 2), pattern(5, 3));
    box.writeFile(box.work("s.mix"), archive);
    fs::create_directory(box.work("sub"));
    fs::create_symlink("s.mix", box.work("link.mix"));
    fs::create_hard_link(box.work("s.mix"), box.work("hard.mix"));
    for (const std::string& name :
         {std::string("./s.mix"), std::string(".//s.mix"), std::string("sub/../s.mix"),
          std::string("../work/s.mix"), std::string("S.MIX"), std::string("link.mix"),
          std::string("hard.mix"), box.work("s.mix")}) {
        for (const char* op : {"-e", "-r"}) {
            const RunResult r = box.run({"s.mix", op, "i1", name});
            EXPECT_EQ(r.exitCode, 1) << op << " " << name;
            EXPECT_EQ(r.lines().back(), "Invalid File name !") << op << " " << name;
            EXPECT_EQ(box.readFile(box.work("s.mix")), archive) << op << " " << name;
        }
    }
    EXPECT_TRUE(fs::is_symlink(box.work("link.mix")));

    // Nor are the program's own files, by a link or in another case.
    fs::create_symlink(box.programDir() + "/BRAXEL.DAT", box.work("data.lnk"));
    for (const std::string& name : {box.programDir() + "/BRAXEL.INI",
                                    box.programDir() + "/braxel.ini", std::string("data.lnk")}) {
        const std::string file =
            box.programDir() + (name.ends_with(".lnk") ? "/BRAXEL.DAT" : "/BRAXEL.INI");
        const Bytes before = box.readFile(file);
        const RunResult r = box.run({"s.mix", "-e", "i1", name});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.lines().back(), "Invalid File name !") << name;
        EXPECT_EQ(box.readFile(file), before) << name;
    }
}

// Whatever lies where a temporary file might go is never touched: the
// temporary file always has a new name of its own.
TEST_F(FileSafety, FilesNamedLikeTheOldTemporaryFileAreLeftAlone) {
    box.writeFile(box.work("s.mix"), archiveOf(pattern(100, 1), pattern(20, 2), pattern(5, 3)));
    box.writeFile(box.work("precious"), pattern(7, 9));
    fs::create_symlink("precious", box.work("BRAXEL$$.tmp"));
    box.writeFile(box.work("in.bin"), pattern(33, 4));
    for (const char* entry : {"i2", "i3"}) {  // another size, then the same size
        const RunResult r = box.run({"s.mix", "-r", entry, "in.bin"});
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    EXPECT_EQ(box.readFile(box.work("s.mix")),
              archiveOf(pattern(100, 1), pattern(33, 4), pattern(33, 4)));
    EXPECT_EQ(box.readFile(box.work("precious")), pattern(7, 9));
    EXPECT_TRUE(fs::is_symlink(box.work("BRAXEL$$.tmp")));
    EXPECT_FALSE(fs::is_symlink(box.work("s.mix")));
    EXPECT_TRUE(othersIn(box.workDir(), {"s.mix", "precious", "BRAXEL$$.tmp", "in.bin"}).empty());
}

TEST_F(FileSafety, AnArchiveReachedByALinkIsReplacedAndTheLinkStays) {
    fs::create_directory(box.work("data"));
    box.writeFile(box.work("data/real.mix"), archiveOf(pattern(10, 1), pattern(20, 2), {}));
    fs::create_symlink("data/real.mix", box.work("game.mix"));
    box.writeFile(box.work("in.bin"), pattern(50, 5));
    const RunResult r = box.run({"game", "-r", "i2", "in.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(box.work("game.mix")));
    EXPECT_EQ(box.readFile(box.work("data/real.mix")),
              archiveOf(pattern(10, 1), pattern(50, 5), {}));
}

TEST_F(FileSafety, NamesOfAnyValidLengthWork) {
    const std::string longArchive = std::string(251, 'a') + ".mix";
    const std::string longOutput(255, 'o');
    box.writeFile(box.work(longArchive), archiveOf(pattern(10, 1), pattern(20, 2), {}));
    box.writeFile(box.work("in.bin"), pattern(40, 6));
    RunResult r = box.run({longArchive, "-r", "i1", "in.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    r = box.run({longArchive, "-e", "i1", longOutput});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(box.readFile(box.work(longOutput)), pattern(40, 6));
}

TEST_F(FileSafety, ChangesThatCannotBeMadeSaySo) {
    const Bytes archive = archiveOf(pattern(10, 1), pattern(20, 2), {});
    box.writeFile(box.work("ro.mix"), archive);
    fs::permissions(box.work("ro.mix"), fs::perms::owner_read | fs::perms::group_read);
    box.writeFile(box.work("in.bin"), pattern(40, 6));
    RunResult r = box.run({"ro", "-r", "i1", "in.bin"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines().back(), "Mix file is read-only : " + box.work("ro.mix"));
    EXPECT_EQ(box.readFile(box.work("ro.mix")), archive);

    // An archive just below the 2 GB the format can hold (a file with a hole:
    // nothing of it is ever read).
    const uint32_t huge = 0x7FFFFFF0;
    Bytes head = mixwrite::rawMix(2, huge + 10, {{1, 0, huge}, {2, int32_t(huge), 10}}, {});
    box.writeFile(box.work("big.mix"), head);
    fs::resize_file(box.work("big.mix"), head.size() + huge + 10);
    r = box.run({"big", "-r", "i2", "in.bin"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lines().back(),
              "Mix file too large : " + std::to_string(head.size() + uint64_t(huge) + 40) +
                  " bytes needed, the limit is 2 GB");
    EXPECT_EQ(fs::file_size(box.work("big.mix")), head.size() + huge + 10);
}

// Special files are refused at once, with their name: nothing waits for a
// writer that never comes.
TEST_F(FileSafety, FifosAreRefusedAtOnce) {
    box.writeFile(box.work("s.mix"), archiveOf(pattern(10, 1), pattern(20, 2), {}));
    ASSERT_TRUE(pc::testing::makeFifo(box.work("pipe.mix")));
    ASSERT_TRUE(pc::testing::makeFifo(box.work("pipe.bin")));
    struct Case {
        Lines args;
        Lines tail;
    };
    std::vector<Case> cases = {
        {{"pipe", "-e", "i1", "x"},
         {"Error Opening file: " + box.work("pipe.mix"), "Not a regular file", ""}},
        {{"s", "-r", "i1", "pipe.bin"},
         {"Replacing file...", "Error opening file : pipe.bin", "  Not a regular file"}},
    };
    // The program's own configuration too.
    fs::remove(box.programDir() + "/BRAXEL.INI");
    ASSERT_TRUE(pc::testing::makeFifo(box.programDir() + "/BRAXEL.INI"));
    cases.push_back({{}, {"Error Loading INI file !", "Not a regular file", ""}});
    for (const Case& c : cases) {
        auto child = box.start(c.args);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        while (child->running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::string what = c.args.empty() ? "BRAXEL.INI" : c.args[0];
        EXPECT_FALSE(child->running()) << what << " still waits after a second";
        const auto r = child->wait();
        EXPECT_EQ(r.exitCode, 1) << what;
        const RunResult lines{r.exitCode, r.out, r.err};
        const Lines all = lines.lines();
        EXPECT_EQ(Lines(all.end() - long(std::min(all.size(), c.tail.size())), all.end()), c.tail)
            << what;
    }
}

// Replaces run at the same time, on one archive and on two archives of one
// folder: each waits for the other and works on its result.
TEST_F(FileSafety, ConcurrentReplacesAllTakeEffect) {
    const size_t big = 1 << 20;
    box.writeFile(box.work("one.mix"), archiveOf(pattern(big, 1), pattern(big, 2), pattern(7, 3)));
    box.writeFile(box.work("two.mix"), archiveOf(pattern(big, 4), pattern(9, 5), pattern(big, 6)));
    for (int i = 1; i <= 3; ++i)
        box.writeFile(box.work("in" + std::to_string(i)), pattern(big / 2 + size_t(i), uint8_t(i)));
    std::vector<std::unique_ptr<pc::testing::ChildProcess>> runs;
    for (int i = 1; i <= 3; ++i) {
        const std::string spec = "i" + std::to_string(i), input = "in" + std::to_string(i);
        runs.push_back(box.start({"one", "-r", spec, input}));
        runs.push_back(box.start({"two", "-r", spec, input}));
    }
    for (auto& run : runs) {
        const auto r = run->wait();
        EXPECT_EQ(r.exitCode, 0) << r.out;
    }
    Bytes in[4];
    for (int i = 1; i <= 3; ++i) in[i] = box.readFile(box.work("in" + std::to_string(i)));
    EXPECT_EQ(box.readFile(box.work("one.mix")), archiveOf(in[1], in[2], in[3]));
    EXPECT_EQ(box.readFile(box.work("two.mix")), archiveOf(in[1], in[2], in[3]));
    EXPECT_TRUE(othersIn(box.workDir(), {"one.mix", "two.mix", "in1", "in2", "in3"}).empty());
}

// An archive built over one that another run is rewriting waits for that
// run to put its file in place, and then replaces it: the built archive is
// the one that stays.
TEST_F(FileSafety, AnArchiveBuiltDuringARewriteIsNotLost) {
    const Bytes old = archiveOf(pattern(50, 1), pattern(60, 2), pattern(70, 3));
    const Bytes rewritten = archiveOf(pattern(55, 4), pattern(60, 2), pattern(70, 3));
    const Bytes built = archiveOf(pattern(9, 5), pattern(8, 6), pattern(7, 7));
    box.writeFile(box.work("game.mix"), built);
    ASSERT_EQ(box.run({"--extract-all", "game", "src"}).exitCode, 0);
    box.writeFile(box.work("game.mix"), old);

    // The other run: the archive locked, its new file not yet in place.
    pc::dos::Handle held = pc::dos::noHandle;
    ASSERT_EQ(pc::dos::open(box.work("game.mix"), pc::dos::Access::read, held), 0);
    ASSERT_EQ(pc::dos::lock(held, false), 0);
    auto create = box.start({"--create", "game", "src", "--force"});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(create->running());
    EXPECT_EQ(box.readFile(box.work("game.mix")), old);
    box.writeFile(box.work("next.mix"), rewritten);
    fs::rename(box.work("next.mix"), box.work("game.mix"));
    pc::dos::close(held);

    const auto r = create->wait();
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Mix file in use by another program, waiting...\n");
    EXPECT_EQ(box.readFile(box.work("game.mix")), built);
    EXPECT_TRUE(othersIn(box.workDir(), {"game.mix", "src"}).empty());
}

// Killed at any moment of a rewrite, the archive is the whole old one or the
// whole new one; a signal that can be caught leaves no temporary file.
TEST_F(FileSafety, AKilledRewriteLeavesTheOldOrTheNewArchive) {
    const Bytes a = pattern(2 << 20, 1), b = pattern(4 << 20, 2), c = pattern(2 << 20, 3);
    const Bytes input = pattern((3 << 20) + 77, 4);
    const Bytes before = archiveOf(a, b, c), after = archiveOf(a, input, c);
    box.writeFile(box.work("in.bin"), input);
    const std::string archive = box.work("game.mix");

    box.writeFile(archive, before);
    auto timed = box.start({"game", "-r", "i2", "in.bin"});
    const auto full = timed->wait();
    ASSERT_EQ(full.exitCode, 0) << full.out;
    ASSERT_EQ(box.readFile(archive), after);

    std::mt19937 random(13);
    std::uniform_real_distribution<double> moment(0, full.seconds * 1.2);
    const int signals[] = {SIGKILL, SIGTERM, SIGINT, SIGHUP};
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 16; ++round) {
        const int sig = signals[round % 4];
        box.writeFile(archive, before);
        auto child = box.start({"game", "-r", "i2", "in.bin"});
        const double at = moment(random);
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        child->signal(sig);
        child->wait();
        const Bytes now = box.readFile(archive);
        const bool old = now == before, fresh = now == after;
        EXPECT_TRUE(old || fresh) << "signal " << sig << " after " << at << " s";
        sawOld += old;
        sawNew += fresh;
        const auto left = othersIn(box.workDir(), {"game.mix", "in.bin"});
        if (sig != SIGKILL) {
            EXPECT_TRUE(left.empty()) << "signal " << sig << ": " << left[0];
        }
        for (const auto& name : left) fs::remove(box.work(name));
    }
    EXPECT_GT(sawOld + sawNew, 0);
}

// A file size limit that the rewrite runs into (SIGXFSZ) ends it as the
// signal does, without its temporary file and with the archive as it was.
TEST_F(FileSafety, AFileSizeLimitLeavesTheArchiveAndNoTemporaryFile) {
    const Bytes before = archiveOf(pattern(1 << 20, 1), pattern(1 << 20, 2), pattern(7, 3));
    box.writeFile(box.work("game.mix"), before);
    box.writeFile(box.work("in.bin"), pattern(3 << 20, 4));
    pc::testing::ProcessOptions options;
    options.workingDirectory = box.workDir();
    options.environment = {{"PC_VIDEO", "headless"}};
    // 2048 blocks of 512 bytes: less than the new archive.
    const auto r =
        pc::testing::runProcess("sh",
                                {"-c", "ulimit -f 2048; exec \"$0\" \"$@\"",
                                 box.programDir() + "/braxel", "game", "-r", "i2", "in.bin"},
                                options);
    EXPECT_EQ(r.exitCode, 128 + SIGXFSZ) << r.out << r.err;
    EXPECT_EQ(box.readFile(box.work("game.mix")), before);
    EXPECT_TRUE(othersIn(box.workDir(), {"game.mix", "in.bin"}).empty());
}

}  // namespace
