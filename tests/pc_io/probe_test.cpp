// The layer as a program meets it: environment, script file, standard
// streams and exit codes, through a small program run as a child.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/folder.h"
#include "tests/support/run.h"

using test_support::Folder;
using test_support::RunResult;

namespace {

// Runs the probe in dir with the given environment and standard input.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

RunResult runProbe(const Folder& dir, const std::string& env, const std::string& args,
                   const std::string& input = "") {
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir.path().string();
    options.input = input;
    // Only the settings given count: none come from the environment of the test.
    options.unset = {"DISPLAY",  "WAYLAND_DISPLAY", "PC_VIDEO", "PC_INPUT", "PC_SNAPSHOTS",
                     "PC_SCALE", "PC_VESA",         "PC_CDROM", "PC_MOUSE", "SDL_VIDEODRIVER"};
    for (const std::string& setting : words(env)) {
        const size_t equals = setting.find('=');
        options.environment.emplace_back(
            setting.substr(0, equals),
            equals == std::string::npos ? "" : setting.substr(equals + 1));
    }
    return test_support::RunProgram(PC_IO_PROBE, words(args), options);
}

}  // namespace

TEST(Probe, ExhaustedScriptEndsWith124) {
    Folder dir;
    dir.write("in.txt", "key a\nmouse 3 4\n");
    auto r = runProbe(dir, "PC_INPUT=in.txt", "key mouse key");
    EXPECT_EQ(r.exitCode, 124);
    EXPECT_EQ(r.out, "key 1E61\nmouse 3 4 0\n");
    EXPECT_NE(r.err.find("input script exhausted\n"), std::string::npos) << r.err;
}

