#include "entry_pictures.h"

#include <algorithm>
#include <cstring>

namespace {

std::vector<uint8_t> paletteBytes(std::span<const uint8_t> palette) {
    std::vector<uint8_t> out(768, 0);
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 768), out.begin());
    return out;
}

}  // namespace

Picture PalettePicture(std::span<const uint8_t> palette) {
    Picture p{PixelBlock(256, 256), paletteBytes(palette), false};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) p.pixels.at(x, y) = uint8_t(y / 16 * 16 + x / 16);
    return p;
}

Picture CpsPicture(const formats::CpsPicture& cps, std::span<const uint8_t> fallbackPalette) {
    Picture p{PixelBlock(int(formats::cpsWidth), int(formats::cpsHeight)),
              cps.hasPalette ? paletteBytes(cps.palette.rgb) : paletteBytes(fallbackPalette),
              false};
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
    columns = std::clamp(columns, 1, std::max(cells, 1));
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
