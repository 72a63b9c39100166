// The test screen: walks through every screen of the PC layer (text,
// 320x200, 640x480 through the VESA BIOS, the kit's 800x600) and shows the
// code of each key read. Esc ends it at once.
#include <cstdio>
#include <string>
#include <string_view>

#include "pc/pc.h"

namespace {

// Set by next() and read by the screens as they draw, so a screen shows the key that led to it.
// Zero until the first key.
uint16_t lastKey = 0;

// Pads to four digits, so 0x1E61 gives 1E61 and 0 gives 0000.
std::string hex4(uint16_t v) {
    char b[8];
    std::snprintf(b, sizeof b, "%04X", v);
    return b;
}

// ---- text ----

void putText(int column, int row, std::string_view text, uint8_t attr) {
    uint8_t* cells = pc::video::textMemory();
    // Text past the right edge is cut off rather than wrapped. The row is not checked, so callers
    // must keep it on the screen.
    for (size_t i = 0; i < text.size() && column + int(i) < pc::video::textColumns; ++i) {
        // A cell is two bytes, character then attribute: with 80 columns, column 3 of row 4 starts
        // at byte 646.
        uint8_t* cell = cells + (row * pc::video::textColumns + column + int(i)) * 2;
        cell[0] = uint8_t(text[i]);
        cell[1] = attr;
    }
}

// Both corners are inclusive and x2 must be greater than x1. From 0 to 79, 78 line characters fit
// between the corners. The bytes are code page 437 double lines.
void frame(int x1, int y1, int x2, int y2, uint8_t attr) {
    putText(x1, y1, "\xC9" + std::string(size_t(x2 - x1 - 1), '\xCD') + "\xBB", attr);
    putText(x1, y2, "\xC8" + std::string(size_t(x2 - x1 - 1), '\xCD') + "\xBC", attr);
    for (int y = y1 + 1; y < y2; ++y) {
        putText(x1, y, "\xBA", attr);
        putText(x2, y, "\xBA", attr);
    }
}

void textScreen() {
    pc::video::setMode(pc::video::modeText);
    putText(0, 0, std::string(80, ' '), 0x70);
    putText(2, 0, "PC layer test screen", 0x70);
    frame(0, 2, 79, 22, 0x07);
    putText(3, 4, "Colours:", 0x07);
    for (int a = 0; a < 16; ++a) {
        // Background a in the high four bits and its complement as the letter colour in the low
        // four: a = 1 gives 0x1E.
        putText(3 + a * 4, 6, " " + std::string(1, char('A' + a)) + " ",
                uint8_t(a << 4 | (15 - a)));
        putText(3 + a * 4, 7, "\xDB\xDB\xDB", uint8_t(a));
    }
    putText(3, 9, "Characters:", 0x07);
    // 64 characters to a row, so code 200 lands at column 11 of row 14. Code 0 is drawn as a
    // space.
    for (int c = 0; c < 256; ++c)
        putText(3 + c % 64, 11 + c / 64, std::string(1, char(c ? c : ' ')), 0x1F);
    putText(
        3, 16,
        "\xDA\xC4\xC2\xC4\xBF  \xB0\xB1\xB2\xDB  \x10 \x11 \x1E \x1F  \xE0\xE1\xE3\xEC  \x9C\x9D",
        0x0E);
    putText(3, 18, "Last key: " + hex4(lastKey), 0x0A);
    putText(0, 24, std::string(80, ' '), 0x70);
    putText(1, 24, "Any key: next screen   Esc: quit", 0x70);
    // Column 13 is the first digit of the key code, after the ten characters of its caption that
    // start at column 3.
    pc::video::setCursor(13, 18);
    pc::video::setCursorShape(14, 15);
}

// ---- 320x200 ----

void vgaScreen() {
    pc::video::setMode(pc::video::modeVga);
    uint8_t rgb[256 * 3];
    for (int i = 0; i < 256; ++i) {
        rgb[i * 3] = uint8_t((i >> 2) & 63);
        // Components range from 0 to 63. Green climbs to 63 at entry 127, stays there at 128 and
        // falls back to 0 at 255.
        rgb[i * 3 + 1] = uint8_t(i < 128 ? i / 2 : 127 - i / 2);
        rgb[i * 3 + 2] = uint8_t(63 - ((i >> 2) & 63));
    }
    pc::video::setPalette(0, 256, rgb);
    uint8_t* vga = pc::video::vgaMemory();
    // The upper half is a ramp through all 256 colours; the lower half is an xor pattern cut to
    // one byte.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) vga[y * 320 + x] = uint8_t(y < 100 ? x * 256 / 320 : (x ^ y));
    for (int x = 0; x < 320; ++x) vga[x] = vga[199 * 320 + x] = 255;
    for (int y = 0; y < 200; ++y) vga[y * 320] = vga[y * 320 + 319] = 255;
    const uint8_t* font = pc::fonts::cp437_8x8();
    const std::string label = "320x200 key " + hex4(lastKey);
    // A glyph is eight bytes, one per row, with the leftmost pixel in the high bit. The cast to
    // uint8_t keeps characters above 127 from giving a negative index.
    for (size_t i = 0; i < label.size(); ++i)
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 8; ++b)
                if (font[uint8_t(label[i]) * 8 + r] & (0x80 >> b))
                    vga[(90 + r) * 320 + 8 + int(i) * 8 + b] = 255;
}

