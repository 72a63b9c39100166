// Writes seed pictures for the PCX and PNG fuzz targets into the folder
// named by the first argument: both line encoders, odd and even widths,
// flat, dithered and noisy content.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/indexed_png.h"
#include "formats/pcx.h"
#include "tests/support/png_fixture.h"

namespace {

void save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Fills one index per pixel in row order. Kind 0 makes flat bands four rows high, kind 1 a
// one-pixel checkerboard, and other kinds take noise from a generator with a fixed start, so each
// run of the tool writes the same pictures.
std::vector<uint8_t> texture(int width, int height, int kind) {
    std::vector<uint8_t> px(size_t(width) * size_t(height));
    uint32_t state = 12345;
    for (size_t i = 0; i < px.size(); ++i) {
        // Steps for every pixel, whatever the kind; unsigned arithmetic wraps modulo 2^32. The
        // noise takes bits 16 to 23 because the lowest bits of such a generator repeat after short
        // cycles.
        state = state * 1103515245 + 12345;
        const size_t x = i % size_t(width), y = i / size_t(width);
        px[i] = kind == 0   ? uint8_t(y / 4)
                : kind == 1 ? uint8_t((x + y) & 1 ? 0xC3 : 0x21)
                            : uint8_t(state >> 16);
    }
    return px;
}

// Layouts the project's own writer never makes: interlaced, fewer bits per
// index, short palettes.
std::vector<uint8_t> unusualPng(int width, int height, int bits, bool interlaced, int colours) {
    // The number of colours must be above zero because of the modulo below, and the indices it
    // yields must fit in the bit depth: 16 colours give 0 to 15 for four bits.
    test_support::PngFixture png;
    png.width = width;
    png.height = height;
    png.bitDepth = bits;
    png.interlaced = interlaced;
    for (int i = 0; i < colours; ++i)
        png.palette.insert(png.palette.end(), {uint8_t(i * 9), uint8_t(i), uint8_t(255 - i)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) png.samples.push_back(uint8_t((x * 3 + y) % colours));
    return test_support::BuildPng(png);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    formats::Palette8 palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 5);
    const struct { int width, height; } sizes[] = {{1, 1}, {7, 3}, {32, 9}, {320, 200}};
    // Runs on across both formats, so no number is used twice: each size and kind takes two PCX
    // and one PNG, from seed0.pcx, seed1.pcx, seed2.png up to seed35.png.
    int n = 0;
    for (auto s : sizes) {
        for (int kind = 0; kind < 3; ++kind) {
            auto px = texture(s.width, s.height, kind);
            for (auto encoder :
                 {formats::PcxLineEncoder::variantA, formats::PcxLineEncoder::variantB})
                save(dir / ("seed" + std::to_string(n++) + ".pcx"),
                     formats::EncodePcx(s.width, s.height, px, palette, encoder));
            save(dir / ("seed" + std::to_string(n++) + ".png"),
                 formats::EncodeIndexedPng(s.width, s.height, px, palette));
        }
    }
    save(dir / "interlaced.png", unusualPng(33, 17, 8, true, 256));
    save(dir / "four-bit.png", unusualPng(13, 6, 4, true, 16));
    // Nine one-bit pixels need a second byte in each row, used for one bit only.
    save(dir / "one-bit.png", unusualPng(9, 3, 1, false, 2));
    save(dir / "short-palette.png", unusualPng(10, 4, 8, false, 40));
    return 0;
}
