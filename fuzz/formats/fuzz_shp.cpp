// Reads an SHP and decodes every frame in order, then in reverse, and checks
// that the walking decoder agrees with a fresh decode of each frame.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "formats/shp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    formats::ShpHeader header;
    std::vector<formats::ShpEntry> table;
    if (!formats::ReadShpHeader(file, header, table)) return 0;
    if (header.frames >= formats::shpTableCapacity || header.frameBytes() > (1u << 16)) return 0;
    formats::ShpDecoder walker(file, header, table);
    std::vector<uint8_t> a(header.frameBytes()), b(header.frameBytes());
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = 0; k < header.frames; ++k) {
            const size_t i = pass == 0 ? k : header.frames - 1 - k;
            std::fill(a.begin(), a.end(), 0);
            std::fill(b.begin(), b.end(), 0);
            const bool ok = walker.DecodeFrame(i, a);
            if (ok != formats::DecodeShpFrame(file, table, header.frames, i, b, b.size()))
                std::abort();
            if (ok && a != b) std::abort();
        }
    }
    return 0;
}
