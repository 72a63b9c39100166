// Drives the test screen with input scripts and checks what it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pc/testing.h"
#include "tests/support/folder.h"
#include "tests/support/png.h"
#include "tests/support/run.h"

namespace {

namespace fs = std::filesystem;

using test_support::Folder;
using test_support::IndexedPng;
using test_support::RunResult;

std::string readFile(const fs::path& path) { return test_support::ReadText(path); }

// A closing newline gives no extra entry, so a text snapshot of 25 rows counts as 25 lines.
std::vector<std::string> lines(const fs::path& path) {
    std::istringstream in(readFile(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Runs the test screen headless in dir with the script and extra settings.
RunResult runTestScreen(const fs::path& dir, const std::string& script,
                        const std::string& settings = "") {
    // The temporary stream closes at the end of this statement, so the script is fully on disk
    // before the child starts.
    std::ofstream(dir / "script.txt") << script;
    pc::testing::ProcessOptions options;
    options.workingDirectory = dir.string();
    options.environment = {
        {"PC_VIDEO", "headless"}, {"PC_INPUT", "script.txt"}, {"PC_SNAPSHOTS", dir.string()}};
    // Settings are split at white space, so a value cannot contain a space. NAME= and a bare NAME
    // both give an empty value.
    std::istringstream words(settings);
    for (std::string setting; words >> setting;) {
        const size_t equals = setting.find('=');
        const std::string name = setting.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : setting.substr(equals + 1);
        auto& env = options.environment;
        // Looking the name up first keeps PC_VIDEO=sdl, for example, from becoming a second entry
        // beside the headless default.
        auto same = std::find_if(env.begin(), env.end(),
                                 [&](const auto& entry) { return entry.first == name; });
        if (same != env.end()) same->second = value;  // a setting given replaces the default
        else env.emplace_back(name, value);
    }
    return test_support::RunProgram(TOOLSET_BIN_DIR "/pc_testscreen", {}, options);
}

// Each snap comes before the key that leaves the screen, and its word becomes the base name of the
// snapshot files. The last key answers the kit screen's wait; without it the run would end as an
// exhausted script instead of with 0.
const char* fullScript =
    "# every screen once\n"
    "snap text0\n"
    "key a\n"
    "snap text1\n"
    "\n"
    "key Space\n"
    "snap vga\n"
    "key F5\n"
    "snap vesa\n"
    "key Enter\n"
    "snap kit\n"
    "key x\n";

// The expected values follow from the drawing code in testscreen.cpp, so a change to a position,
// colour or formula there needs the matching change here.
TEST(TestScreen, ShowsEveryScreenAsScripted) {
    Folder dir;
    const RunResult run = runTestScreen(dir.path(), fullScript);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "PC layer test screen\n");

    const auto text0 = lines(dir.path() / "text0.txt");
    ASSERT_EQ(text0.size(), 25u);
    EXPECT_EQ(text0[0].substr(0, 22), "  PC layer test screen");
    // Each frame character takes three bytes in UTF-8, so nine bytes are the first three cells.
    EXPECT_EQ(text0[2].substr(0, 9), "\u2554\u2550\u2550");  // double frame, as UTF-8
    // No key has been read when the first screen is drawn, so the code is still zero.
    EXPECT_NE(text0[18].find("Last key: 0000"), std::string::npos);
    const auto attrs = lines(dir.path() / "text0.attr");
    ASSERT_EQ(attrs.size(), 25u);
    std::string titleAttrs;
    // The .attr file has two hex digits per cell, so a full row is 160 characters.
    for (int i = 0; i < 80; ++i) titleAttrs += "70";
    EXPECT_EQ(attrs[0], titleAttrs);
    // Colour box a starts at column 3 + 4 * a. Box 0 is thus at character 6, and its attribute is
    // 0 << 4 | 15 = 0F.
    EXPECT_EQ(attrs[6].substr(6, 2), "0F");  // black background, white letters
    // Box 12 starts at column 51, which is character 102. This row uses the plain colour number as
    // its attribute, hence 0C.
    EXPECT_EQ(attrs[7].substr(6 + 4 * 2 * 12, 2), "0C");
    const auto text1 = lines(dir.path() / "text1.txt");
    ASSERT_EQ(text1.size(), 25u);
    // The key a arrives as scan code 1E in the high byte and character 61 in the low byte.
    EXPECT_NE(text1[18].find("Last key: 1E61"), std::string::npos);
    IndexedPng textPng;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "text0.png", textPng));
    // 80 columns of 8 pixels by 25 rows of 16.
    EXPECT_EQ(textPng.width, 640);
    EXPECT_EQ(textPng.height, 400);

    IndexedPng vga;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "vga.png", vga));
    ASSERT_EQ(vga.width, 320);
    ASSERT_EQ(vga.height, 200);
    // Row 150 lies in the lower half, where the colour is x ^ y. Columns 0 and 319 are left out
    // because the border covers them.
    for (int x = 1; x < 319; ++x) ASSERT_EQ(vga.at(x, 150), (x ^ 150) & 0xFF) << x;
    EXPECT_EQ(vga.at(0, 0), 255);
    // Row 50 lies in the upper half, a ramp across the width: 160 * 256 / 320 = 128.
    EXPECT_EQ(vga.at(160, 50), 128);
    ASSERT_EQ(vga.palette.size(), 768u);
    EXPECT_EQ(vga.palette[255 * 3], 255);  // 63 -> 255
    EXPECT_FALSE(fs::exists(dir.path() / "vga.txt"));

    IndexedPng vesa;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "vesa.png", vesa));
    ASSERT_EQ(vesa.width, 640);
    ASSERT_EQ(vesa.height, 480);
    for (int x = 0; x < 640; ++x)
        ASSERT_EQ(vesa.at(x, 102), 15) << x;  // the line across the first window end
    // Tile (1, 1) has an even sum and takes the vertical ramp: 255 - 21 = 234.
    EXPECT_EQ(vesa.at(41, 41), 255 - 41 * 256 / 480);
    // Tile (2, 7) has an odd sum and takes the horizontal ramp: 100 * 256 / 640 = 40.
    EXPECT_EQ(vesa.at(100, 300), 100 * 256 / 640);

    IndexedPng kit;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "kit.png", kit));
    ASSERT_EQ(kit.width, 800);
    ASSERT_EQ(kit.height, 600);
    EXPECT_EQ(kit.at(0, 0), 15);
    EXPECT_EQ(kit.at(21, 21), 40);
    // The centre of the disc also lies in the box drawn with xor, so 100 turns into 155.
    EXPECT_EQ(kit.at(400, 300), 100 ^ 0xFF);
    // 70 pixels above the centre is still inside the radius of 80 but above the xor box, which
    // starts at y = 250.
    EXPECT_EQ(kit.at(400, 230), 100);
    EXPECT_EQ(kit.at(600, 100), 14);
}

