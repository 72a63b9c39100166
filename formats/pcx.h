// 256-colour PCX pictures: version 5, one 8-bit plane, run-length encoded
// lines, 769-byte palette trailer. Only that subset is written or accepted.
//
// The container (header, lines, trailer) over the line codecs of
// pcx_lines.h. DecodePcx works on memory; ReadPcxFile adds the file side
// through the PC layer's DOS services. Palettes here are the file's own 8-bit
// components (red, green, blue per entry); converting to and from the game's
// 6-bit components is the caller's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "formats/pcx_lines.h"

namespace formats {

constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPcxTrailerSize = 769;  // marker 12 + 768 palette bytes
constexpr size_t kPcxMinFileSize = kPcxHeaderSize + kPcxTrailerSize + 1;
constexpr uint8_t kPcxPaletteMarker = 12;

using Palette8 = std::array<uint8_t, 768>;

// A picture of palette indices, rows top first, with an 8-bit palette.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height
    Palette8 palette{};
    bool hasPalette = false;
};

// The 128-byte header as written for a width x height picture.
std::array<uint8_t, kPcxHeaderSize> MakePcxHeader(uint16_t width, uint16_t height);

// A complete file: header, lines encoded one by one, palette trailer.
// width and height must be 1 to 65,535 and pixels hold width * height bytes.
std::vector<uint8_t> EncodePcx(int width, int height, std::span<const uint8_t> pixels,
                               const Palette8& palette, PcxLineEncoder encoder);

// What a reader accepts; the two converters that read PCX differ.
struct PcxRules {
    bool requirePalette = false;  // trailer marker must be 12
    int exactWidth = 0;           // 0: any width up to maxWidth
    int exactHeight = 0;          // 0: any height
    int maxWidth = 2048;
    size_t maxPixels = 65535;      // width * height beyond this is too large
    bool requireWholeData = true;  // data ending before the last line fails
    // Files beyond this are refused unread, as too large: a picture within
    // maxPixels takes a small part of it in any encoding.
    uint64_t maxFileBytes = uint64_t(16) << 20;

    static PcxRules forShapes();
    static PcxRules forPicture();
};

enum class PictureError {
    none,
    cannotOpen,
    notRegularFile,  // a FIFO, device or folder
    readError,
    wrongFormat,    // too small, not a PNG, corrupt
    notSuitable,    // manufacturer / version
    not256Colours,  // PCX colour depth
    notIndexed,     // PNG colour type
    noPalette,
    wrongSize,  // not the exact size the rules ask for
    tooLarge,
    bytesPerLine,
    tooShort,      // encoded data end before the last line
    cannotCreate,  // writing: the converters' output files
    writeError,
};

// Applies the size part of the rules (shared with the PNG reader).
PictureError CheckPictureSize(int width, int height, const PcxRules& rules);

// Parses a PCX held in memory.
PictureError DecodePcx(std::span<const uint8_t> file, const PcxRules& rules, IndexedPicture& out);

PictureError ReadPcxFile(std::string_view name, const PcxRules& rules, IndexedPicture& out);

// Reads a picture file whole, within rules.maxFileBytes, and parses it with
// decode (DecodePcx, DecodeIndexedPng).
using PictureDecoder = PictureError (*)(std::span<const uint8_t>, const PcxRules&, IndexedPicture&);
PictureError ReadPictureFile(std::string_view name, const PcxRules& rules, PictureDecoder decode,
                             IndexedPicture& out);

}  // namespace formats
