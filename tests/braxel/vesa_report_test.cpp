/*
 * Runs the program with -v in a sandbox and compares its VESA report under adapters described by
 * the PC_VESA environment variable. The output is split into lines, the banner is dropped, and the
 * rest is checked as consecutive slices: head, memory lines, mode lines and tail. A line added or
 * lost early therefore shifts the later slices and fails them too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

using Lines = std::vector<std::string>;

// Only the granularity and window size vary between the adapters tested here, so the other lines
// are fixed.
Lines modeLines(int granularity, int window) {
    return {"Mode 101h supported",
            "",
            "Mode Number : 0101h",
            "  Graphics mode,Mode supported,Output functions not supported,Color mode.",
            "Window A : Supported,Readable,Writeable",
            "Window B : Not Supported",
            "Window Granularity : " + std::to_string(granularity) + "K",
            "Window Size : " + std::to_string(window) + "K"};
}

TEST(VesaReport, UnderSeveralAdapters) {
    struct Case {
        const char* setting;
        int exitCode;
        Lines head;  // the report's first lines
        Lines mode;  // the mode lines that follow the memory lines
    };
    // A setting is either off or granularity, window size and video memory, all in K. 256K is
    // below the 512K the report asks for, so that run stops with exit code 1.
    const Case cases[] = {
        {"off", 1, {"VESA Extensions not Present !"}, {}},
        {"4,64,1024", 0, {"Vesa extensions found"}, modeLines(4, 64)},
        {"64,64,512", 0, {"Vesa extensions found"}, modeLines(64, 64)},
        {"64,64,256", 1, {"Vesa extensions found", "You need at least 512K of video memory !"}, {}},
    };
    Sandbox box;
    for (const Case& c : cases) {
        const RunResult r = box.run({"-v"}, {}, {{"PC_VESA", c.setting}});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.setting;
        Lines l = r.lines();
        // Guards the erase and the slice below, which would otherwise step past the end of a short
        // report.
        ASSERT_GE(l.size(), 2 + c.head.size()) << c.setting;
        l.erase(l.begin(), l.begin() + 2);  // the banner
        EXPECT_EQ(Lines(l.begin(), l.begin() + long(c.head.size())), c.head) << c.setting;
        // An empty mode marks a report that must end right after its head.
        if (c.mode.empty()) {
            EXPECT_EQ(l.size(), c.head.size()) << c.setting;
            continue;
        }
        // OEM string, total memory and an empty line come before the mode.
        ASSERT_GE(l.size(), 4 + c.mode.size());
        // Searching backwards from position 0 can match only there, which makes this a test of the
        // prefix.
        EXPECT_EQ(l[1].rfind("OEM String : ", 0), 0u);
        // The memory size follows the last comma: "4,64,1024" gives 1024. The setting off has no
        // number to convert, but its case has already left the loop body.
        const int kb =
            std::stoi(std::string(c.setting).substr(std::string(c.setting).rfind(',') + 1));
        EXPECT_EQ(l[2], "Total Memory : " + std::to_string(kb) + "K");
        EXPECT_EQ(l[3], "");
        EXPECT_EQ(Lines(l.begin() + 4, l.begin() + 4 + long(c.mode.size())), c.mode) << c.setting;
        const Lines tail(l.begin() + 4 + long(c.mode.size()), l.end());
        const Lines want = {"Window A Segment : A000    Window B Segment : 0000",
                            "Window function supported",
                            "Bytes per Scan Line : 640",
                            "Resolution : 640x480",
                            "Charcter Cell Size : 8x16",
                            "Number of Planes : 1",
                            "Bits per pixel : 8  =  256 Colors",
                            "Memory Model : Packed Pixel"};
        ASSERT_GE(tail.size(), want.size() + 4);
        EXPECT_EQ(Lines(tail.begin(), tail.begin() + long(want.size())), want) << c.setting;
        EXPECT_EQ(tail.back(), "");  // no direct-colour lines for a packed-pixel mode
    }
}

}  // namespace
