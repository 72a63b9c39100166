/*
 * Checks the VESA layer through its public calls, under window layouts given as a setting string
 * of granularity, window size and memory in KB. A parameterised fixture configures one layout per
 * run, and its tests compare what the layer reports, where window writes land in linear memory,
 * and what a mode set or a display start changes. The plain tests after it cover settings that
 * switch the layer off, leave the mode out, are refused or are unusual. Configuration and video
 * mode are global state, so tests that change the layout put back "64,64,1024", and some also
 * return to text mode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pc/vesa.h"
#include "pc/video.h"

namespace {

// The numbers repeat the setting string by hand, so expectations do not depend on the layer's own
// parsing.
struct Layout {
    const char* setting;
    uint16_t granularityKb;
    uint16_t windowKb;
    uint32_t memoryKb;
};

class VesaLayout : public ::testing::TestWithParam<Layout> {
protected:
    // A refused setting is a fatal failure here, and GoogleTest then skips the test body, so
    // nothing runs on the layout left from before.
    void SetUp() override { ASSERT_TRUE(pc::vesa::configure(GetParam().setting)); }
    void TearDown() override { pc::vesa::configure("64,64,1024"); }
};

// Writes one byte at a linear video memory offset the way a program does:
// positions window A on the granularity unit that holds the offset.
void writeThroughWindow(const pc::vesa::ModeInfo& info, uint32_t offset, uint8_t value) {
    const uint32_t unit = info.granularity * 1024u;
    // Offset 70,000 with 4 KB units gives position 17, which starts at 69,632, and so byte 368 of
    // the window; with 64 KB units it gives position 1 and byte 4,464.
    const int position = int(offset / unit);
    info.windowFunction(0, position);
    const uint32_t inWindow = offset - uint32_t(position) * unit;
    // The remainder is below one unit, so this holds while the window is at least as large as the
    // granularity, as in every layout of the suite. A failure leaves only this helper; the calling
    // test goes on.
    ASSERT_LT(inWindow, info.windowSize * 1024u);
    pc::vesa::window(0)[inWindow] = value;
}

TEST_P(VesaLayout, ControllerAndModeInformation) {
    const Layout& layout = GetParam();
    pc::vesa::ControllerInfo controller;
    ASSERT_EQ(pc::vesa::controllerInfo(controller), pc::vesa::success);
    EXPECT_EQ(std::string(controller.signature, 4), "VESA");
    EXPECT_EQ(controller.version, 0x0102);
    EXPECT_FALSE(controller.oem.empty());
    // Total memory is counted in 64 KB blocks: 1024 KB reads as 16 and 320 KB as 5.
    EXPECT_EQ(controller.totalMemory, layout.memoryKb / 64);
    // At least one mode and the 0xFFFF that ends the list; this also guards front() and back()
    // below.
    ASSERT_GE(controller.modes.size(), 2u);
    EXPECT_EQ(controller.modes.front(), 0x0101);
    EXPECT_EQ(controller.modes.back(), 0xFFFF);

    pc::vesa::ModeInfo info;
    ASSERT_EQ(pc::vesa::modeInfo(0x101, info), pc::vesa::success);
    EXPECT_EQ(info.windowAAttributes & 0x07, 0x07);
    EXPECT_EQ(info.granularity, layout.granularityKb);
    EXPECT_EQ(info.windowSize, layout.windowKb);
    EXPECT_EQ(info.windowASegment, 0xA000);
    EXPECT_NE(info.windowFunction, nullptr);
    // Lines carry no padding, so pixel (x, y) lies at y * 640 + x, which the tests below rely on.
    EXPECT_EQ(info.bytesPerLine, 640);
    EXPECT_EQ(info.width, 640);
    EXPECT_EQ(info.height, 480);
    EXPECT_EQ(info.bitsPerPixel, 8);
    EXPECT_EQ(info.memoryModel, 4);
    EXPECT_EQ(pc::vesa::memorySize(), layout.memoryKb * 1024);
}

TEST_P(VesaLayout, WindowPositionsCountInGranularityUnits) {
    pc::vesa::ModeInfo info;
    ASSERT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
    ASSERT_EQ(pc::vesa::modeInfo(0x101, info), pc::vesa::success);
    const uint32_t unit = info.granularity * 1024u;
    const uint32_t size = info.windowSize * 1024u;
    // The position that holds the last byte, hence the - 1: 255 for 1024 KB in 4 KB units, 4 for
    // 320 KB in 64 KB units.
    const int lastPosition = int((pc::vesa::memorySize() - 1) / unit);
    // At position 255 of the 4 KB layout the window starts 4 KB before the end of the reported
    // memory, so 60 KB of its 64 KB lie beyond it.
    for (int position : {0, 1, 2, lastPosition / 2, lastPosition}) {
        info.windowFunction(0, position);
        uint8_t* w = pc::vesa::window(0);
        EXPECT_EQ(w - pc::vesa::memory(), ptrdiff_t(position) * unit) << "position " << position;
        // The whole window may be written even at the end of memory.
        std::memset(w, 0x5A, size);
        EXPECT_EQ(pc::vesa::memory()[uint32_t(position) * unit], 0x5A);
    }
    EXPECT_EQ(pc::vesa::setWindow(0, lastPosition), pc::vesa::success);
    EXPECT_NE(pc::vesa::setWindow(0, lastPosition + 1), pc::vesa::success);
}

TEST_P(VesaLayout, LineAcrossAWindowEndLandsContiguously) {
    pc::vesa::ModeInfo info;
    ASSERT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
    ASSERT_EQ(pc::vesa::modeInfo(0x101, info), pc::vesa::success);
    // Line 102 runs from 65,280 to 65,919 and so crosses the first 64 KB.
    const uint32_t start = 102 * 640;
    const uint32_t unit = info.granularity * 1024u;
    const uint32_t size = info.windowSize * 1024u;
    // With 4 KB units the line starts at position 15, byte 3,840, and fits in the 64 KB window
    // without a move. With 64 KB units it starts at position 0 and the loop moves the window at x
    // = 256.
    int position = int(start / unit);
    info.windowFunction(0, position);
    for (uint32_t x = 0; x < 640; ++x) {
        uint32_t offset = start + x;
        if (offset - uint32_t(position) * unit >= size) {
            position = int(offset / unit);
            info.windowFunction(0, position);
        }
        // Values run from 1 to 251, so none equals cleared memory, and the period of 251 makes a
        // block displaced by 256 bytes show up.
        pc::vesa::window(0)[offset - uint32_t(position) * unit] = uint8_t(x % 251 + 1);
    }
    const uint8_t* memory = pc::vesa::memory();
    for (uint32_t x = 0; x < 640; ++x) ASSERT_EQ(memory[start + x], x % 251 + 1) << "pixel " << x;
    // The mode set cleared memory, so a nonzero neighbour means that a write landed outside the
    // line.
    EXPECT_EQ(memory[start - 1], 0);
    EXPECT_EQ(memory[start + 640], 0);
}

TEST_P(VesaLayout, ModeSetClearsMemoryAndDisplayStartShowsThatLine) {
    pc::vesa::ModeInfo info;
    ASSERT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
    ASSERT_EQ(pc::vesa::modeInfo(0x101, info), pc::vesa::success);
    writeThroughWindow(info, 1000, 7);
    writeThroughWindow(info, pc::vesa::memorySize() - 1, 9);
    ASSERT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
    EXPECT_EQ(pc::vesa::memory()[1000], 0);
    EXPECT_EQ(pc::vesa::memory()[pc::vesa::memorySize() - 1], 0);
    EXPECT_EQ(pc::video::currentMode(), pc::video::modeVesa640);

    // The last start that still leaves 480 full lines: 1024 KB holds 1,638 lines, giving 1,158;
    // 320 KB holds 512, giving 32.
    const int lastStart = int(pc::vesa::memorySize() / 640) - 480;
    EXPECT_EQ(pc::vesa::setDisplayStart(0, lastStart), pc::vesa::success);
    EXPECT_EQ(pc::vesa::displayStartLine(), lastStart);
    EXPECT_NE(pc::vesa::setDisplayStart(0, lastStart + 1), pc::vesa::success);
    // A refused start must leave the earlier one in force.
    EXPECT_EQ(pc::vesa::displayStartLine(), lastStart);
    pc::vesa::setDisplayStart(0, 0);
    pc::video::setMode(pc::video::modeText);
}

INSTANTIATE_TEST_SUITE_P(Layouts, VesaLayout,
                         ::testing::Values(Layout{"4,64,1024", 4, 64, 1024},
                                           Layout{"64,64,1024", 64, 64, 1024},
                                           Layout{"16,32,512", 16, 32, 512},
                                           Layout{"64,64,320", 64, 64, 320}),
                         [](const auto& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "4,64,1024" becomes gran_4_64_1024.
                             std::string name = param.param.setting;
                             for (char& c : name)
                                 if (c == ',') c = '_';
                             return "gran_" + name;
                         });

TEST(Vesa, OffAnswersEveryCallAsUnsupported) {
    ASSERT_TRUE(pc::vesa::configure("off"));
    pc::vesa::ControllerInfo controller;
    pc::vesa::ModeInfo info;
    // Only the low byte is compared: 0x4F there means the function exists, even when the call
    // itself failed.
    EXPECT_NE(pc::vesa::controllerInfo(controller) & 0xFF, 0x4F);
    EXPECT_NE(pc::vesa::modeInfo(0x101, info) & 0xFF, 0x4F);
    EXPECT_NE(pc::vesa::setMode(0x101) & 0xFF, 0x4F);
    EXPECT_NE(pc::vesa::setDisplayStart(0, 0) & 0xFF, 0x4F);
    EXPECT_NE(pc::vesa::setWindow(0, 0) & 0xFF, 0x4F);
    ASSERT_TRUE(pc::vesa::configure("64,64,1024"));
}

TEST(Vesa, MemoryTooSmallForTheModeLeavesItOut) {
    ASSERT_TRUE(pc::vesa::configure("64,64,256"));
    pc::vesa::ControllerInfo controller;
    pc::vesa::ModeInfo info;
    ASSERT_EQ(pc::vesa::controllerInfo(controller), pc::vesa::success);
    // The mode needs 640 * 480 = 307,200 bytes and 256 KB is 262,144, so just the end mark
    // remains.
    EXPECT_EQ(controller.modes, std::vector<uint16_t>{0xFFFF});
    EXPECT_EQ(controller.totalMemory, 4);
    // Unlike with "off", the function is still supported; the failure shows in the rest of the
    // status.
    EXPECT_EQ(pc::vesa::modeInfo(0x101, info) & 0xFF, 0x4F);
    EXPECT_NE(pc::vesa::modeInfo(0x101, info), pc::vesa::success);
    EXPECT_NE(pc::vesa::setMode(0x101), pc::vesa::success);
    ASSERT_TRUE(pc::vesa::configure("64,64,1024"));
}

TEST(Vesa, MalformedSettingsAreRefused) {
    for (const char* setting :
         {"", "64", "64,64", "64,64,1024,1", "0,64,1024", "64,0,1024", "a,b,c", "64,64,0",
          "-4,64,1024", "4,64,1024x", "64,64,99999999", "4096,64,1024"})
        EXPECT_FALSE(pc::vesa::configure(setting)) << setting;
}

// A program must be able to see and refuse layouts it cannot use.
TEST(Vesa, OddLayoutsAreReportedAsTheyAre) {
    struct Odd {
        const char* setting;
        uint16_t granularity, window;
    };
    // With "64,32" half of each 64 KB unit is out of the window's reach, so a program that assumes
    // full coverage has to notice it from these two fields.
    for (const Odd& odd :
         {Odd{"128,128,1024", 128, 128}, Odd{"64,32,1024", 64, 32}, Odd{"48,48,1024", 48, 48}}) {
        ASSERT_TRUE(pc::vesa::configure(odd.setting)) << odd.setting;
        pc::vesa::ModeInfo info;
        ASSERT_EQ(pc::vesa::modeInfo(0x101, info), pc::vesa::success) << odd.setting;
        EXPECT_EQ(info.granularity, odd.granularity);
        EXPECT_EQ(info.windowSize, odd.window);
        ASSERT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
        // For 128 and 64 KB units this is one past the last position (8 and 16). For 48 KB it is
        // 21, a valid start at 1,008 KB whose window runs 32 KB beyond the reported memory. The
        // write below must be harmless in both cases.
        info.windowFunction(0, int(pc::vesa::memorySize() / (odd.granularity * 1024u)));
        std::memset(pc::vesa::window(0), 1, odd.window * 1024u);  // stays inside the layer's memory
    }
    ASSERT_TRUE(pc::vesa::configure("64,64,1024"));
    pc::video::setMode(pc::video::modeText);
}

TEST(Vesa, UnknownModesFail) {
    ASSERT_TRUE(pc::vesa::configure("64,64,1024"));
    pc::vesa::ModeInfo info;
    for (uint16_t mode : {0x100, 0x103, 0x105, 0x12}) {
        // Low byte 0x4F for a supported function, high byte 1 for a failed call.
        EXPECT_EQ(pc::vesa::modeInfo(mode, info), 0x014F) << mode;
        EXPECT_EQ(pc::vesa::setMode(mode), 0x014F) << mode;
    }
}

}  // namespace
