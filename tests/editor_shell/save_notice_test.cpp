// Saving inside a running editor: a save that cannot be completed keeps the
// file and says so on the screen; the next good save clears the notice.
#include "defns.h"
#include "parser.h"
#include "shell.h"

#include <pc/dos.h>
#include <pc/dos_testing.h>
#include <pc/kit.h>
#include <pc/machine.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int NoticePixels()
{
    int lit = 0;
    for (int y = 530; y < 544; ++y)
        for (int x = 0; x < 478; ++x)
            lit += pc::kit::screen()[size_t(y) * pc::kit::screenWidth + size_t(x)] != 0;
    return lit;
}

EventMsg Key(unsigned int code)
{
    EventMsg e;
    e.type = keyEventType;
    e.key = code;
    return e;
}

TEST(EditorSave, FailedSaveKeepsTheFileAndShowsANotice)
{
    static char name[] = "editor_shell_tests";
    static char* argv[] = {name, nullptr};
    pc::startup(1, argv);
    const fs::path dir = fs::temp_directory_path() / ("talvenor_save_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const std::string ini =
        "[Basic]\r\nName=x\r\n\r\n[Units]\r\n003=GoodGuy,MTNK,256,100,0,Guard,None\r\n\r\n"
        "[Map]\r\nTheater=TEMPERATE\r\nX=1\r\nY=1\r\nWidth=62\r\nHeight=62\r\n";
    {
        std::ofstream(dir / "s.ini", std::ios::binary) << ini;
        std::ofstream(dir / "s.bin", std::ios::binary) << std::string(8192, '\xff');
    }
    std::string previous;
    pc::dos::currentDirectory(previous);
    ASSERT_EQ(pc::dos::changeDirectory(dir.string()), 0);
    warnsink = SilentWarn;
    InitEditState();
    ASSERT_EQ(OpenScenario("s"), 0);
    ShowFirstScreen();
    EXPECT_EQ(NoticePixels(), 0);

    const struct {
        const char* what;
        void (*arm)();
    } faults[] = {
        {"create", [] { pc::dos::testing::failCreate(1, pc::dos::writeProtected); }},
        {"write", [] { pc::dos::testing::failWrite(1, pc::dos::diskWriteError); }},
        {"rename", [] { pc::dos::testing::failRename(1, pc::dos::accessDenied); }},
    };
    for (const auto& fault : faults) {
        pc::dos::testing::clearFaults();
        fault.arm();
        DispatchEvent(Key(keys::s));
        EXPECT_EQ(Slurp(dir / "s.ini"), ini) << fault.what;
        EXPECT_GT(NoticePixels(), 0) << fault.what;
        EXPECT_EQ(ccc, 1);
    }
    pc::dos::testing::clearFaults();
    DispatchEvent(Key(keys::s));
    EXPECT_NE(Slurp(dir / "s.ini"), ini);
    EXPECT_NE(Slurp(dir / "s.ini").find("000=GoodGuy,MTNK,256,100,0,Guard,None\r\n\r\n[MAP]\r\n"),
              std::string::npos);
    EXPECT_EQ(NoticePixels(), 0) << "a good save clears the notice";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left.size(), 3u) << "s.ini, s.bin and original.ini only: no temporary files left";

    DispatchEvent(Key(keys::q));
    EXPECT_EQ(ccc, 0);
    EndEditor();
    pc::dos::changeDirectory(previous);
    fs::remove_all(dir);
}

}  // namespace
