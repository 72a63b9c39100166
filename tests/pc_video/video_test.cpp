/*
 * Checks the state behind the video calls: text and graphics memory, cursor, colour table and
 * current mode. The tests change it through setters or the returned memory pointers, then read it
 * back directly or after another mode set. This state is shared and outlives a test, so each one
 * first sets the mode, layout or values it relies on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/vesa.h"
#include "pc/video.h"

namespace {

TEST(Video, ModeSetsClearTheirMemory) {
    pc::video::setMode(pc::video::modeText);
    // A text cell is a character byte followed by its attribute byte, so 500 and 501 are cell 250.
    pc::video::textMemory()[500] = 'x';
    pc::video::textMemory()[501] = 0x4E;
    pc::video::setCursor(10, 5);
    pc::video::setCursorShape(0, 15);
    pc::video::setMode(pc::video::modeText);
    EXPECT_EQ(pc::video::textMemory()[500], ' ');
    EXPECT_EQ(pc::video::textMemory()[501], 0x07);
    int column, row, start, end;
    pc::video::getCursor(column, row);
    pc::video::getCursorShape(start, end);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(start, 14);
    EXPECT_EQ(end, 15);

    pc::video::setMode(pc::video::modeVga);
    pc::video::vgaMemory()[63999] = 9;
    pc::video::setMode(pc::video::modeVga);
    EXPECT_EQ(pc::video::vgaMemory()[63999], 0);
    EXPECT_EQ(pc::video::currentMode(), pc::video::modeVga);
    pc::video::setMode(0x12);  // not a mode of this adapter: nothing changes
    EXPECT_EQ(pc::video::currentMode(), pc::video::modeVga);
    pc::video::setMode(pc::video::modeText);
}

TEST(Video, CursorStaysOnTheScreenAndCanHide) {
    pc::video::setMode(pc::video::modeText);
    int column, row, start, end;
    // Each coordinate is clamped on its own: 200 to the last column, -3 to the first row.
    pc::video::setCursor(200, -3);
    pc::video::getCursor(column, row);
    EXPECT_EQ(column, 79);
    EXPECT_EQ(row, 0);
    pc::video::setCursorShape(17, 16);
    pc::video::getCursorShape(start, end);
    // A start line below the end line hides the cursor, so the pair must come back neither swapped
    // nor clamped into order.
    EXPECT_GT(start, end);
}

TEST(Video, ColourTableKeepsSixBitsAndItsBounds) {
    std::vector<uint8_t> rgb(300 * 3, 0xFF);
    pc::video::setPalette(250, 300, rgb.data());  // only 250..255 exist
    uint8_t out[3 * 7] = {};
    // Reading starts one entry early, so out[0..2] is entry 249, which the call did not set; bytes
    // 3 to 20 are entries 250 to 255.
    pc::video::getPalette(249, 7, out);
    for (int i = 3; i < 21; ++i) EXPECT_EQ(out[i], 63);
    pc::video::setPalette(-1, 5, rgb.data());
    pc::video::setPalette(256, 5, rgb.data());
    const uint8_t black[3] = {0, 0, 0};
    pc::video::setPalette(255, 1, black);
    pc::video::getPalette(255, 1, out);
    EXPECT_EQ(out[0], 0);
    pc::video::setMode(pc::video::modeText);
    pc::video::getPalette(7, 1, out);
    EXPECT_EQ(out[0], 42);  // light grey of the standard colours
    pc::video::getPalette(6, 1, out);
    EXPECT_EQ(out[1], 21);  // brown, not dark yellow
}

TEST(Video, VesaModeSetReachesTheStandardModes) {
    ASSERT_TRUE(pc::vesa::configure("64,64,1024"));
    EXPECT_EQ(pc::vesa::setMode(0x13), pc::vesa::success);
    EXPECT_EQ(pc::video::currentMode(), pc::video::modeVga);
    ASSERT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
    pc::vesa::memory()[12345] = 7;
    EXPECT_EQ(pc::vesa::setMode(0x8101), pc::vesa::success);  // bit 15 keeps video memory
    EXPECT_EQ(pc::vesa::memory()[12345], 7);
    EXPECT_EQ(pc::vesa::setMode(0x101), pc::vesa::success);
    EXPECT_EQ(pc::vesa::memory()[12345], 0);
    EXPECT_EQ(pc::vesa::setMode(0x03), pc::vesa::success);
    EXPECT_EQ(pc::video::currentMode(), pc::video::modeText);
}

}  // namespace
