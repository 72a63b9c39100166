/*
 * Reads and writes tile templates. Both readers parse the header first and then set views into the
 * caller's bytes without copying pixels; one checks every cell's image up front, the other leaves
 * a missing image to be found when it is asked for. The writer lays out header, images and index
 * table in that order.
 */
#include "formats/tmp.h"

#include "formats/bytes.h"

namespace formats {

// Checks only the length; markers and offsets are left to the callers. Bytes 6-7, 16-19 and 24-27
// are not read, and WriteTmp() stores zeros there.
bool ReadTmpHeader(std::span<const uint8_t> file, TmpHeader& out) {
    if (file.size() < tmpHeaderBytes) return false;
    out.tileWidth = ReadU16(file, 0);
    out.tileHeight = ReadU16(file, 2);
    out.tiles = ReadU16(file, 4);
    out.fileSize = ReadU32(file, 8);
    out.imagesOffset = ReadU32(file, 12);
    out.marker1 = ReadU16(file, 20);
    out.marker2 = ReadU16(file, 22);
    out.indexOffset = ReadU32(file, 28);
    return true;
}

std::span<const uint8_t> TmpTemplate::image(size_t imageNumber) const {
    // Computed in 64 bits so that a large images offset cannot wrap past the test. With images at
    // 32, image 2 starts at 32 + 2 * 576 = 1184 and needs a file of 1760 bytes.
    const uint64_t at = uint64_t{header.imagesOffset} + uint64_t{imageNumber} * tmpTileBytes;
    if (at + tmpTileBytes > file.size()) return {};
    return file.subspan(static_cast<size_t>(at), tmpTileBytes);
}

TmpError ReadTmp(std::span<const uint8_t> file, TmpTemplate& out) {
    // Drops views left from an earlier read. The header stays filled in on later errors, so a
    // caller can still look at it.
    out = TmpTemplate{};
    if (!ReadTmpHeader(file, out.header)) return TmpError::truncated;
    const TmpHeader& h = out.header;
    if (!h.markersValid()) return TmpError::notTemplate;
    if (h.fileSize > tmpMaxFileSize) return TmpError::tooLarge;
    if (h.tileWidth != tmpTileSide || h.tileHeight != tmpTileSide) return TmpError::wrongTileSize;
    if (uint64_t{h.indexOffset} + h.tiles > file.size()) return TmpError::truncated;
    // The views must be set before the loop, since cellEmpty() and image() work on them. They
    // remain set when the result is imageBeyondFile.
    out.file = file;
    out.cells = file.subspan(h.indexOffset, h.tiles);
    for (size_t t = 0; t < out.cells.size(); ++t)
        if (!out.cellEmpty(t) && out.image(out.cells[t]).empty()) return TmpError::imageBeyondFile;
    return TmpError::none;
}

TmpError ReadTmpCells(std::span<const uint8_t> file, size_t cells, TmpTemplate& out) {
    out = TmpTemplate{};
    if (!ReadTmpHeader(file, out.header)) return TmpError::truncated;
    if (!out.header.markersValid()) return TmpError::notTemplate;
    if (uint64_t{out.header.indexOffset} + cells > file.size()) return TmpError::truncated;
    out.file = file;
    out.cells = file.subspan(out.header.indexOffset, cells);
    return TmpError::none;
}

std::vector<uint8_t> WriteTmp(std::span<const uint8_t> cells, std::span<const uint8_t> images) {
    // Drops a trailing partial image: 1200 bytes hold two images, so 1152 are written and the
    // index table starts at 1184.
    const size_t imageBytes = images.size() / tmpTileBytes * tmpTileBytes;
    const uint32_t indexOffset = static_cast<uint32_t>(tmpHeaderBytes + imageBytes);
    const uint32_t fileSize = static_cast<uint32_t>(indexOffset + cells.size());
    std::vector<uint8_t> out;
    out.reserve(fileSize);
    PutU16(out, tmpTileSide);
    PutU16(out, tmpTileSide);
    PutU16(out, static_cast<uint16_t>(cells.size()));
    PutU16(out, 0);
    PutU32(out, fileSize);
    PutU32(out, tmpHeaderBytes);
    PutU32(out, 0);
    PutU16(out, 0xFFFF);
    PutU16(out, 0x0D1A);
    PutU32(out, 0);
    PutU32(out, indexOffset);
    out.insert(out.end(), images.begin(), images.begin() + static_cast<ptrdiff_t>(imageBytes));
    out.insert(out.end(), cells.begin(), cells.end());
    return out;
}

}  // namespace formats
