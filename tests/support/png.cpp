#include "tests/support/png.h"

#include "pc/indexed_png.h"
#include "tests/support/folder.h"

namespace test_support {

bool ReadIndexedPng(const std::filesystem::path& path, IndexedPng& out) {
    const Bytes file = ReadBytes(path);
    // The header's bit depth and colour type: the reader would widen fewer bits.
    constexpr size_t depthAt = 24, colourTypeAt = 25;
    if (file.size() <= colourTypeAt || file[depthAt] != 8 || file[colourTypeAt] != 3) return false;
    pc::png::IndexedImage image;
    if (pc::png::decodeIndexed(file, image) != pc::png::ReadResult::ok) return false;
    out = {image.width, image.height, std::move(image.pixels), std::move(image.palette)};
    return true;
}

}  // namespace test_support
