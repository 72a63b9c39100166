// Snapshots of the screen as the user sees it: an indexed PNG, and in text
// mode the characters (UTF-8) and attributes (hex) as text files.
#include <png.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "display_state.h"
#include "pc/fonts.h"
#include "pc/video.h"

namespace pc::display {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// rgb: count entries of three 8-bit components.
bool writePng(const std::string& path, int width, int height, const uint8_t* pixels, int pitch,
              const uint8_t* rgb, int count) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_color> colours(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        colours[size_t(i)] = {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]};
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(y) * size_t(pitch));
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours.data(), count);
    png_set_compression_level(png, 6);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

bool writeFile(const std::string& path, const std::string& text) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    return std::fwrite(text.data(), 1, text.size(), file.get()) == text.size() &&
           std::fflush(file.get()) == 0;
}

bool writeTextFiles(const std::string& base) {
    static const char hex[] = "0123456789ABCDEF";
    const uint8_t* cells = video::textMemory();
    std::string chars, attrs;
    for (int row = 0; row < video::textRows; ++row) {
        for (int column = 0; column < video::textColumns; ++column) {
            const uint8_t* cell = cells + (row * video::textColumns + column) * 2;
            fonts::appendUtf8(chars, fonts::cp437ToUnicode(cell[0]));
            attrs += hex[cell[1] >> 4];
            attrs += hex[cell[1] & 15];
        }
        chars += '\n';
        attrs += '\n';
    }
    return writeFile(base + ".txt", chars) && writeFile(base + ".attr", attrs);
}

}  // namespace

bool writeSnapshot(const std::string& base) {
    const Picture picture = currentPicture();
    uint8_t rgb[256 * 3];
    if (!picture.pixels) {
        std::vector<uint8_t> indices(size_t(textPixelWidth) * textPixelHeight);
        renderText(indices.data(), false, false);
        for (int i = 0; i < 16 * 3; ++i) rgb[i] = expand6(standardColours()[i]);
        return writePng(base + ".png", textPixelWidth, textPixelHeight, indices.data(),
                        textPixelWidth, rgb, 16) &&
               writeTextFiles(base);
    }
    for (int i = 0; i < 256 * 3; ++i) rgb[i] = expand6(palette()[i]);
    return writePng(base + ".png", picture.width, picture.height, picture.pixels, picture.pitch,
                    rgb, 256);
}

}  // namespace pc::display
