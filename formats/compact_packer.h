// A second back-copy packer that uses every command the decoder reads
// (literals, fills, relative copies, short and long absolute copies) and
// chooses them to keep the stream short. Its bytes differ from
// EncodeBackCopy's fixed packing; it is for pictures that packing cannot fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

// Worst case of EncodeBackCopyCompact for length input bytes: literals of 63
// bytes and the end command. Never more than the input plus 1/63 of it.
constexpr size_t MaxBackCopyCompactPacked(size_t length) { return length + (length + 62) / 63 + 1; }

// Packs source into output so that DecodeBackCopy(packed, buffer,
// source.size()) gives back source, and returns the number of bytes written,
// the end command included. With output smaller than
// MaxBackCopyCompactPacked(source.size()) nothing is written and 0 is
// returned. Counts stay within 16 bits and absolute copies read only from the
// first 65,536 bytes, so inputs of any size pack.
size_t EncodeBackCopyCompact(std::span<const uint8_t> source, std::span<uint8_t> output);

// Convenience form: packs into a new vector sized to the packed length.
std::vector<uint8_t> EncodeBackCopyCompact(std::span<const uint8_t> source);

}  // namespace formats
