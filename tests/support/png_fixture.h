// PNG files built byte by byte, without the project's writer or any PNG
// library, in layouts the project never writes (fewer bits per sample,
// interlacing, short palettes, other colour types): fixtures for the reader.
#pragma once

#include <cstdint>
#include <vector>

namespace test_support {

struct PngFixture {
    enum class Colour : uint8_t { grey = 0, rgb = 2, indexed = 3 };
    int width = 0;
    int height = 0;
    Colour colour = Colour::indexed;
    int bitDepth = 8;  // 1, 2, 4 or 8 (rgb: 8)
    bool interlaced = false;
    std::vector<uint8_t> palette;  // three components per entry (indexed only)
    // One sample per byte, width * channels per row, rows top first.
    std::vector<uint8_t> samples;
};

std::vector<uint8_t> BuildPng(const PngFixture& fixture);

}  // namespace test_support