// An independent reader: Pillow sees the same indices and palette.
TEST(TestScreen, PillowReadsTheSnapshotsAlike) {
    if (pc::testing::runProcess("/usr/bin/python3", {"-c", "import PIL"}).exitCode != 0)
        GTEST_SKIP() << "no Pillow";
    Folder dir;
    ASSERT_EQ(runTestScreen(dir.path(), fullScript).exitCode, 0);
    // Prints one line per image: name, mode, size, two pixels and the red component of palette
    // entry 255, or -1 when the palette is too short to have one. The format must match the
    // strings built below.
    std::ofstream(dir.path() / "peek.py")
        << "import sys\n"
           "from PIL import Image\n"
           "for name in sys.argv[1:]:\n"
           "    im = Image.open(name)\n"
           "    w, h = im.size\n"
           "    pal = im.getpalette()\n"
           "    print(name, im.mode, w, h, im.getpixel((1, 150)), im.getpixel((w - 1, h - 1)),\n"
           "          pal[255 * 3] if len(pal) > 255 * 3 else -1)\n";
    pc::testing::ProcessOptions inFolder;
    inFolder.workingDirectory = dir.path().string();
    const auto peek = pc::testing::runProcess(
        "/usr/bin/python3", {"peek.py", "vga.png", "vesa.png", "kit.png", "text0.png"}, inFolder);
    ASSERT_EQ(peek.exitCode, 0) << peek.err;
    // The output goes through a file so that lines() can split it.
    std::ofstream(dir.path() / "peek.txt") << peek.out;
    const auto got = lines(dir.path() / "peek.txt");
    std::vector<std::string> expected;
    for (const char* name : {"vga.png", "vesa.png", "kit.png", "text0.png"}) {
        IndexedPng png;
        EXPECT_TRUE(test_support::ReadIndexedPng(dir.path() / name, png)) << name;
        const int last = png.palette.size() > 255 * 3 ? png.palette[255 * 3] : -1;
        expected.push_back(std::string(name) + " P " + std::to_string(png.width) + " " +
                           std::to_string(png.height) + " " + std::to_string(png.at(1, 150)) + " " +
                           std::to_string(png.at(png.width - 1, png.height - 1)) + " " +
                           std::to_string(last));
    }
    EXPECT_EQ(got, expected);
}

