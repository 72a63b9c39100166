// Indexed-colour PNG pictures in memory: the project's one reader and writer
// over libpng, used by the screen snapshots and by the formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pc::png {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width * height indices, top row first
    std::vector<uint8_t> palette;  // three 8-bit components per entry, as the file has them
};

// 8-bit indices, not interlaced, rows pitch bytes apart; the palette holds 1
// to 256 entries of three components. A transparent index (0 to 255) gets a
// tRNS chunk that marks that entry alone transparent. Empty on failure.
std::vector<uint8_t> encodeIndexed(int width, int height, const uint8_t* pixels, size_t pitch,
                                   std::span<const uint8_t> palette, int transparentIndex = -1);

enum class ReadResult {
    ok,
    notPng,       // no PNG signature
    corrupt,      // broken or cut short
    notIndexed,   // another colour type
    sizeRefused,  // acceptSize said no
    noMemory,     // libpng could not start
};

// Reads a colour-type-3 picture: bit depths below 8 are widened and
// interlacing is undone. acceptSize, when given, is asked once the size is
// known and before anything is allocated for the pixels.
ReadResult decodeIndexed(
    std::span<const uint8_t> file, IndexedImage& out,
    const std::function<bool(uint32_t width, uint32_t height)>& acceptSize = {});

}  // namespace pc::png