// ---- 640x480 through the VESA BIOS ----

struct Banked {
    pc::vesa::ModeInfo info;
    // In units of the granularity. The value -1 makes the first put() set the window, whatever it
    // showed before.
    int position = -1;

    // Writes one pixel the way a real-mode program does: moves window A
    // only when the pixel lies outside it.
    void put(uint32_t offset, uint8_t colour) {
        const uint32_t unit = info.granularity * 1024u, size = info.windowSize * 1024u;
        // The position is rounded down, so the window must be at least one granularity unit long.
        // With 4K units and a 64K window, offset 65536 selects position 16 and is written at the
        // window's start.
        if (position < 0 || offset < uint32_t(position) * unit ||
            offset >= uint32_t(position) * unit + size) {
            position = int(offset / unit);
            info.windowFunction(0, position);
        }
        pc::vesa::window(0)[offset - uint32_t(position) * unit] = colour;
    }
};

bool vesaScreen() {
    pc::vesa::ControllerInfo controller;
    Banked screen;
    // Evaluated left to right, so the mode is set only after the controller and mode queries
    // succeed and a window function exists.
    if (pc::vesa::controllerInfo(controller) != pc::vesa::success ||
        pc::vesa::modeInfo(0x101, screen.info) != pc::vesa::success ||
        !screen.info.windowFunction || pc::vesa::setMode(0x101) != pc::vesa::success)
        return false;
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x) {
            uint8_t c = uint8_t((x / 40 + y / 40) % 2 ? x * 256 / 640 : 255 - y * 256 / 480);
            // Row 102 starts at offset 65280, so a 64K boundary falls at x = 256 and the solid
            // line crosses it.
            if (x == 0 || y == 0 || x == 639 || y == 479 || y == 102) c = 15;
            screen.put(y * 640 + x, c);
        }
    const uint8_t* font = pc::fonts::cp437_8x16();
    const std::string label = "640x480 VESA " + controller.oem + " key " + hex4(lastKey);
    for (size_t i = 0; i < label.size(); ++i)
        for (uint32_t r = 0; r < 16; ++r)
            for (uint32_t b = 0; b < 8; ++b)
                if (font[uint8_t(label[i]) * 16 + r] & (0x80 >> b))
                    screen.put((200 + r) * 640 + 16 + uint32_t(i) * 8 + b, 15);
    pc::vesa::setDisplayStart(0, 0);
    return true;
}

// ---- the kit's 800x600 ----

void kitScreen() {
    pc::kit::enter800();
    pc::kit::Rgb palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = {uint8_t(i % 64), uint8_t((i / 4) % 64), uint8_t(63 - i % 64)};
    // These three replace entries the loop has just filled, and must come after it. The page,
    // border, line and text below use them.
    palette[0] = {0, 0, 0};
    palette[15] = {63, 63, 63};
    palette[14] = {42, 42, 42};
    pc::kit::setPalette(palette, 0, 255);
    // Later shapes cover earlier ones. The xor box has to follow the disc, since it inverts
    // whatever is already there: background 14 becomes 241.
    pc::kit::fillPage(14);
    pc::kit::drawBox(pc::kit::set, 15, 0, 0, pc::kit::maxX, pc::kit::maxY);
    pc::kit::fillBox(pc::kit::set, 40, 20, 20, 200, 120);
    pc::kit::drawLine(pc::kit::set, 0, 20, 140, 780, 580);
    pc::kit::fillCircle(pc::kit::set, 100, 400, 300, 80);
    pc::kit::drawCircle(pc::kit::set, 0, 400, 300, 80);
    pc::kit::fillBox(pc::kit::xorMode, 0xFF, 350, 250, 450, 350);
    pc::kit::drawString(pc::kit::set, 0, 14, "800x600 kit key " + hex4(lastKey), 20, 560);
    pc::kit::mouseShow();
}

// Waits for a key; Esc ends the program.
void next() {
    // Reading a key does not redraw anything; the new code appears when the next screen is drawn.
    lastKey = pc::keyboard::readKey();
    if (lastKey == pc::keyboard::key::Esc) {
        pc::video::setMode(pc::video::modeText);
        pc::exitProgram(0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::startup(argc, argv);
    pc::console::print("PC layer test screen\n");
    textScreen();
    next();
    textScreen();  // now shows the key just read
    next();
    vgaScreen();
    next();
    // The fallback replaces only the picture. The wait after it is shared, so a script needs the
    // same number of keys with or without VESA.
    if (!vesaScreen()) {
        textScreen();
        putText(3, 20, "No VESA mode 101h", 0x0C);
    }
    next();
    kitScreen();
    next();
    pc::kit::returnToText();
    pc::exitProgram(0);
}
