/*
 * Converts between a whole CPS file in memory and its 64,000 pixel bytes. Reading decodes the
 * header first, since its fields decide whether a palette follows and where the packed picture
 * starts. Writing packs first, because the size word at the front depends on the packed length.
 */
#include "formats/cps.h"

#include "formats/bytes.h"
#include "formats/codec.h"
#include "formats/compact_packer.h"

namespace formats {

bool ReadCpsHeader(std::span<const uint8_t> file, CpsHeader& out) {
    if (file.size() < cpsHeaderBytes) return false;
    out.sizeField = ReadU16(file, 0);
    out.method = ReadU16(file, 2);
    out.unpackedSize = ReadU32(file, 4);
    out.paletteSize = ReadU16(file, 8);
    return true;
}

bool UnpackCpsPicture(std::span<const uint8_t> packed, std::span<uint8_t> pixels) {
    return DecodeBackCopy(packed, pixels, cpsPixels);
}

CpsError ReadCps(std::span<const uint8_t> file, CpsPicture& out) {
    CpsHeader header;
    if (!ReadCpsHeader(file, header)) return CpsError::truncated;
    if (!header.sizeIsValid()) return CpsError::wrongSize;
    out.hasPalette = header.hasPalette();
    if (out.hasPalette && !ReadPalette(file.subspan(cpsHeaderBytes), out.palette))
        return CpsError::truncated;
    // Gives the decoder its full target; after a failed unpack, bytes it did not reach stay zero.
    out.pixels.assign(cpsPixels, 0);
    if (!UnpackCpsPicture(file.subspan(header.dataOffset()), out.pixels))
        return CpsError::unpackFailed;
    return CpsError::none;
}

CpsError WriteCps(std::span<const uint8_t> pixels, const Palette& palette,
                  std::vector<uint8_t>& out, CpsPacking packing) {
    if (pixels.size() != cpsPixels) return CpsError::wrongSize;
    std::vector<uint8_t> packed =
        packing == CpsPacking::rules ? EncodeBackCopy(pixels) : EncodeBackCopyCompact(pixels);
    // Tested before out is cleared, so a refused picture leaves the caller's old contents.
    if (packed.size() > cpsMaxPacked) return CpsError::tooLarge;
    out.clear();
    out.reserve(cpsHeaderBytes + paletteBytes + packed.size());
    // Counts what follows this word: 8 header bytes, 768 of palette and the packed data, at most
    // 65,535 after the test above.
    PutU16(out, static_cast<uint16_t>(776 + packed.size()));
    PutU16(out, 4);
    PutU32(out, cpsPixels);
    PutU16(out, paletteBytes);
    out.insert(out.end(), palette.rgb.begin(), palette.rgb.end());
    out.insert(out.end(), packed.begin(), packed.end());
    return CpsError::none;
}

}  // namespace formats
