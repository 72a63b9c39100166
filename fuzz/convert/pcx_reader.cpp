// The PCX reader under both converters' rules, and the line decoder alone
// over the same bytes with a line length taken from the input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    formats::IndexedPicture picture;
    formats::DecodePcx(input, formats::PcxRules::forShapes(), picture);
    formats::DecodePcx(input, formats::PcxRules::forPicture(), picture);

    if (size >= 2) {
        std::vector<uint8_t> line(size_t(data[0]) * 8 + data[1] % 8);
        std::span<const uint8_t> source = input.subspan(2);
        while (!source.empty()) {
            formats::PcxLineResult r = formats::DecodePcxLine(source, line);
            if (r.consumed == 0) break;
            source = source.subspan(r.consumed);
        }
    }
    return 0;
}
