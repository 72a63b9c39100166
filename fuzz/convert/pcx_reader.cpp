// The PCX reader under both converters' rules, and the line decoder alone
// over the same bytes with a line length taken from the input, held to a
// byte-at-a-time decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/pcx.h"

namespace {

formats::PcxLineResult plainDecode(std::span<const uint8_t> source, std::vector<uint8_t>& line) {
    size_t s = 0, d = 0;
    while (d < line.size() && s < source.size()) {
        uint8_t b = source[s++];
        if (b < 0xC0) {
            line[d++] = b;
            continue;
        }
        if (s == source.size()) break;
        uint8_t v = source[s++];
        for (size_t n = b - 0xC0u; n > 0 && d < line.size(); --n) line[d++] = v;
    }
    return {s, d};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    formats::IndexedPicture picture;
    formats::DecodePcx(input, formats::PcxRules::forShapes(), picture);
    formats::DecodePcx(input, formats::PcxRules::forPicture(), picture);

    if (size >= 2) {
        std::vector<uint8_t> line(size_t(data[0]) * 8 + data[1] % 8), expected(line.size());
        std::span<const uint8_t> source = input.subspan(2);
        while (!source.empty()) {
            formats::PcxLineResult r = formats::DecodePcxLine(source, line);
            formats::PcxLineResult want = plainDecode(source, expected);
            if (r.consumed != want.consumed || r.produced != want.produced ||
                !std::equal(line.begin(), line.begin() + ptrdiff_t(r.produced), expected.begin()))
                std::abort();
            if (r.consumed == 0) break;
            source = source.subspan(r.consumed);
        }
    }
    return 0;
}
