/*
 * Installs the finished build into a temporary prefix with CMake and uses it from a separate work
 * folder. It first checks the layout: programs and their data in lib/toolset, links to the
 * programs in bin. Then it starts three programs through those links on copied samples, and judges
 * them by exit code, output and the files they leave in the work folder.
 */
#include <gtest/gtest.h>

#include "support.h"

namespace {

TEST(Install, ProgramsRunFromAnyFolderThroughTheirLinks) {
    test_support::Folder prefix("toolset_prefix"), work("toolset_work");
    const auto installed = pc::testing::runProcess(
        TOOLSET_CMAKE, {"--install", TOOLSET_BUILD_DIR, "--prefix", prefix.path()});
    ASSERT_EQ(installed.exitCode, 0) << installed.out << installed.err;

    const fs::path lib = fs::path(prefix.path()) / "lib" / "toolset";
    const fs::path bin = fs::path(prefix.path()) / "bin";
    for (const char* file : {"BRAXEL.INI", "BRAXEL.DAT", "talvenor.pal", "talvenor.fon"})
        EXPECT_TRUE(fs::is_regular_file(lib / file)) << file;
    for (const std::string& program : programNames) {
        const fs::path link = bin / program;
        ASSERT_TRUE(fs::is_symlink(link)) << program;
        EXPECT_TRUE(fs::read_symlink(link).is_relative()) << "the prefix can move: " << program;
        // Both sides are resolved fully, so the check still holds when the temporary folder is
        // itself reached through a link.
        EXPECT_EQ(fs::canonical(link), fs::canonical(lib / program));
        EXPECT_EQ(RunIn(work.path(), link.string(), {"--help"}).exitCode, 0) << program;
    }

    // Each program finds the files it reads beside it from a folder without them.
    CopySamples(work.path(),
                {"sample.mix", "valley.ini", "valley.bin", "rover.shp", "TEMPERAT.PAL"});
    const auto braxel =
        RunIn(work.path(), (bin / "braxel").string(), {"sample.mix"}, "snap archive\nkey Esc\n");
    EXPECT_EQ(braxel.exitCode, 0) << braxel.out << braxel.err;
    EXPECT_EQ(braxel.out.find("Warning"), std::string::npos) << braxel.out;
    const std::string screen = ReadText(fs::path(work.path()) / "archive.txt");
    // substr(77) keeps everything from column 77 on, so the first screen row has to be exactly 80
    // characters long and end in DAT.
    EXPECT_EQ(screen.substr(0, screen.find('\n')).substr(77), "DAT")
        << "the sample archive is known from BRAXEL.DAT";

    const auto talvenor =
        RunIn(work.path(), (bin / "talvenor").string(), {"valley"}, "snap map\nkey q\n");
    EXPECT_EQ(talvenor.exitCode, 0) << talvenor.out << talvenor.err;
    // The snapshot lands here because RunIn names the work folder as the snapshot folder.
    EXPECT_TRUE(fs::exists(fs::path(work.path()) / "map.png"));

    const auto orvantis =
        RunIn(work.path(), (bin / "orvantis").string(), {"rover.shp", "tank.png"});
    EXPECT_EQ(orvantis.exitCode, 0) << orvantis.out;
    EXPECT_TRUE(fs::exists(fs::path(work.path()) / "tank000.png"));

#ifdef PC_WITH_SDL
    // The window back-end lies beside the installed programs: a window asked
    // for where no display answers fails in SDL, not for want of the module.
    pc::testing::ProcessOptions window;
    window.workingDirectory = work.path();
    window.environment = {{"PC_VIDEO", "sdl"}, {"DISPLAY", ":12345"}};
    // WAYLAND_DISPLAY has to go as well, or SDL could open a real window on a Wayland desktop
    // despite the false DISPLAY.
    window.unset = {"PC_INPUT", "WAYLAND_DISPLAY"};
    EXPECT_TRUE(fs::is_regular_file(lib / "pc_window.so"));
    // RunIn would set the headless video mode, so this run goes through RunProgram with its own
    // environment.
    const auto shown = test_support::RunProgram((bin / "braxel").string(), {"sample.mix"}, window);
    EXPECT_EQ(shown.exitCode, 1);
    EXPECT_NE(shown.err.find("cannot open a window: "), std::string::npos) << shown.err;
    EXPECT_EQ(shown.err.find("back-end"), std::string::npos) << shown.err;
#endif
}

}  // namespace
