// Turns video memory into pixels, for the window and for snapshots.
#include <algorithm>

#include "display_state.h"
#include "pc/fonts.h"
#include "pc/video.h"

namespace pc::display {

// Writes one colour index (0 to 15) per pixel, not a colour; out must hold textPixelHeight rows of
// textPixelWidth bytes. Each cell covers 8 by 16 pixels.
void renderText(uint8_t* out, bool showCursor, bool blinkOff) {
    const uint8_t* cells = video::textMemory();
    const uint8_t* font = fonts::cp437_8x16();
    int cursorColumn, cursorRow, start, end;
    video::getCursor(cursorColumn, cursorRow);
    video::getCursorShape(start, end);
    for (int row = 0; row < video::textRows; ++row) {
        for (int column = 0; column < video::textColumns; ++column) {
            const uint8_t ch = cells[(row * video::textColumns + column) * 2];
            const uint8_t attr = cells[(row * video::textColumns + column) * 2 + 1];
            // Attribute 0x9E has background 1, foreground 14 and the blink bit. While blinkOff is
            // set the foreground becomes 1 too, so the character vanishes into its background.
            const uint8_t bg = (attr >> 4) & 0x07;  // bit 7 blinks the character
            const uint8_t fg = (attr & 0x80) && blinkOff ? bg : attr & 0x0F;
            const bool cursorHere =
                showCursor && column == cursorColumn && row == cursorRow && start <= end;
            for (int line = 0; line < 16; ++line) {
                uint8_t bits = font[ch * 16 + line];
                if (cursorHere && line >= start && line <= end) bits = 0xFF;
                uint8_t* p = out + (row * 16 + line) * textPixelWidth + column * 8;
                // The top bit of a font byte is the leftmost pixel.
                for (int bit = 0; bit < 8; ++bit) p[bit] = (bits & (0x80 >> bit)) ? fg : bg;
            }
        }
    }
}

void renderFrame(std::vector<uint32_t>& out, int& width, int& height, bool blinkOff) {
    // Packs a colour as 0xAARRGGBB with full alpha, the ARGB8888 layout the window's texture
    // takes.
    auto colour = [](const uint8_t* rgb) {
        return 0xFF000000u | uint32_t(expand6(rgb[0])) << 16 | uint32_t(expand6(rgb[1])) << 8 |
               expand6(rgb[2]);
    };
    const Picture picture = currentPicture();
    // No pixels means a text screen, drawn from the character cells with the sixteen standard
    // colours instead of the palette.
    if (!picture.pixels) {
        width = textPixelWidth;
        height = textPixelHeight;
        std::vector<uint8_t> indices(size_t(width) * height);
        // The cursor is hidden in the same phase as blinking characters.
        renderText(indices.data(), !blinkOff, blinkOff);
        uint32_t lut[16];
        for (int i = 0; i < 16; ++i) lut[i] = colour(standardColours() + i * 3);
        out.resize(indices.size());
        std::transform(indices.begin(), indices.end(), out.begin(),
                       [&](uint8_t i) { return lut[i & 15]; });
        return;
    }
    width = picture.width;
    height = picture.height;
    uint32_t lut[256];
    // The table is rebuilt for each frame, so a palette change alone recolours an unchanged
    // picture.
    for (int i = 0; i < 256; ++i) lut[i] = colour(palette() + i * 3);
    // Output rows are packed at width, while source rows lie pitch bytes apart.
    out.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out[size_t(y) * width + x] = lut[picture.pixels[size_t(y) * picture.pitch + x]];
}

}  // namespace pc::display
