// Writes seed pictures for the PCX and PNG fuzz targets into the folder
// named by the first argument: both line encoders, odd and even widths,
// flat, dithered and noisy content.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <png.h>

#include "formats/indexed_png.h"
#include "formats/pcx.h"

namespace {

void save(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> texture(int width, int height, int kind) {
    std::vector<uint8_t> px(size_t(width) * size_t(height));
    uint32_t state = 12345;
    for (size_t i = 0; i < px.size(); ++i) {
        state = state * 1103515245 + 12345;
        const size_t x = i % size_t(width), y = i / size_t(width);
        px[i] = kind == 0   ? uint8_t(y / 4)
                : kind == 1 ? uint8_t((x + y) & 1 ? 0xC3 : 0x21)
                            : uint8_t(state >> 16);
    }
    return px;
}

void appendTo(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Layouts the project's own writer never makes: interlaced, fewer bits per
// index, short palettes.
std::vector<uint8_t> unusualPng(int width, int height, int bits, int interlace, int colours) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_color> palette(static_cast<size_t>(colours));
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = png_color{uint8_t(i * 9), uint8_t(i), uint8_t(255 - i)};
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(height),
                                           std::vector<uint8_t>(static_cast<size_t>(width)));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) rows[size_t(y)][size_t(x)] = uint8_t((x * 3 + y) % colours);
        pointers.push_back(rows[size_t(y)].data());
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendTo, nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bits, PNG_COLOR_TYPE_PALETTE,
                 interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), colours);
    png_write_info(png, info);
    if (bits < 8) png_set_packing(png);
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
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
    save(dir / "interlaced.png", unusualPng(33, 17, 8, PNG_INTERLACE_ADAM7, 256));
    save(dir / "four-bit.png", unusualPng(13, 6, 4, PNG_INTERLACE_ADAM7, 16));
    save(dir / "one-bit.png", unusualPng(9, 3, 1, PNG_INTERLACE_NONE, 2));
    save(dir / "short-palette.png", unusualPng(10, 4, 8, PNG_INTERLACE_NONE, 40));
    return 0;
}
