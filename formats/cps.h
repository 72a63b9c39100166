// CPS pictures: a 10-byte header, an optional palette and a 320x200 picture
// packed with back-copy compression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/palette.h"

namespace formats {

constexpr size_t cpsWidth = 320;
constexpr size_t cpsHeight = 200;
constexpr size_t cpsPixels = cpsWidth * cpsHeight;  // 64,000
constexpr size_t cpsHeaderBytes = 10;
// The packed picture must fit the 65,520-byte work buffer and the 16-bit
// file-size word (776 + packed length).
constexpr size_t cpsMaxPacked = 0xFFFF - 776;  // 64,759
// A file far beyond any CPS (header, palette, packed picture): not read.
constexpr uint64_t cpsMaxFileBytes = uint64_t(1) << 20;

struct CpsHeader {
    uint16_t sizeField = 0;     // file size minus 2 (not trusted by readers)
    uint16_t method = 0;        // ignored: always back-copy
    uint32_t unpackedSize = 0;  // low 16 bits must be 64,000
    uint16_t paletteSize = 0;

    // A palette follows only when its size word is 768 and the high half of
    // the unpacked size is 0.
    bool hasPalette() const { return paletteSize == paletteBytes && (unpackedSize >> 16) == 0; }
    bool sizeIsValid() const { return (unpackedSize & 0xFFFF) == cpsPixels; }
    // Where the packed picture starts.
    size_t dataOffset() const { return cpsHeaderBytes + (hasPalette() ? paletteBytes : 0); }
};

enum class CpsError {
    none,
    truncated,     // header, or the palette the header announces, is cut short
    wrongSize,     // unpacked-size word is not 64,000
    unpackFailed,  // the packed picture does not unpack to exactly 64,000 bytes
    tooLarge,      // writing: packed picture exceeds cpsMaxPacked
};

// False when fewer than 10 bytes are given.
bool ReadCpsHeader(std::span<const uint8_t> file, CpsHeader& out);

struct CpsPicture {
    std::vector<uint8_t> pixels;  // 64,000 indices, 320 per row, top row first
    bool hasPalette = false;
    Palette palette;  // valid only when hasPalette
};

// Reads a whole CPS from memory in the viewer's order: header, size test,
// palette, unpack. On unpackFailed the pixels hold what was unpacked.
CpsError ReadCps(std::span<const uint8_t> file, CpsPicture& out);

// Unpacks a CPS's packed picture into 64,000 caller-owned bytes.
bool UnpackCpsPicture(std::span<const uint8_t> packed, std::span<uint8_t> pixels);

// How WriteCps packs the picture: by the packing rules (literals and fills,
// always the same bytes for the same picture), or compactly with copies as
// well, which fits far more detailed pictures.
enum class CpsPacking { rules, compact };

// Writes a CPS (header 776 + n, 4, 64,000, 768; palette; packed picture).
// pixels must hold 64,000 indices. Fails with tooLarge, writing nothing, when
// the packed picture would not fit the size word or the 65,520-byte buffer.
CpsError WriteCps(std::span<const uint8_t> pixels, const Palette& palette,
                  std::vector<uint8_t>& out, CpsPacking packing = CpsPacking::rules);

}  // namespace formats
