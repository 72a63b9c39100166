// Writes talvenor.pal and talvenor.fon into the folder given on the command
// line. The palette gives every colour number the editor draws with a
// colour that reads as what it marks; the font is the 8x14 code page 437
// set in the kit's font record.
#include <pc/dos.h>
#include <pc/fonts.h>
#include <pc/kit.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using Rgb = pc::kit::Rgb;
using Palette = std::array<Rgb, 256>;

struct Named {
    int index;
    Rgb colour;
};

// Colours with a meaning on the editor's screen (components 0..63).
constexpr Named namedColours[] = {
    {0, {0, 0, 0}},      // grid, text background
    {15, {63, 63, 60}},  // lit frame edges, text, waypoints
    {4, {18, 18, 20}},   // shaded frame edges
    {14, {40, 40, 42}},  // window faces; rock and cliffs
    // terrain
    {242, {20, 38, 14}},  // clear ground
    {144, {26, 36, 16}},  // rough ground
    {158, {8, 18, 44}},   // water
    {157, {14, 28, 50}},  // rivers and shallows
    {79, {40, 32, 20}},   // roads
    {224, {6, 24, 8}},    // trees and woods
    {243, {30, 24, 14}},  // bare earth
    {74, {42, 28, 14}},   // bridges; guard tower range
    {245, {50, 44, 28}},  // dunes
    {102, {52, 56, 62}},  // snow and ice
    // overlays
    {33, {44, 60, 10}},   // resource fields
    {153, {46, 46, 46}},  // concrete
    {97, {44, 38, 22}},   // sandbags
    {156, {12, 14, 22}},  // wire fences
    {100, {40, 14, 10}},  // brick walls
    {214, {34, 22, 10}},  // wooden fences
    {240, {16, 30, 11}},  // civilian walls
    {199, {60, 50, 10}},  // flag
    {2, {20, 12, 4}},     // wooden crate; the grid under the starting view tint
    {139, {30, 38, 46}},  // steel crate
    // objects and marks
    {129, {63, 56, 8}},   // infantry; gun range
    {140, {56, 8, 8}},    // structures
    {142, {20, 36, 63}},  // units
    {132, {54, 10, 54}},  // cell triggers; advanced guard tower range
    {135, {63, 24, 0}},   // obelisk range
    {3, {22, 10, 4}},     // smudges
};

// The starting view tints the map by exclusive or with 2: where a colour's
// partner has no meaning of its own it becomes a darker shade, so the map
// outside the view looks dimmed.
Rgb Dimmed(Rgb c) {
    return Rgb{uint8_t(c.r * 5 / 10), uint8_t(c.g * 5 / 10), uint8_t(c.b * 5 / 10)};
}

// Indices with no meaning get a plain ramp so nothing stray is garish.
Rgb Ramp(int i) {
    const int level = (i * 63) / 255;
    return Rgb{uint8_t(level), uint8_t(level), uint8_t(level)};
}

Palette MakePalette() {
    Palette pal{};
    bool named[256] = {};
    for (int i = 0; i < 256; ++i) pal[i] = Ramp(i);
    for (const Named& n : namedColours) {
        pal[n.index] = n.colour;
        named[n.index] = true;
    }
    for (const Named& n : namedColours) {
        const int partner = n.index ^ 2;
        if (!named[partner]) pal[partner] = Dimmed(n.colour);
    }
    return pal;
}

pc::kit::Font MakeFont() {
    pc::kit::Font font{};
    font.width = 8;
    font.height = 14;
    const uint8_t* glyphs = pc::fonts::cp437_8x14();
    for (int c = 0; c < 256; ++c) std::memcpy(font.data + 16 * c, glyphs + 14 * c, 14);
    return font;
}

// A file appears only when complete, so a failed build step leaves nothing
// half written for the next build to take as done.
bool WriteFile(const std::string& name, const void* data, size_t size) {
    pc::dos::ReplaceFile file;
    return file.begin(name) == pc::dos::ok && file.write(data, size) == pc::dos::ok &&
           file.commit() == pc::dos::ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: talvenor_datagen FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const Palette pal = MakePalette();
    uint8_t palBytes[768];
    for (int i = 0; i < 256; ++i) {
        palBytes[3 * i] = pal[i].r;
        palBytes[3 * i + 1] = pal[i].g;
        palBytes[3 * i + 2] = pal[i].b;
    }
    const pc::kit::Font font = MakeFont();
    if (!WriteFile(pc::dos::joinPath(folder, "talvenor.pal"), palBytes, sizeof palBytes) ||
        !WriteFile(pc::dos::joinPath(folder, "talvenor.fon"), &font, sizeof font)) {
        std::fprintf(stderr, "talvenor_datagen: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
