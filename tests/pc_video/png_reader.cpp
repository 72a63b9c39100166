/*
 * Reads a palette PNG through libpng and hands out the stored indices and colours without
 * converting them, so that tests can compare them with screen memory.
 */
#include "png_reader.h"

#include <png.h>

#include <cstdio>
#include <string>

// The fields of out are filled along the way, so after a late read error they can hold part of a
// picture. They count only when the result is true.
bool readIndexedPng(const std::filesystem::path& path, IndexedPng& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = false;
    // setjmp first returns 0. On an error libpng jumps back here with another value, which skips
    // the block and goes on to the cleanup with ok still false.
    if (!setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_bit_depth(png, info) == 8) {
            out.width = int(png_get_image_width(png, info));
            out.height = int(png_get_image_height(png, info));
            png_colorp colours;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            out.palette.clear();
            for (int i = 0; i < count; ++i)
                out.palette.insert(out.palette.end(),
                                   {colours[i].red, colours[i].green, colours[i].blue});
            // At 8 bits per index a row takes exactly width bytes, so the rows can be read
            // straight into place, row y at y * width.
            out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
            for (int y = 0; y < out.height; ++y)
                png_read_row(png, out.pixels.data() + size_t(y) * size_t(out.width), nullptr);
            png_read_end(png, nullptr);
            ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}
