// Indexed-colour PNG pictures, read and written in memory through libpng,
// with the same size rules and picture record as PCX. Reading accepts any
// colour-type-3 file (bit depths below 8 are widened, interlacing undone, a
// palette of fewer than 256 entries padded with black); other colour types
// are refused. Writing always produces 8-bit indices with a 256-entry
// palette, not interlaced.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/pcx.h"

namespace formats {

// True when name ends in ".png", in any case.
bool IsPngName(std::string_view name);

PictureError DecodeIndexedPng(std::span<const uint8_t> file, const PcxRules& rules,
                              IndexedPicture& out);

// Empty on failure (bad size or a libpng error). A transparent index marks
// that palette entry transparent (a tRNS chunk), as sprite tools expect.
std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      const Palette8& palette, int transparentIndex = -1);

PictureError ReadIndexedPngFile(std::string_view name, const PcxRules& rules, IndexedPicture& out);

}  // namespace formats
