#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/bytes.h"
#include "identify.h"

// The whole input as data of its own size, and, with the first four bytes as
// a claimed size, the rest as a sample that may fall short of it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the sample length lets the address checker see overreads.
    std::vector<uint8_t> sample(data, data + std::min(size, identifySampleSize));
    identifyBuffer(sample, uint32_t(size));
    if (size >= 4) {
        const uint32_t claimed = formats::ReadU32({data, size}, 0);
        std::vector<uint8_t> rest(data + 4, data + size);
        identifyBuffer(rest, claimed);
    }
    return 0;
}
