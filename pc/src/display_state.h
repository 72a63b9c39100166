// State shared by the display side of the layer: which screen is shown and
// where its pixels live. Nothing outside pc/src includes this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc::display {

// The picture now on screen, as indices into the colour table (graphics
// modes), or null in text mode.
struct Picture {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

Picture currentPicture();
// The colour table as loaded, 256 * 3 components of 0..63.
const uint8_t* palette();
// Called by every mode change: tells the input side the screen size (mouse
// limits) and opens the window if one is wanted.
void modeChanged(int width, int height);
// The input side's half of modeChanged.
void screenSizeChanged(int width, int height);
// The snapshot files of the screen as shown (see backend::writeSnapshot).
bool writeSnapshot(const std::string& pathWithoutExtension);
// Sets the current mode number without touching memory (VESA and kit modes).
void setCurrentMode(int mode);
// Loads the 16 standard text colours into the colour table.
void loadStandardPalette();
// The standard 16 text colours, 16 * 3 components 0..63.
const uint8_t* standardColours();
// Byte offset in VESA memory of the first pixel shown.
uint32_t vesaDisplayOffset();

// The text screen drawn with the 8x16 font: 640 x 400 indices 0..15 into
// standardColours(). With showCursor the cursor's scan lines are drawn in
// the foreground colour of its cell; with blinkOff characters whose
// attribute has bit 7 set are in their blank phase.
constexpr int textPixelWidth = 640;
constexpr int textPixelHeight = 400;
void renderText(uint8_t* out, bool showCursor, bool blinkOff);

// The screen as shown, as 0xAARRGGBB pixels (text mode rendered; graphics
// through the colour table). Width and height are those of the picture.
// blinkOff: the blink phase in which the cursor and blinking text are off.
void renderFrame(std::vector<uint32_t>& out, int& width, int& height, bool blinkOff);

// 6-bit colour component to 8 bits.
constexpr uint8_t expand6(uint8_t c) { return uint8_t((unsigned(c & 63) * 255 + 31) / 63); }

}  // namespace pc::display
