// Little-endian reads and writes over byte spans: the one implementation
// behind every file format and table the project reads or writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pc::bytes {

// Wider reads and writes build on the narrower ones, low byte first; put calls grow a vector,
// while set calls overwrite bytes already there. Indexing is unchecked, so the caller must ensure
// the whole field fits in the span.
inline uint16_t readU16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline uint32_t readU24(std::span<const uint8_t> b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (static_cast<uint32_t>(b[at + 2]) << 16);
}
inline uint32_t readU32(std::span<const uint8_t> b, size_t at) {
    // The cast comes before the shift because a byte promotes to signed int, where a top byte of
    // 0x80 or more would reach the sign bit.
    return readU24(b, at) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

inline void putU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Bits 24 to 31 of v are dropped without notice.
inline void putU24(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, static_cast<uint16_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 16));
}
inline void putU32(std::vector<uint8_t>& out, uint32_t v) {
    putU16(out, static_cast<uint16_t>(v));
    // Low half first: 0x12345678 is appended as 78 56 34 12.
    putU16(out, static_cast<uint16_t>(v >> 16));
}

inline void setU16(std::span<uint8_t> b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void setU32(std::span<uint8_t> b, size_t at, uint32_t v) {
    setU16(b, at, static_cast<uint16_t>(v));
    setU16(b, at + 2, static_cast<uint16_t>(v >> 16));
}

}  // namespace pc::bytes
