// The PCX reader under both converters' rules; the line decoder alone over
// the same bytes, with a line length taken from the input, held to a
// byte-at-a-time decoder in each codec tier; and the line encoders on the
// bytes as a line, whose tiers must agree and decode back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/pcx.h"
#include "formats/tiers.h"

namespace {

// The byte-at-a-time reference for the tiers. Bytes below 0xC0 stand for themselves; others give a
// run count for the next byte. A run is cut at the line's end but still consumes both bytes: C5 07
// into a 2-byte line yields 07 07, consumed 2, produced 2.
formats::PcxLineResult plainDecode(std::span<const uint8_t> source, std::vector<uint8_t>& line) {
    size_t s = 0, d = 0;
    while (d < line.size() && s < source.size()) {
        uint8_t b = source[s++];
        if (b < 0xC0) {
            line[d++] = b;
            continue;
        }
        // A run byte with no value after it counts as consumed but produces nothing.
        if (s == source.size()) break;
        uint8_t v = source[s++];
        for (size_t n = b - 0xC0u; n > 0 && d < line.size(); --n) line[d++] = v;
    }
    return {s, d};
}

// Needs at least two input bytes, which set a line length of 0 to 2047; for example 2 and 11 give
// 2 * 8 + 3 = 19.
void checkLineDecoder(std::span<const uint8_t> input) {
    std::vector<uint8_t> line(size_t(input[0]) * 8 + input[1] % 8), expected(line.size());
    std::span<const uint8_t> source = input.subspan(2);
    while (!source.empty()) {
        formats::PcxLineResult want = plainDecode(source, expected);
        formats::PcxLineResult r{};
        for (formats::CodecTier tier : formats::kCodecTiers) {
            // A tier that cannot be selected is skipped.
            if (!formats::SelectCodecTier(tier)) continue;
            r = formats::DecodePcxLine(source, line);
            // Only the produced bytes are compared, since the rest of either buffer may hold data
            // from an earlier line.
            if (r.consumed != want.consumed || r.produced != want.produced ||
                !std::equal(line.begin(), line.begin() + ptrdiff_t(r.produced), expected.begin()))
                std::abort();
        }
        // A zero-length line consumes nothing, so without this the loop would never end.
        if (r.consumed == 0) break;
        source = source.subspan(r.consumed);
    }
}

void checkLineEncoders(std::span<const uint8_t> line) {
    std::vector<uint8_t> out(formats::MaxPcxLineEncoded(line.size())), first, decoded(line.size());
    for (auto encoder : {formats::PcxLineEncoder::variantA, formats::PcxLineEncoder::variantB}) {
        first.clear();
        for (formats::CodecTier tier : formats::kCodecTiers) {
            if (!formats::SelectCodecTier(tier)) continue;
            const size_t n = formats::EncodePcxLine(encoder, line, out.data());
            // The first tier selected sets the reference encoding; later tiers must match it in
            // length and bytes.
            if (first.empty()) first.assign(out.begin(), out.begin() + ptrdiff_t(n));
            else if (!std::equal(first.begin(), first.end(), out.begin()) || first.size() != n)
                std::abort();
            formats::PcxLineResult r =
                formats::DecodePcxLine(std::span<const uint8_t>(out.data(), n), decoded);
            // The encoding must be used up exactly and restore the whole line.
            if (r.consumed != n || r.produced != line.size() ||
                !std::equal(line.begin(), line.end(), decoded.begin()))
                std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    formats::IndexedPicture picture;
    formats::DecodePcx(input, formats::PcxRules::forShapes(), picture);
    formats::DecodePcx(input, formats::PcxRules::forPicture(), picture);
    if (size >= 2) checkLineDecoder(input);
    // The cap bounds the encoding buffer and the work per input.
    checkLineEncoders(input.subspan(0, std::min<size_t>(size, 4096)));
    return 0;
}
