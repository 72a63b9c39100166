// Back-copy decoding into a buffer of exactly the requested size, alike in
// every codec tier, and the encoder's output, alike in every tier too,
// decoding back to its input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "formats/bytes.h"
#include "formats/codec.h"
#include "formats/tiers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t want = formats::ReadU16({data, size}, 0);
    const std::span<const uint8_t> stream(data + 2, size - 2);
    std::optional<bool> firstResult;
    std::vector<uint8_t> firstOutput, firstPacked;
    for (formats::CodecTier tier : formats::kCodecTiers) {
        if (!formats::SelectCodecTier(tier)) continue;
        auto out = std::make_unique<uint8_t[]>(want);  // exact size: ASan sees overruns
        const bool ok = formats::DecodeBackCopy(stream, {out.get(), want}, want);
        const std::vector<uint8_t> output(out.get(), out.get() + want);
        const std::vector<uint8_t> packed = formats::EncodeBackCopy(stream);
        if (!firstResult) {
            firstResult = ok;
            firstOutput = output;
            firstPacked = packed;
        } else if (ok != *firstResult || output != firstOutput || packed != firstPacked) {
            std::abort();
        }
        std::vector<uint8_t> back(stream.size());
        if (!formats::DecodeBackCopy(packed, back, back.size()) ||
            !std::equal(back.begin(), back.end(), stream.begin()))
            std::abort();
    }
    return 0;
}
