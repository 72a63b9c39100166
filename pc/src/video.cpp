// Text screen, mode 13h and the colour table.
#include "pc/video.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "backend.h"
#include "display_state.h"
#include "pc/kit.h"
#include "pc/vesa.h"

namespace pc::video {
namespace {

struct Cursor {
    int column = 0;
    int row = 0;
    int start = 14;  // underline on a 16-line cell
    int end = 15;
};

int mode = modeText;
// Character and attribute byte pairs, row by row. Filled as clearText() leaves it, so the screen
// is blank even before the first setMode.
std::array<uint8_t, textColumns* textRows* 2> text = [] {
    std::array<uint8_t, textColumns * textRows * 2> t{};
    for (size_t i = 0; i < t.size(); i += 2) {
        t[i] = ' ';
        t[i + 1] = 0x07;
    }
    return t;
}();
std::array<uint8_t, vgaWidth * vgaHeight> vga{};
// Components stay within 0 to 63, since setPalette masks what it writes.
std::array<uint8_t, 256 * 3> colours{};
Cursor cursor;

constexpr uint8_t standard16[16 * 3] = {
    0,  0,  0,  0,  0,  42, 0,  42, 0,  0,  42, 42, 42, 0,  0,  42, 0,  42, 42, 21, 0,  42, 42, 42,
    21, 21, 21, 21, 21, 63, 21, 63, 21, 21, 63, 63, 63, 21, 21, 63, 21, 63, 63, 63, 21, 63, 63, 63,
};

void clearText() {
    for (size_t i = 0; i < text.size(); i += 2) {
        text[i] = ' ';
        text[i + 1] = 0x07;
    }
}

}  // namespace

void setMode(int newMode) {
    if (newMode != modeText && newMode != modeVga) return;
    mode = newMode;
    if (mode == modeText) {
        clearText();
        // Resets the shape as well as the position.
        cursor = Cursor{};
        display::loadStandardPalette();
        display::modeChanged(640, 200);
    } else {
        vga.fill(0);
        display::loadStandardPalette();
        display::modeChanged(vgaWidth, vgaHeight);
    }
}

int currentMode() { return mode; }

uint8_t* textMemory() { return text.data(); }

void setCursor(int column, int row) {
    // Out-of-range positions land on the nearest edge: column -1 becomes 0.
    cursor.column = std::clamp(column, 0, textColumns - 1);
    cursor.row = std::clamp(row, 0, textRows - 1);
}

void getCursor(int& column, int& row) {
    column = cursor.column;
    row = cursor.row;
}

void setCursorShape(int startLine, int endLine) {
    cursor.start = startLine;
    cursor.end = endLine;
}

void getCursorShape(int& startLine, int& endLine) {
    startLine = cursor.start;
    endLine = cursor.end;
}

uint8_t* vgaMemory() { return vga.data(); }

void setPalette(int first, int count, const uint8_t* rgb) {
    if (!rgb || first < 0 || count <= 0 || first >= 256) return;
    // Cut to the table's end, which also limits how much of rgb is read: first 250 with count 10
    // sets 6 entries from 18 bytes.
    count = std::min(count, 256 - first);
    // Only the low six bits count: 64 becomes 0, not 63.
    for (int i = 0; i < count * 3; ++i) colours[size_t(first * 3 + i)] = rgb[i] & 63;
}

void getPalette(int first, int count, uint8_t* rgb) {
    // A refused request leaves rgb untouched; a cut one fills only the entries that exist.
    if (!rgb || first < 0 || count <= 0 || first >= 256) return;
    count = std::min(count, 256 - first);
    std::memcpy(rgb, colours.data() + first * 3, size_t(count) * 3);
}

void present() { backend::present(); }

}  // namespace pc::video

namespace pc::display {

// Changes the mode alone, without clearing memory, loading colours or reporting the change;
// vesa::setMode does the parts it needs itself.
void setCurrentMode(int newMode) { video::mode = newMode; }

const uint8_t* palette() { return video::colours.data(); }

const uint8_t* standardColours() { return video::standard16; }

// Entries 16 to 255 keep their earlier values.
void loadStandardPalette() { video::setPalette(0, 16, video::standard16); }

// The pixels point into live video memory, not a copy, so later drawing shows through. Text mode
// has no pixels: the empty Picture's null pointer sends writeSnapshot to renderText.
Picture currentPicture() {
    switch (video::mode) {
    case video::modeVga:
        return {video::vga.data(), video::vgaWidth, video::vgaHeight, video::vgaWidth};
    case video::modeVesa640: {
        const uint32_t start = display::vesaDisplayOffset();
        return {vesa::memory() + start, 640, 480, 640};
    }
    case video::modeKit800:
        return {kit::screen(), kit::screenWidth, kit::screenHeight, kit::screenWidth};
    default: return {};
    }
}

}  // namespace pc::display
