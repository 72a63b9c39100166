// Back-copy decoding into a buffer of exactly the requested size, and the
// encoder's output decoding back to its input.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "formats/bytes.h"
#include "formats/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t want = formats::ReadU16({data, size}, 0);
    const std::span<const uint8_t> stream(data + 2, size - 2);
    auto out = std::make_unique<uint8_t[]>(want);  // exact size: ASan sees overruns
    formats::DecodeBackCopy(stream, {out.get(), want}, want);

    const std::vector<uint8_t> packed = formats::EncodeBackCopy(stream);
    std::vector<uint8_t> back(stream.size());
    if (!formats::DecodeBackCopy(packed, back, back.size()) ||
        !std::equal(back.begin(), back.end(), stream.begin()))
        std::abort();
    return 0;
}
