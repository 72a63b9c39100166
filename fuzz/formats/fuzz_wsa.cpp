/*
 * Parses any bytes as a WSA file and, when that succeeds, reads its palette and applies its stored
 * frames in rising order through one builder.
 */
#include <cstdint>
#include <vector>

#include "formats/wsa.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    formats::WsaFile wsa;
    if (formats::ReadWsa(file, wsa) != formats::WsaError::none) return 0;
    formats::Palette pal;
    formats::ReadWsaPalette(file, wsa, pal);
    // Bounds the work one input can cause.
    if (wsa.header.frameBytes() > 64000 || wsa.header.frames > 40) return 0;
    formats::WsaFrameBuilder builder(file, wsa);
    for (size_t i = 0; i < wsa.storedFrames(); ++i) builder.apply(i);
    return 0;
}
