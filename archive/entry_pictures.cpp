/*
 * Builds Picture values from palettes, CPS pictures, templates and animation frames, then encodes
 * them as PNG. The builders pass their palettes through paletteBytes, so the results have the same
 * 768-byte form and EncodePicture treats them alike. Palette components stay in the game's scale
 * until EncodePicture converts them.
 */
#include "entry_pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "formats/indexed_png.h"

namespace {

// A short or empty palette is padded with zeros and a longer one is cut.
std::vector<uint8_t> paletteBytes(std::span<const uint8_t> palette) {
    std::vector<uint8_t> out(768, 0);
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 768), out.begin());
    return out;
}

}  // namespace

Picture PalettePicture(std::span<const uint8_t> palette) {
    Picture p{PixelBlock(256, 256), paletteBytes(palette), false};
    // For x = 35, y = 20 this gives 20 / 16 * 16 + 35 / 16 = 16 + 2 = 18, the square in row 1,
    // column 2.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) p.pixels.at(x, y) = uint8_t(y / 16 * 16 + x / 16);
    return p;
}

Picture CpsPicture(const formats::CpsPicture& cps, std::span<const uint8_t> fallbackPalette) {
    Picture p{PixelBlock(int(formats::cpsWidth), int(formats::cpsHeight)),
              cps.hasPalette ? paletteBytes(cps.palette.rgb) : paletteBytes(fallbackPalette),
              false};
    // The smaller of the two sizes bounds the copy, so neither buffer is overrun.
    std::copy_n(cps.pixels.begin(), std::min(cps.pixels.size(), p.pixels.pixels.size()),
                p.pixels.pixels.begin());
    return p;
}

std::span<const uint8_t> TmpCellImage(const formats::TmpTemplate& tmp, size_t cell) {
    if (tmp.cellEmpty(cell) || tmp.cells[cell] >= tmp.header.imageCount()) return {};
    return tmp.image(tmp.cells[cell]);
}

const PixelBlock& EmptyCellBlock() {
    static const PixelBlock block = [] {
        PixelBlock b(24, 24);
        for (int i = 0; i < 24; ++i) b.at(i, i) = b.at(23 - i, i) = 15;
        return b;
    }();
    return block;
}

Picture TmpPicture(const formats::TmpTemplate& tmp, int columns, std::span<const uint8_t> palette) {
    const int cells = int(tmp.cellCount());
    // At least one column keeps the divisions below valid; with no cells the upper bound is still
    // 1, as clamp needs low <= high.
    columns = std::clamp(columns, 1, std::max(cells, 1));
    // Rounds up: 10 cells in 4 columns take (10 + 3) / 4 = 3 rows.
    const int rows = std::max(1, (cells + columns - 1) / columns);
    const int side = int(formats::tmpTileSide);
    Picture p{PixelBlock(columns * side, rows * side), paletteBytes(palette), false};
    for (int t = 0; t < cells; ++t) {
        const std::span<const uint8_t> image = TmpCellImage(tmp, size_t(t));
        if (image.empty()) continue;
        const int x0 = t % columns * side, y0 = t / columns * side;
        for (int y = 0; y < side; ++y)
            std::memcpy(&p.pixels.at(x0, y0 + y), image.data() + y * side, size_t(side));
    }
    return p;
}

Picture FramePicture(const PixelBlock& frame, std::span<const uint8_t> palette) {
    return {frame, paletteBytes(palette), true};
}

std::vector<Picture> AnimationPictures(std::span<const uint8_t> data, const formats::WsaFile& wsa,
                                       bool* allDecoded) {
    std::vector<Picture> out;
    formats::Palette palette;
    bool clean = formats::ReadWsaPalette(data, wsa, palette);
    formats::WsaFrameBuilder builder(data, wsa);
    const formats::WsaHeader& h = wsa.header;
    for (size_t i = 0; i < h.frames; ++i) {
        // apply() stands left of && so that it still runs after a failure; each delta builds on
        // the frame the builder already holds.
        clean = builder.apply(i) && clean;
        PixelBlock frame(h.width, h.height);
        // The builder goes on changing its one frame, so each picture gets its own copy.
        std::copy(builder.frame().begin(), builder.frame().end(), frame.pixels.begin());
        out.push_back(FramePicture(frame, palette.rgb));
    }
    if (allDecoded) *allDecoded = clean;
    return out;
}

std::vector<uint8_t> EncodePicture(const Picture& p) {
    formats::Palette game;
    std::copy_n(p.palette.begin(), std::min<size_t>(p.palette.size(), 768), game.rgb.begin());
    // The last argument is the transparent index, -1 for none.
    return formats::EncodeIndexedPng(p.pixels.width, p.pixels.height, p.pixels.pixels,
                                     formats::PaletteToPcx(game), p.transparentZero ? 0 : -1);
}

std::string PictureFileName(std::string_view name) { return std::string(name) + ".png"; }

std::string FrameFileName(std::string_view name, int frame) {
    char number[16];
    // Three digits are a minimum: frame 7 gives _007, frame 1000 gives _1000.
    std::snprintf(number, sizeof number, "_%03d.png", frame);
    return std::string(name) + number;
}
