// The indexed PNG reader on any bytes, under both converters' rules.
#include <cstddef>
#include <cstdint>

#include "formats/indexed_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    formats::IndexedPicture picture;
    formats::DecodeIndexedPng(input, formats::PcxRules::forShapes(), picture);
    formats::DecodeIndexedPng(input, formats::PcxRules::forPicture(), picture);
    return 0;
}
