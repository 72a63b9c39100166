// State shared by the display side of the layer: which screen is shown and
// where its pixels live. Nothing outside pc/src includes this.
#pragma once

#include <cstdint>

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
// Called by every mode change so that the input side can set mouse limits.
void modeChanged(int width, int height);
// Sets the current mode number without touching memory (VESA and kit modes).
void setCurrentMode(int mode);
// Loads the 16 standard text colours into the colour table.
void loadStandardPalette();
// The standard 16 text colours, 16 * 3 components 0..63.
const uint8_t* standardColours();
// Byte offset in VESA memory of the first pixel shown.
uint32_t vesaDisplayOffset();

}  // namespace pc::display
