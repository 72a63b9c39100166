/*
 * Hands any bytes to the CPS reader and ignores the result, so only a crash fails.
 */
#include <cstdint>
#include <vector>

#include "formats/cps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);  // exact size
    formats::CpsPicture pic;
    formats::ReadCps(file, pic);
    return 0;
}