TEST(Probe, SnapshotsGoIntoTheirFolderWhenTheProgramWaits) {
    Folder dir;
    dir.write("in.txt", "key a\nsnap first\nkey b\n");
    auto r = runProbe(dir, "PC_INPUT=in.txt PC_SNAPSHOTS=shots/run1", "key key key");
    EXPECT_EQ(r.exitCode, 124);
    EXPECT_EQ(r.out, "key 1E61\nkey 3062\n");
    for (const char* name :
         {"first.png", "first.txt", "first.attr", "exhausted.png", "exhausted.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "shots/run1" / name)) << name;
    EXPECT_EQ(r.err, "input script exhausted\n");
}

TEST(Probe, PollingProgramEndsAfterTheScript) {
    Folder dir;
    dir.write("in.txt", "wait 500\nkey Esc\n");
    auto r = runProbe(dir, "PC_INPUT=in.txt PC_VIDEO=headless", "poll poll");
    EXPECT_EQ(r.exitCode, 124);
    ASSERT_EQ(r.out.rfind("key 011B at ", 0), 0u) << r.out;
    EXPECT_GE(std::stoi(r.out.substr(12)), 500);
}

TEST(Probe, HeadlessWithoutScriptHasNoInput) {
    Folder dir;
    auto r = runProbe(dir, "PC_VIDEO=headless", "ms key");
    EXPECT_EQ(r.exitCode, 124);
    EXPECT_EQ(r.out.rfind("ms ", 0), 0u);
}

TEST(Probe, TextPhaseReadsStandardInputWithoutScript) {
    Folder dir;
    auto r = runProbe(dir, "PC_VIDEO=headless", "line any any line any", "hello world\r\n\nx\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "line [hello world]\nany 1C0D\nany 2D78\nline end\nany 0000\ndone\n");
}

TEST(Probe, TextPhaseReadsTheScript) {
    Folder dir;
    dir.write("in.txt", "type my filx\nkey Backspace\ntype e.ini\nkey Enter\nkey Esc\n");
    auto r = runProbe(dir, "PC_INPUT=in.txt", "line any", "ignored\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "my file.ini\nline [my file.ini]\nany 011B\ndone\n");
}

TEST(Probe, BadLinesAreReportedAndSkipped) {
    Folder dir;
    dir.write("in.txt", "key a\nkey Nokey\nkey b\n");
    auto r = runProbe(dir, "PC_INPUT=in.txt", "key key");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "key 1E61\nkey 3062\ndone\n");
    EXPECT_NE(r.err.find("in.txt:2:"), std::string::npos) << r.err;
}

TEST(Probe, UnreadableScriptIsAnError) {
    Folder dir;
    dir.write("folder/x", "");
    for (const char* name : {"missing.txt", "folder"}) {
        auto r = runProbe(dir, std::string("PC_INPUT=") + name, "key");
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_EQ(r.err, std::string("cannot read input script ") + name + "\n");
    }
}

TEST(Probe, SettingsFromTheEnvironment) {
    const struct {
        const char* env;
        const char* line;
    } cases[] = {
        {"", "headless 1 scale 0 vesa 1 64,64,1024 cdrom 0 mouse 1"},
        {"PC_VESA=4,64,512 PC_SCALE=3", "headless 1 scale 3 vesa 1 4,64,512 cdrom 0 mouse 1"},
        {"PC_VESA=off PC_MOUSE=off", "headless 1 scale 0 vesa 0 64,64,1024 cdrom 0 mouse 0"},
        {"PC_VESA=64,64 PC_SCALE=x2", "headless 1 scale 0 vesa 1 64,64,1024 cdrom 0 mouse 1"},
        {"PC_SCALE=9999999", "headless 1 scale 8 vesa 1 64,64,1024 cdrom 0 mouse 1"},
        {"PC_VESA=4096,64,1024",
         "headless 1 scale 0 vesa 1 64,64,1024 cdrom 0 mouse 1"},  // out of range
        {"PC_VESA=Off", "headless 1 scale 0 vesa 0 64,64,1024 cdrom 0 mouse 1"},
        {"PC_CDROM=/a::/b: PC_MOUSE=on", "headless 1 scale 0 vesa 1 64,64,1024 cdrom 2 mouse 1"},
        // A display alone does not make a window when a script drives the program.
        {"DISPLAY=:99 PC_INPUT=in.txt", "headless 1 scale 0 vesa 1 64,64,1024 cdrom 0 mouse 1"},
        {"DISPLAY=:99 PC_VIDEO=headless", "headless 1 scale 0 vesa 1 64,64,1024 cdrom 0 mouse 1"},
    };
    for (const auto& c : cases) {
        Folder dir;
        dir.write("in.txt", "");
        auto r = runProbe(dir, c.env, "config");
        EXPECT_EQ(r.exitCode, 0) << c.env;
        EXPECT_EQ(r.out, std::string(c.line) + "\ndone\n") << c.env;
    }
}

// Where no display answers, a window chosen by default gives way to running
// headless; one asked for (even while a script drives) ends the program. The
// window, and so the display, is tried only when the program first waits
// for input or sets a mode: a program that never does has nothing to say.
TEST(Probe, NoDisplayAnswering) {
    const struct {
        const char* env;
        int code;
        const char* out;
        const char* err;
    } cases[] = {
#ifdef PC_WITH_SDL  // without SDL there is no window to give way
        {"DISPLAY=:12345", 124, "", "; running headless\ninput script exhausted\n"},
#endif
        {"PC_VIDEO=sdl DISPLAY=:12345", 1, "", "cannot open a window: "},
        {"PC_VIDEO=sdl PC_INPUT=in.txt", 1, "", "cannot open a window: "},
    };
    for (const auto& c : cases) {
        Folder dir;
        dir.write("in.txt", "key a\n");
        EXPECT_EQ(runProbe(dir, c.env, "config").out.substr(0, 10), "headless 0") << c.env;
        auto r = runProbe(dir, c.env, "key");
        EXPECT_EQ(r.exitCode, c.code) << c.env;
        EXPECT_EQ(r.out, c.out) << c.env;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.env << ": " << r.err;
        EXPECT_EQ(r.err.rfind("cannot open a window: ", 0), 0u) << c.env << ": " << r.err;
    }
}

TEST(Probe, RetracesMoveVirtualTime) {
    Folder dir;
    dir.write("in.txt", "");
    auto r = runProbe(dir, "PC_INPUT=in.txt", "retraces 140 ms");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "ms 2001\ndone\n");  // reading the clock costs a millisecond
}
