// A generated shape set as a unit's animation: every frame a delta against
// the one before, a 20x16 block moving over the ground, so that each delta
// changes a real share of the pixels (about a fifth: where the block was
// and where it is).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/pictures.h"
#include "formats/shp.h"

namespace bench {

struct ShapeSet {
    int width = 64, height = 48;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint8_t> file;
};

inline std::vector<uint8_t> ShapeFrame(const std::vector<uint8_t>& ground, int width, int height,
                                       size_t i) {
    std::vector<uint8_t> frame = ground;
    const int left = int(i * 7 % size_t(width - 20)), top = int(i * 5 % size_t(height - 16));
    for (int y = top; y < top + 16; ++y)
        for (int x = left; x < left + 20; ++x) frame[size_t(y * width + x)] = uint8_t(200 + i % 8);
    return frame;
}

inline ShapeSet MakeShapeSet(size_t count, int width = 64, int height = 48) {
    ShapeSet set;
    set.width = width;
    set.height = height;
    formats::ShpHeader h;
    h.width = uint16_t(width);
    h.height = uint16_t(height);
    formats::ShpWriter writer(h);
    const auto ground = Picture(Kind::mixed, width, height);
    for (size_t i = 0; i < count; ++i) {
        set.frames.push_back(ShapeFrame(ground, width, height, i));
        if (i == 0) writer.addKeyFrame(set.frames.back());
        else writer.addDeltaAgainstPrevious(set.frames.back());
    }
    set.file = writer.finish();
    return set;
}

}  // namespace bench
