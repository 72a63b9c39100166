// Game palettes: 256 entries of red, green, blue with 6-bit components
// (0-63), stored as 768 bytes in PAL files and inside CPS and WSA files.
// PCX and PNG pictures carry 8-bit components: the game's value times 4.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

constexpr size_t paletteBytes = 768;

struct Palette {
    std::array<uint8_t, paletteBytes> rgb{};  // r0 g0 b0 r1 g1 b1 ...
    bool operator==(const Palette&) const = default;
};

// Takes the first 768 bytes; false when there are fewer.
bool ReadPalette(std::span<const uint8_t> bytes, Palette& out);
// The 768 bytes of a PAL file.
std::vector<uint8_t> WritePalette(const Palette& palette);

// Game components to 8-bit components (times 4, so 63 becomes 252).
std::array<uint8_t, paletteBytes> PaletteToPcx(const Palette& palette);
// 8-bit components to game components (shift right by 2).
Palette PaletteFromPcx(std::span<const uint8_t, paletteBytes> rgb8);

}  // namespace formats
