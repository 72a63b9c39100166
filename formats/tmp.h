// Templates (TMP): a 32-byte header, 24x24-pixel tile images and a table
// naming the image of each cell (255: empty cell).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace formats {

constexpr size_t tmpHeaderBytes = 32;
constexpr size_t tmpTileSide = 24;
constexpr size_t tmpTileBytes = tmpTileSide * tmpTileSide;  // 576
constexpr size_t tmpMaxFileSize = 64000;
// A file far beyond that is refused before it is read.
constexpr uint64_t tmpMaxReadBytes = uint64_t(1) << 20;
constexpr uint8_t tmpEmptyCell = 255;

struct TmpHeader {
    uint16_t tileWidth = 0;
    uint16_t tileHeight = 0;
    uint16_t tiles = 0;  // cells of the template, empty ones included
    uint32_t fileSize = 0;
    uint32_t imagesOffset = 0;
    uint16_t marker1 = 0;  // 0xFFFF
    uint16_t marker2 = 0;  // 0x0D1A
    uint32_t indexOffset = 0;

    bool markersValid() const { return marker1 == 0xFFFF && marker2 == 0x0D1A; }
    // (index table offset - images offset) / 576; 0 when the table lies
    // before the images.
    size_t imageCount() const {
        return indexOffset > imagesOffset ? (indexOffset - imagesOffset) / tmpTileBytes : 0;
    }
};

enum class TmpError {
    none,
    truncated,        // header or index table lies beyond the bytes given
    notTemplate,      // markers wrong
    tooLarge,         // file-size field above 64,000
    wrongTileSize,    // tiles not 24x24
    imageBeyondFile,  // a cell names an image that does not lie in the file
};

// False when fewer than 32 bytes.
bool ReadTmpHeader(std::span<const uint8_t> file, TmpHeader& out);

// A template read as a whole from memory; views into the given bytes, which
// must outlive it.
struct TmpTemplate {
    TmpHeader header;
    std::span<const uint8_t> file;
    std::span<const uint8_t> cells;  // header.tiles bytes of the index table

    size_t cellCount() const { return cells.size(); }
    // A cell beyond the table counts as empty.
    bool cellEmpty(size_t cell) const {
        return cell >= cells.size() || cells[cell] == tmpEmptyCell;
    }
    // The 576 pixels of an image, or an empty span when it is not in the file.
    std::span<const uint8_t> image(size_t imageNumber) const;
    // The image of a cell; empty span for an empty cell or a missing image.
    std::span<const uint8_t> cellImage(size_t cell) const {
        return cellEmpty(cell) ? std::span<const uint8_t>{} : image(cells[cell]);
    }
};

// Checks in the readers' order: header, markers, file-size field, tile size,
// index table inside the file, every non-empty cell's image inside the file.
TmpError ReadTmp(std::span<const uint8_t> file, TmpTemplate& out);

// The map viewer's tile-cache read: only the markers are tested, and cells
// bytes of the index table are taken (the template table gives columns x
// rows); truncated when they lie beyond the file. Images are read with
// image(), which yields an empty span for an image beyond the file.
TmpError ReadTmpCells(std::span<const uint8_t> file, size_t cells, TmpTemplate& out);

// Builds a template: cells is the index table (one byte per cell, 255 for
// empty), images holds whole 576-byte images one after the other. Images
// follow the header, the index table follows the images.
std::vector<uint8_t> WriteTmp(std::span<const uint8_t> cells, std::span<const uint8_t> images);

}  // namespace formats
