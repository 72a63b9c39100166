// The window draws again only when what it would show has changed.
#include <gtest/gtest.h>

#include <functional>

#include "../../pc/src/shown_screen.h"
#include "pc/kit.h"
#include "pc/vesa.h"
#include "pc/video.h"

namespace {

using pc::display::MouseArrow;

// One action and the answer changed() must give right after it. Steps build on each other: each is
// compared with the picture of the step before, so moving or removing one can alter what the next
// should expect.
struct Step {
    const char* what;
    std::function<void()> action;
    bool blinkOff;
    MouseArrow arrow;
    bool changed;
};

// Calls changed() exactly once per step, because the call also makes the current picture the new
// reference; asking again would give false. A failed step does not stop the ones after it.
void run(pc::display::ShownScreen& shown, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        step.action();
        EXPECT_EQ(shown.changed(step.blinkOff, step.arrow), step.changed) << step.what;
    }
}

void nothing() {}

TEST(ShownScreen, TextModeChangesThatShow) {
    pc::display::ShownScreen shown;
    uint8_t* cells = pc::video::textMemory();
    // cells[3998] is the character of the last cell, (24 * 80 + 79) * 2, which a comparison that
    // stops short would miss. A cursor shape from 17 to 16 starts past its end and shows nothing,
    // so the blink phase has no effect until the attribute 0x87, with its top bit set, makes a
    // cell blink.
    run(shown, {
                   {"first look", [] { pc::video::setMode(pc::video::modeText); }, false, {}, true},
                   {"the same again", nothing, false, {}, false},
                   {"a character", [&] { cells[3998] = 'x'; }, false, {}, true},
                   {"cursor moved", [] { pc::video::setCursor(5, 5); }, false, {}, true},
                   {"cursor blinks off", nothing, true, {}, true},
                   {"cursor blinks on", nothing, false, {}, true},
                   {"cursor hidden", [] { pc::video::setCursorShape(17, 16); }, false, {}, true},
                   {"blink without cursor or blinking text", nothing, true, {}, false},
                   {"blinking attribute", [&] { cells[1] = 0x87; }, true, {}, true},
                   {"blinking text blinks", nothing, false, {}, true},
                   {"mouse arrow is not drawn in text mode", nothing, false, {true, 3, 4}, false},
               });
    // The video mode is shared by the whole process, so the next test would otherwise start in
    // this one's mode.
    pc::video::setMode(pc::video::modeText);
}

TEST(ShownScreen, GraphicsChangesThatShow) {
    pc::display::ShownScreen shown;
    const uint8_t grey[3] = {30, 30, 30};
    // Byte 63999 is the last pixel, 320 * 200 - 1. A change to colour 200 counts although no step
    // draws with it, whereas the position of a hidden arrow does not. Drawing the same kit pixel
    // again gives false: the contents decide, not the fact that something was written.
    run(shown, {
                   {"mode 13h", [] { pc::video::setMode(pc::video::modeVga); }, false, {}, true},
                   {"blink phase means nothing here", nothing, true, {}, false},
                   {"last pixel", [] { pc::video::vgaMemory()[63999] = 7; }, false, {}, true},
                   {"colour table", [&] { pc::video::setPalette(200, 1, grey); }, false, {}, true},
                   {"arrow appears", nothing, false, {true, 10, 10}, true},
                   {"arrow moves", nothing, false, {true, 11, 10}, true},
                   {"arrow stays", nothing, false, {true, 11, 10}, false},
                   {"arrow hidden", nothing, false, {false, 11, 10}, true},
                   {"hidden arrow moves", nothing, false, {false, 50, 50}, false},
                   {"kit screen", [] { pc::kit::enter800(); }, false, {}, true},
                   {"kit pixel, last row",
                    [] { pc::kit::drawPoint(pc::kit::set, 3, pc::kit::maxX, pc::kit::maxY); },
                    false,
                    {},
                    true},
                   {"kit drawing the same",
                    [] { pc::kit::drawPoint(pc::kit::set, 3, pc::kit::maxX, pc::kit::maxY); },
                    false,
                    {},
                    false},
               });
    // Must succeed before the steps below write through pc::vesa::memory(); a failure ends the
    // test here.
    ASSERT_TRUE(pc::vesa::configure("64,64,1024"));
    run(shown, {
                   {"VESA mode", [] { pc::vesa::setMode(0x101); }, false, {}, true},
                   {"display start", [] { pc::vesa::setDisplayStart(0, 10); }, false, {}, true},
                   {"memory off screen", [] { pc::vesa::memory()[0] = 9; }, false, {}, false},
                   {"memory on screen", [] { pc::vesa::memory()[640 * 10] = 9; }, false, {}, true},
               });
    shown.forget();
    // Nothing has changed since the last step, so true can only come from forget() having dropped
    // the reference picture.
    EXPECT_TRUE(shown.changed(false, {})) << "after the window lost its picture";
    pc::video::setMode(pc::video::modeText);
}

}  // namespace
