// XOR delta application on a frame of exactly the requested size, and the
// delta encoder's output turning one half of the input into the other.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "formats/bytes.h"
#include "formats/codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t want = formats::ReadU16({data, size}, 0);
    const std::span<const uint8_t> delta(data + 2, size - 2);
    auto target = std::make_unique<uint8_t[]>(want);
    formats::ApplyXorDelta(delta, {target.get(), want}, want);

    const size_t half = delta.size() / 2;
    const std::span<const uint8_t> from = delta.first(half);
    const std::span<const uint8_t> to = delta.subspan(half, half);
    const std::vector<uint8_t> made = formats::EncodeXorDelta(from, to);
    std::vector<uint8_t> frame(from.begin(), from.end());
    if (!formats::ApplyXorDelta(made, frame, frame.size()) ||
        !std::equal(frame.begin(), frame.end(), to.begin()))
        std::abort();
    return 0;
}
