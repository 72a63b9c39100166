// The run-length line codecs of 256-colour PCX pictures: a byte of 192 or
// more is a count (its low six bits) followed by the value it repeats; any
// other byte is one pixel. Memory only. The codecs have faster forms for
// wider instruction sets, chosen by the codec tier (tiers.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace formats {

// The two line encoders in use. A emits runs of up to 63 bytes; B leaves the
// last byte of each run to stand on its own (the CPS-to-PCX flavour).
enum class PcxLineEncoder { variantA, variantB };

// Room an encoded line can take: a lone byte of 192 or more costs two.
constexpr size_t MaxPcxLineEncoded(size_t width) { return 2 * width; }

// Encode one line into out (MaxPcxLineEncoded(line.size()) bytes) and return
// the number of bytes written.
size_t EncodePcxLineA(std::span<const uint8_t> line, uint8_t* out);
size_t EncodePcxLineB(std::span<const uint8_t> line, uint8_t* out);
size_t EncodePcxLine(PcxLineEncoder encoder, std::span<const uint8_t> line, uint8_t* out);

struct PcxLineResult {
    size_t consumed = 0;  // source bytes used
    size_t produced = 0;  // pixels stored; line.size() when the line is whole
};

// Decodes one line of line.size() pixels. A run that passes the line end is
// cut there. Never reads past source nor writes past line: when the source
// runs out first the result has produced < line.size() and the pixels after
// the produced ones are undefined.
PcxLineResult DecodePcxLine(std::span<const uint8_t> source, std::span<uint8_t> line);

}  // namespace formats
