// The dynamic loader's own account (LD_DEBUG=files names every object a
// process loads, by its start-up or by dlopen) of what the programs load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/folder.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;
using test_support::Folder;

const std::string bin = TOOLSET_BIN_DIR;

struct Loaded {
    int exitCode = -1;
    std::string err;  // the loader's account comes on standard error
    bool has(const std::string& name) const { return err.find(name) != std::string::npos; }
};

Loaded runTraced(const std::string& program, const std::vector<std::string>& args,
                 const Folder& dir, std::vector<std::pair<std::string, std::string>> env = {}) {
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir.path().string();
    options.environment = {{"LD_DEBUG", "files"}, {"PC_VIDEO", "headless"}};
    options.environment.insert(options.environment.end(), env.begin(), env.end());
    options.unset = {"WAYLAND_DISPLAY", "PC_INPUT"};
    const auto r = test_support::RunProgram(program, args, options);
    return {r.exitCode, r.err};
}

Folder samples() {
    Folder dir("loading");
    for (const char* name : {"sample.mix", "valley.ini", "valley.bin", "rover.shp", "TEMPERAT.PAL"})
        fs::copy_file(fs::path(bin) / "samples" / name, dir.path() / name);
    dir.write("escape.txt", "key Esc\n");
    dir.write("quit.txt", "key q\n");
    return dir;
}

TEST(Loading, HeadlessRunsAndTheCommandLineFormsLoadNoWindowLibrary) {
    const Folder dir = samples();
    const std::string braxel = bin + "/braxel", talvenor = bin + "/talvenor";
    struct Run {
        std::string program;
        std::vector<std::string> args;
        std::string script;
        bool ends = true;  // with 0; the usage screens are not checked
    } runs[] = {
        {braxel, {"sample.mix"}, "escape.txt"},
        {braxel, {"--list", "sample.mix"}, ""},
        {braxel, {"-h"}, ""},
        {talvenor, {"valley"}, "quit.txt"},
        {bin + "/orvantis", {"rover.shp", "frame"}, ""},
        {bin + "/northak", {}, "", false},
        {bin + "/vimbrel", {}, "", false},
        {bin + "/tessarin", {}, "", false},
        {bin + "/caldrow", {}, "", false},
    };
    for (const Run& run : runs) {
        std::vector<std::pair<std::string, std::string>> env;
        if (!run.script.empty()) env.emplace_back("PC_INPUT", run.script);
        // A display that is there changes nothing while a script drives the program.
        env.emplace_back("DISPLAY", ":12345");
        const Loaded loaded = runTraced(run.program, run.args, dir, env);
        const std::string what =
            fs::path(run.program).filename().string() + " " + (run.args.empty() ? "" : run.args[0]);
        if (run.ends) {
            EXPECT_EQ(loaded.exitCode, 0) << what << ":\n" << loaded.err;
        }
        EXPECT_FALSE(loaded.has("libSDL2")) << what << ":\n" << loaded.err;
        EXPECT_FALSE(loaded.has("pc_window")) << what;
        EXPECT_EQ(loaded.err.find("cannot open a window"), std::string::npos) << what;
    }
}

// What ldd lists: the libraries the programs that load any need at their
// start (the converters are wholly static, or need no more than these).
TEST(Loading, NoProgramNeedsTheWindowLibraryToStart) {
    const Folder dir("loading_needed");
    for (const char* program :
         {"braxel", "talvenor", "orvantis", "tessarin", "caldrow", "vimbrel", "northak"}) {
        pc::testing::ProcessOptions options;
        options.environment = {{"LD_TRACE_LOADED_OBJECTS", "1"}, {"PC_VIDEO", "headless"}};
        options.workingDirectory = dir.path().string();
        const auto listed = test_support::RunProgram(bin + "/" + program, {}, options);
        EXPECT_EQ(listed.out.find("libSDL2"), std::string::npos) << program << ":\n" << listed.out;
        EXPECT_EQ(listed.out.find("libX11"), std::string::npos) << program;
    }
}

#ifdef PC_WITH_SDL
// The same account shows SDL once a window is asked for: the check above
// would see it.
TEST(Loading, AWindowLoadsTheBackEndFromBesideTheProgram) {
    const Folder dir = samples();
    const Loaded loaded = runTraced(bin + "/braxel", {"sample.mix"}, dir,
                                    {{"PC_VIDEO", "sdl"}, {"DISPLAY", ":12345"}});
    EXPECT_EQ(loaded.exitCode, 1);
    EXPECT_TRUE(loaded.has("file=" + bin + "/pc_window.so")) << loaded.err;
    EXPECT_TRUE(loaded.has("libSDL2")) << loaded.err;
    EXPECT_NE(loaded.err.find("cannot open a window: "), std::string::npos) << loaded.err;
}
#endif

// A program without the back-end beside it is as one whose display does not
// answer: a window asked for ends it with 1, a window chosen by default
// gives way to running headless.
TEST(Loading, AMissingBackEndIsADisplayThatDoesNotAnswer) {
    const Folder dir("loading_alone");
    fs::copy_file(bin + "/pc_testscreen", dir.path() / "pc_testscreen");
    dir.write("script.txt", "key a\n");
    const std::string program = (dir.path() / "pc_testscreen").string();
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir.path().string();
    options.environment = {{"PC_VIDEO", "sdl"}, {"DISPLAY", ":0"}, {"PC_SNAPSHOTS", dir.path()}};
    options.unset = {"PC_INPUT", "WAYLAND_DISPLAY"};
    const auto asked = test_support::RunProgram(program, {}, options);
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_EQ(asked.err.rfind("cannot open a window: cannot load the window back-end", 0), 0u)
        << asked.err;

    options.environment = {{"PC_VIDEO", ""}, {"DISPLAY", ":0"}, {"PC_SNAPSHOTS", dir.path()}};
    const auto chosen = test_support::RunProgram(program, {}, options);
    EXPECT_EQ(chosen.exitCode, 124) << chosen.err;
    EXPECT_NE(chosen.err.find("; running headless\ninput script exhausted"), std::string::npos)
        << chosen.err;
}

}  // namespace
