/*
 * Tells whether the screen differs from the one seen at the last call. changed gathers the mode,
 * geometry and cursor or arrow, compares them and the screen memory with its stored copies, and
 * brings those copies up to date in the same pass. A difference is therefore reported once, and a
 * caller that gets true must draw then or lose it.
 */
#include "shown_screen.h"

#include <algorithm>
#include <cstring>

#include "display_state.h"
#include "pc/video.h"

namespace pc::display {

namespace {

constexpr size_t textBytes = size_t(video::textColumns) * video::textRows * 2;

bool anyBlinking(const uint8_t* cells) {
    // Attributes are the odd bytes of the cells.
    for (size_t i = 1; i < textBytes; i += 2)
        if (cells[i] & 0x80) return true;
    return false;
}

// Copies the rows into memory; true when they differ from what it held.
bool take(std::vector<uint8_t>& memory, const uint8_t* rows, int width, int height, int pitch) {
    const size_t rowBytes = size_t(width);
    bool differs = memory.size() != rowBytes * size_t(height);
    memory.resize(rowBytes * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = rows + size_t(y) * size_t(pitch);
        uint8_t* to = memory.data() + size_t(y) * rowBytes;
        // After the first differing row, the rest are copied without comparing.
        if (!differs && std::memcmp(to, from, rowBytes) == 0) continue;
        differs = true;
        std::memcpy(to, from, rowBytes);
    }
    return differs;
}

}  // namespace

bool ShownScreen::changed(bool blinkOff, MouseArrow arrow) {
    Settings now;
    now.mode = video::currentMode();
    const Picture picture = currentPicture();
    bool differs = !valid_;
    if (picture.pixels) {
        now.pixels = picture.pixels;
        now.width = picture.width;
        now.height = picture.height;
        now.pitch = picture.pitch;
        // A hidden arrow is stored as a default one, so its movements cause no redraw.
        now.arrow = arrow.shown ? arrow : MouseArrow{};
        // With |= take runs even when differs is already true; a short-circuiting || would leave
        // the copy stale.
        differs |= take(memory_, picture.pixels, picture.width, picture.height, picture.pitch);
        if (!std::equal(palette_.begin(), palette_.end(), palette())) {
            std::copy(palette(), palette() + palette_.size(), palette_.begin());
            differs = true;
        }
    } else {
        const uint8_t* cells = video::textMemory();
        video::getCursor(now.cursorColumn, now.cursorRow);
        video::getCursorShape(now.cursorStart, now.cursorEnd);
        // The blink phase shows only on a visible cursor or blinking text.
        now.blinkOff = blinkOff && (now.cursorStart <= now.cursorEnd || anyBlinking(cells));
        differs |= take(memory_, cells, int(textBytes), 1, int(textBytes));
    }
    differs |= !(now == settings_);
    settings_ = now;
    valid_ = true;
    return differs;
}

}  // namespace pc::display
