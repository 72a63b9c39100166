// What a window last showed, reduced to what decides its pixels, so that a
// present that would draw the same picture again can be skipped. Programs
// write video memory directly, so the memory itself is compared.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace pc::display {

struct MouseArrow {
    bool shown = false;
    int x = 0, y = 0;
    bool operator==(const MouseArrow&) const = default;
};

class ShownScreen {
public:
    // True when the screen drawn now (in this blink phase, with this mouse
    // arrow) would differ from the one last reported; that one is then
    // remembered in its place.
    bool changed(bool blinkOff, MouseArrow arrow);
    // The next call reports a change (the window lost its contents).
    void forget() { valid_ = false; }

private:
    struct Settings {
        int mode = 0;
        const uint8_t* pixels = nullptr;  // graphics: where the picture starts
        int width = 0, height = 0, pitch = 0;
        int cursorColumn = 0, cursorRow = 0, cursorStart = 0, cursorEnd = 0;
        bool blinkOff = false;
        MouseArrow arrow;
        bool operator==(const Settings&) const = default;
    };
    bool valid_ = false;
    Settings settings_;
    std::vector<uint8_t> memory_;  // text cells, or the picture's rows
    std::array<uint8_t, 256 * 3> palette_{};
};

}  // namespace pc::display
