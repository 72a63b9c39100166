#include "formats/indexed_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

#include "pc/ascii.h"

namespace formats {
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
    ~ReadSession() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct WriteSession {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteSession() { png_destroy_write_struct(&png, &info); }
};

PictureError readHeaderAndRows(png_structp png, png_infop info, const PcxRules& rules,
                               IndexedPicture& out, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png))) return PictureError::wrongFormat;
    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) return PictureError::notIndexed;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width > 65535 || height > 65535) return PictureError::tooLarge;
    if (PictureError e = CheckPictureSize(int(width), int(height), rules); e != PictureError::none)
        return e;

    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != width) return PictureError::wrongFormat;

    png_colorp colours = nullptr;
    int count = 0;
    out.palette.fill(0);
    if (png_get_PLTE(png, info, &colours, &count) & PNG_INFO_PLTE) {
        for (int i = 0; i < std::min(count, 256); ++i) {
            out.palette[size_t(i) * 3] = colours[i].red;
            out.palette[size_t(i) * 3 + 1] = colours[i].green;
            out.palette[size_t(i) * 3 + 2] = colours[i].blue;
        }
    }
    out.hasPalette = true;
    out.width = int(width);
    out.height = int(height);
    out.pixels.assign(size_t(width) * height, 0);
    rows.resize(height);
    for (size_t y = 0; y < height; ++y) rows[y] = out.pixels.data() + y * width;
    png_read_image(png, rows.data());
    return PictureError::none;
}

bool writeRows(png_structp png, png_infop info, int width, int height, const png_color* colours,
               png_bytep* rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

bool IsPngName(std::string_view name) { return pc::ascii::endsWithIgnoringCase(name, ".png"); }

PictureError DecodeIndexedPng(std::span<const uint8_t> file, const PcxRules& rules,
                              IndexedPicture& out) {
    if (file.size() < 8 || png_sig_cmp(file.data(), 0, 8) != 0) return PictureError::wrongFormat;
    ReadSession s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!s.png) return PictureError::readError;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return PictureError::readError;
    MemoryReader reader{file, 0};
    png_set_read_fn(s.png, &reader, readFromMemory);
    std::vector<png_bytep> rows;
    return readHeaderAndRows(s.png, s.info, rules, out, rows);
}

std::vector<uint8_t> EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                                      const Palette8& palette) {
    std::vector<uint8_t> out;
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        pixels.size() < size_t(width) * size_t(height))
        return out;
    png_color colours[256];
    for (size_t i = 0; i < 256; ++i)
        colours[i] = png_color{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] =
            const_cast<png_bytep>(pixels.data() + y * size_t(width));  // libpng only reads them
    WriteSession s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!s.png) return out;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return out;
    png_set_write_fn(s.png, &out, writeToMemory, flushNothing);
    if (!writeRows(s.png, s.info, width, height, colours, rows.data())) out.clear();
    return out;
}

std::string PngErrorText(PictureError error, const PcxRules& rules, std::string_view name) {
    const bool shapes = rules.wording == PcxRules::Wording::shapes;
    const std::string n(name);
    switch (error) {
    case PictureError::cannotOpen:
        return shapes ? "Could not open PNG file : " + n + " !" : "Could not open PNG file !";
    case PictureError::readError:
        return shapes ? "Error reading PNG file : " + n + " !" : "Error reading PNG file !";
    case PictureError::wrongFormat:
    case PictureError::notSuitable:
    case PictureError::tooShort:
        return shapes ? "Wrong PNG file format : " + n + " !" : "Wrong PNG file format !";
    case PictureError::not256Colours:
    case PictureError::notIndexed:
        return shapes ? "Not an indexed color PNG : " + n + " !" : "Not an indexed color PNG !";
    case PictureError::tooLarge: return "PNG image too large !";
    case PictureError::cannotCreate: return "Could not write PNG file !";
    case PictureError::writeError: return "Error writing PNG file !";
    default: return PcxErrorText(error, rules, name);
    }
}

PictureError ReadIndexedPngFile(std::string_view name, const PcxRules& rules, IndexedPicture& out) {
    std::vector<uint8_t> file;
    if (PictureError e = ReadWholeFile(name, file); e != PictureError::none) return e;
    return DecodeIndexedPng(file, rules, out);
}

PictureError WriteIndexedPngFile(std::string_view name, int width, int height,
                                 std::span<const uint8_t> pixels, const Palette8& palette) {
    std::vector<uint8_t> bytes = EncodeIndexedPng(width, height, pixels, palette);
    if (bytes.empty()) return PictureError::writeError;
    return WriteWholeFile(name, bytes);
}

}  // namespace formats
