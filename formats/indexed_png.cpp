/*
 * Moves indexed PNG data between memory and the picture record that PCX also uses. Decoding gives
 * the PNG layer a size callback built on CheckPictureSize, then transfers the finished image. The
 * file reader passes that decoder to ReadPictureFile, which loads the bytes.
 */
#include "formats/indexed_png.h"

#include <algorithm>

#include "formats/file.h"
#include "pc/ascii.h"
#include "pc/indexed_png.h"

namespace formats {

bool IsPngName(std::string_view name) { return pc::ascii::endsWithIgnoringCase(name, ".png"); }

PictureError DecodeIndexedPng(std::span<const uint8_t> file, const PcxRules& rules,
                              IndexedPicture& out) {
    // Filled in by the callback, because the PNG layer reports only sizeRefused: the actual
    // reason, such as wrongSize, travels here.
    PictureError sizeError = PictureError::none;
    auto acceptSize = [&](uint32_t width, uint32_t height) {
        // Bounded before the casts: 4,294,967,295 would become -1 as an int.
        sizeError = width > 65535 || height > 65535
                        ? PictureError::tooLarge
                        : CheckPictureSize(int(width), int(height), rules);
        return sizeError == PictureError::none;
    };
    pc::png::IndexedImage image;
    switch (pc::png::decodeIndexed(file, image, acceptSize)) {
    case pc::png::ReadResult::ok: break;
    case pc::png::ReadResult::notPng:
    case pc::png::ReadResult::corrupt: return PictureError::wrongFormat;
    case pc::png::ReadResult::notIndexed: return PictureError::notIndexed;
    case pc::png::ReadResult::sizeRefused: return sizeError;
    case pc::png::ReadResult::noMemory: return PictureError::readError;
    }
    // Earlier returns leave out as the caller had it.
    out.width = image.width;
    out.height = image.height;
    out.pixels = std::move(image.pixels);
    out.palette.fill(0);  // a shorter palette is padded with black
    // A 48-byte palette leaves the other 720 bytes at 0.
    std::copy_n(image.palette.begin(), std::min(image.palette.size(), out.palette.size()),
                out.palette.begin());
    out.hasPalette = true;
    return PictureError::none;
}

std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      const Palette8& palette, int transparentIndex) {
    // Multiplying in size_t matters, as 65,535 * 65,535 overflows an int.
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        pixels.size() < size_t(width) * size_t(height))
        return {};
    return pc::png::encodeIndexed(width, height, pixels.data(), size_t(width), palette,
                                  transparentIndex);
}

PictureError ReadIndexedPngFile(std::string_view name, const PcxRules& rules, IndexedPicture& out) {
    return ReadPictureFile(name, rules, DecodeIndexedPng, out);
}

}  // namespace formats
