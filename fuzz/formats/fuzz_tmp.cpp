/*
 * Parses any bytes as a TMP file and reads the pixels of its cells and images, then reads the
 * cells again with the first input byte as an argument.
 */
#include <cstdint>
#include <numeric>
#include <vector>

#include "formats/tmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    formats::TmpTemplate t;
    // The result is not checked, so the accessors below also run after a failed read.
    formats::ReadTmp(file, t);
    unsigned sum = 0;
    for (size_t c = 0; c < t.cellCount(); ++c) {
        const auto img = t.cellImage(c);
        sum = std::accumulate(img.begin(), img.end(), sum);
    }
    for (size_t i = 0; i < t.header.imageCount() && i < 300; ++i) {
        const auto img = t.image(i);
        sum = std::accumulate(img.begin(), img.end(), sum);
    }
    if (size > 0 && formats::ReadTmpCells(file, data[0], t) == formats::TmpError::none) {
        for (size_t c = 0; c < t.cellCount(); ++c) {
            const auto img = t.cellImage(c);
            sum = std::accumulate(img.begin(), img.end(), sum);
        }
    }
    // Using the sum here keeps the compiler from dropping the pixel reads.
    return sum == 0xFFFFFFFF;
}
