/*
 * Copies palettes to and from raw bytes and rescales their components one by one, without range
 * checks.
 */
#include "formats/palette.h"

#include <algorithm>

namespace formats {

bool ReadPalette(std::span<const uint8_t> bytes, Palette& out) {
    if (bytes.size() < paletteBytes) return false;
    std::copy_n(bytes.begin(), paletteBytes, out.rgb.begin());
    return true;
}

std::vector<uint8_t> WritePalette(const Palette& palette) {
    return {palette.rgb.begin(), palette.rgb.end()};
}

std::array<uint8_t, paletteBytes> PaletteToPcx(const Palette& palette) {
    std::array<uint8_t, paletteBytes> out{};
    // A component above 63 wraps: 64 * 4 = 256 becomes 0.
    for (size_t i = 0; i < paletteBytes; ++i) out[i] = static_cast<uint8_t>(palette.rgb[i] * 4);
    return out;
}

Palette PaletteFromPcx(std::span<const uint8_t, paletteBytes> rgb8) {
    Palette out;
    // Undoes the times 4 exactly, but is lossy otherwise: 252 and 255 both give 63.
    for (size_t i = 0; i < paletteBytes; ++i) out.rgb[i] = static_cast<uint8_t>(rgb8[i] >> 2);
    return out;
}

}  // namespace formats