TEST(TestScreen, TwoRunsGiveTheSameBytes) {
    Folder first, second;
    ASSERT_EQ(runTestScreen(first.path(), fullScript).exitCode, 0);
    ASSERT_EQ(runTestScreen(second.path(), fullScript).exitCode, 0);
    for (const char* name :
         {"text0.png", "text0.txt", "text0.attr", "text1.txt", "vga.png", "vesa.png", "kit.png"}) {
        const std::string a = readFile(first.path() / name);
        // Two empty reads would compare equal, so the content is checked before the comparison.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, readFile(second.path() / name)) << name;
    }
}

// The reference run uses the default layout. The screen's code moves its window by the sizes in
// the mode information, so another layout must leave the PNG identical to the byte.
TEST(TestScreen, EveryVesaLayoutShowsTheSamePicture) {
    Folder reference;
    ASSERT_EQ(runTestScreen(reference.path(), fullScript).exitCode, 0);
    const std::string expected = readFile(reference.path() / "vesa.png");
    for (const char* layout : {"4,64,1024", "16,32,512", "64,64,512"}) {
        Folder dir;
        ASSERT_EQ(runTestScreen(dir.path(), fullScript, std::string("PC_VESA=") + layout).exitCode,
                  0)
            << layout;
        EXPECT_EQ(readFile(dir.path() / "vesa.png"), expected) << layout;
    }
}

TEST(TestScreen, WithoutVesaItSaysSo) {
    Folder dir;
    ASSERT_EQ(runTestScreen(dir.path(), fullScript, "PC_VESA=off").exitCode, 0);
    // The fallback is a text screen, so this snap writes vesa.txt. The program still waits for a
    // key there, which keeps the rest of the script in step and the exit code 0.
    const auto text = lines(dir.path() / "vesa.txt");
    ASSERT_EQ(text.size(), 25u);
    EXPECT_NE(text[20].find("No VESA mode 101h"), std::string::npos);
}

// The two keys pass both text screens, so the input runs out at the 320x200 screen. That is why
// the final snapshot is 320 wide.
TEST(TestScreen, AnExhaustedScriptEndsWith124) {
    Folder dir;
    const RunResult run = runTestScreen(dir.path(), "key a\nkey b\n");
    EXPECT_EQ(run.exitCode, 124);
    EXPECT_NE(run.err.find("input script exhausted"), std::string::npos);
    IndexedPng png;
    ASSERT_TRUE(test_support::ReadIndexedPng(dir.path() / "exhausted.png", png));
    EXPECT_EQ(png.width, 320);
}

// A display that does not answer: the window chosen by default gives way to
// running headless (no script: no input, so the end comes at once); one
// asked for ends the program when it enters its full screen.
TEST(TestScreen, WithoutADisplay) {
    // The empty PC_INPUT replaces the script that runTestScreen sets by default. The trailing
    // space separates these settings from the one appended in each case.
    const std::string noDisplay = "SDL_VIDEODRIVER= WAYLAND_DISPLAY= PC_INPUT= DISPLAY=:12345 ";
    const struct {
        std::string settings;
        int exitCode;
        const char* out;
        const char* err;
        bool snapshot;
    } cases[] = {
#ifdef PC_WITH_SDL
        {noDisplay + "PC_VIDEO=", 124, "PC layer test screen\n",
         "; running headless\ninput script exhausted\n", true},
#endif
        {noDisplay + "PC_VIDEO=sdl", 1, "PC layer test screen\n", "cannot open a window: ", false},
    };
    for (const auto& c : cases) {
        Folder dir;
        const RunResult run = runTestScreen(dir.path(), "", c.settings);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.settings << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.settings;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.settings << ": " << run.err;
        // Searching backwards from position 0 can match only at the start, so the message must
        // open the error output, while the check above accepts its text anywhere.
        EXPECT_EQ(run.err.rfind("cannot open a window: ", 0), 0u) << c.settings << ": " << run.err;
        EXPECT_EQ(fs::exists(dir.path() / "exhausted.png"), c.snapshot) << c.settings;
    }
}

TEST(TestScreen, EscQuitsFromAnyScreen) {
    Folder dir;
    // Esc is the third key and so arrives at the 320x200 screen. If it were ignored, the script
    // would run out and the exit code would be 124.
    const RunResult run = runTestScreen(dir.path(), "key a\nkey b\nkey Esc\n");
    EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
