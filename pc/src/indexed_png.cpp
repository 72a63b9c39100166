/*
 * Turns palette images into PNG files in memory and back, through libpng, with one byte per pixel
 * on the caller's side. The outer calls check their input, set up the libpng structs and the row
 * table, then hand them to an inner function that holds the setjmp where a libpng error lands.
 * Session objects free the structs on every return. Failure shows as an empty vector when encoding
 * and as a result code when decoding.
 */
#include "pc/indexed_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace pc::png {
namespace {

// libpng reports errors by longjmp. Every object with a destructor lives in
// a caller's frame, so the jump back over libpng's own frames skips nothing.
void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

struct MemoryReader {
    std::span<const uint8_t> data;
    size_t position = 0;
};

void readFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* in = static_cast<MemoryReader*>(png_get_io_ptr(png));
    // Subtracting keeps the test from overflowing, as position never passes the size. With 10
    // bytes and position 8, a request for 4 fails because only 2 are left.
    if (count > in->data.size() - in->position) png_error(png, "truncated");
    std::memcpy(out, in->data.data() + in->position, count);
    in->position += count;
}

void writeToMemory(png_structp png, png_bytep data, size_t count) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void flushNothing(png_structp) {}

struct ReadSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    // libpng accepts null pointers here, so a session whose set-up stopped halfway can still be
    // destroyed.
    ~ReadSession() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct WriteSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteSession() { png_destroy_write_struct(&png, &info); }
};

ReadResult readImage(png_structp png, png_infop info, IndexedImage& out,
                     const std::function<bool(uint32_t, uint32_t)>& acceptSize,
                     std::vector<png_bytep>& rows) {
    // Returns 0 when first called, and 1 when onError jumps back from a libpng call below. By then
    // out may be partly filled, so its contents count only with ok.
    if (setjmp(png_jmpbuf(png))) return ReadResult::corrupt;
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) return ReadResult::notIndexed;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Asked before the pixels are allocated, so a header claiming a huge size costs no pixel
    // memory.
    if (acceptSize && !acceptSize(width, height)) return ReadResult::sizeRefused;

    // Unpacks 1, 2 and 4-bit pixels to a byte each. At 4 bits a row 10 wide would otherwise take 5
    // bytes and fail the row check below. It has to be set before png_read_update_info, which
    // works out the new row size.
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width) return ReadResult::corrupt;

    png_colorp colours = nullptr;
    int count = 0;
    out.palette.clear();
    if (png_get_PLTE(png, info, &colours, &count) & PNG_INFO_PLTE) {
        for (int i = 0; i < count; ++i)
            out.palette.insert(out.palette.end(),
                               {colours[i].red, colours[i].green, colours[i].blue});
    }
    out.width = int(width);
    out.height = int(height);
    out.pixels.assign(size_t(width) * height, 0);
    rows.resize(height);
    for (size_t y = 0; y < height; ++y) rows[y] = out.pixels.data() + y * width;
    png_read_image(png, rows.data());
    return ReadResult::ok;
}

bool writeRows(png_structp png, png_infop info, int width, int height, const png_color* colours,
               int count, png_bytep* rows, int transparentIndex) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, count);
    png_byte alpha[256];
    if (transparentIndex >= 0 && transparentIndex < count) {
        std::fill(alpha, alpha + 256, png_byte(255));
        alpha[transparentIndex] = 0;
        // Entries are needed only up to the transparent index: index 3 writes 255, 255, 255, 0,
        // and later colours are opaque by default. An index outside the palette, such as -1,
        // writes no transparency.
        png_set_tRNS(png, info, alpha, transparentIndex + 1, nullptr);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> encodeIndexed(int width, int height, const uint8_t* pixels, size_t pitch,
                                   std::span<const uint8_t> palette, int transparentIndex) {
    std::vector<uint8_t> out;
    const size_t count = palette.size() / 3;
    // Pitch may exceed width; the extra bytes of each row are not written.
    if (width < 1 || height < 1 || count < 1 || count > 256 || pitch < size_t(width)) return out;
    png_color colours[256];
    for (size_t i = 0; i < count; ++i)
        colours[i] = png_color{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(pixels + y * pitch);  // libpng only reads them
    WriteSession s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!s.png) return out;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return out;
    png_set_write_fn(s.png, &out, writeToMemory, flushNothing);
    // An error can come after some bytes were written, so the partial file is dropped.
    if (!writeRows(s.png, s.info, width, height, colours, int(count), rows.data(),
                   transparentIndex))
        out.clear();
    return out;
}

ReadResult decodeIndexed(std::span<const uint8_t> file, IndexedImage& out,
                         const std::function<bool(uint32_t, uint32_t)>& acceptSize) {
    // This only looks at the signature; the reader still starts at 0, because libpng reads those 8
    // bytes itself.
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return ReadResult::notPng;
    ReadSession s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!s.png) return ReadResult::noMemory;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return ReadResult::noMemory;
    MemoryReader reader{file, 0};
    png_set_read_fn(s.png, &reader, readFromMemory);
    std::vector<png_bytep> rows;
    return readImage(s.png, s.info, out, acceptSize, rows);
}

}  // namespace pc::png
