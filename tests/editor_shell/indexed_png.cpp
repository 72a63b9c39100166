/*
 * Turns an 8-bit palette PNG into raw palette indices and a flat r, g, b list through libpng, so
 * that tests can compare the colour numbers themselves.
 */
#include "indexed_png.h"

#include <png.h>

#include <cstdio>

bool ReadIndexedPng(const std::string& path, IndexedImage& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back here with a non-zero value, which skips the block
    // and leaves ok false. By then out may already have its new size and some of its pixels, so
    // callers should use it only after a true result.
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_read_info(png, info);
        if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_bit_depth(png, info) == 8) {
            out.width = int(png_get_image_width(png, info));
            out.height = int(png_get_image_height(png, info));
            out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
            std::vector<png_bytep> rows(size_t(out.height));
            for (int y = 0; y < out.height; ++y)
                rows[size_t(y)] = out.pixels.data() + size_t(y) * size_t(out.width);
            png_read_image(png, rows.data());
            png_colorp colours = nullptr;
            int count = 0;
            png_get_PLTE(png, info, &colours, &count);
            out.palette.clear();
            for (int i = 0; i < count; ++i) {
                out.palette.push_back(colours[i].red);
                out.palette.push_back(colours[i].green);
                out.palette.push_back(colours[i].blue);
            }
            ok = true;
        }
    }
    // Reached on success and failure alike; a structure that was never created is passed as null.
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    std::fclose(f);
    return ok;
}
