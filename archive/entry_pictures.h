// The pictures of the viewer types, independent of the screen: what F2
// writes from a viewer and what a batch export writes, one implementation
// of each.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cps.h"
#include "formats/tmp.h"
#include "formats/wsa.h"
#include "graphics.h"

// Palette indices with a palette of 6-bit components; written as PNG with
// the converters' 8-bit palette.
struct Picture {
    PixelBlock pixels;
    std::vector<uint8_t> palette;  // 768 bytes
    bool transparentZero = false;  // index 0 marked transparent (sprites)
};

// 256x256: square i (16x16, all pixels i) at row i div 16, column i mod 16.
Picture PalettePicture(std::span<const uint8_t> palette);
// The 320x200 picture in its own palette, or else in the one given.
Picture CpsPicture(const formats::CpsPicture& cps, std::span<const uint8_t> fallbackPalette);
// The image of a template cell: empty for an empty cell and for an image
// number past the template's images or the file.
std::span<const uint8_t> TmpCellImage(const formats::TmpTemplate& tmp, size_t cell);
// A 24x24 black block with both diagonals in colour 15: a cell with nothing
// to show.
const PixelBlock& EmptyCellBlock();
// The template's cells in columns, 24x24 each; empty cells in colour 0.
Picture TmpPicture(const formats::TmpTemplate& tmp, int columns, std::span<const uint8_t> palette);
// One frame of a shape set or an animation, index 0 transparent.
Picture FramePicture(const PixelBlock& frame, std::span<const uint8_t> palette);
// An animation's frames 0 to n - 1, each after its delta, in the file's
// palette (the loop frame gives none). allDecoded, when given, tells whether
// the palette and every frame decoded cleanly.
std::vector<Picture> AnimationPictures(std::span<const uint8_t> data, const formats::WsaFile& wsa,
                                       bool* allDecoded = nullptr);

// The picture as an 8-bit indexed PNG, its palette as the converters write
// PNG palettes, a sprite's index 0 transparent; empty on failure.
std::vector<uint8_t> EncodePicture(const Picture& picture);

// The file names of the pictures of an entry written under name (its
// file name as it leaves the archive): NAME.png, and NAME_000.png for frame 0.
std::string PictureFileName(std::string_view name);
std::string FrameFileName(std::string_view name, int frame);
