// The compact packer on arbitrary input: its stream must fit the stated
// bound and unpack to exactly the input. (Inputs past 64 KiB, where
// absolute copies stop reaching, are the unit tests' part: too slow here.)
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "formats/codec.h"
#include "formats/compact_packer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t room = formats::MaxBackCopyCompactPacked(size);
    auto packed = std::make_unique<uint8_t[]>(room);  // exact sizes: ASan sees overruns
    const size_t n = formats::EncodeBackCopyCompact({data, size}, {packed.get(), room});
    if (n == 0 || n > room) std::abort();
    auto back = std::make_unique<uint8_t[]>(size);
    if (!formats::DecodeBackCopy({packed.get(), n}, {back.get(), size}, size) ||
        !std::equal(data, data + size, back.get()))
        std::abort();
    return 0;
}
