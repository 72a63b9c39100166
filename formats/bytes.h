// Little-endian reads and writes over byte spans, for the file formats: the
// PC layer's helpers under the formats' names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "pc/bytes.h"

namespace formats {

inline uint16_t ReadU16(std::span<const uint8_t> b, size_t at) { return pc::bytes::readU16(b, at); }
inline uint32_t ReadU24(std::span<const uint8_t> b, size_t at) { return pc::bytes::readU24(b, at); }
inline uint32_t ReadU32(std::span<const uint8_t> b, size_t at) { return pc::bytes::readU32(b, at); }

inline void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) { pc::bytes::putU16(out, v); }
inline void PutU24(std::vector<uint8_t>& out, uint32_t v) { pc::bytes::putU24(out, v); }
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) { pc::bytes::putU32(out, v); }

inline void SetU16(std::span<uint8_t> b, size_t at, uint16_t v) { pc::bytes::setU16(b, at, v); }
inline void SetU32(std::span<uint8_t> b, size_t at, uint32_t v) { pc::bytes::setU32(b, at, v); }

}  // namespace formats
