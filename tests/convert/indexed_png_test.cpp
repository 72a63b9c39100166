#include "formats/indexed_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <vector>

namespace {

using formats::PictureError;
using Bytes = std::vector<uint8_t>;

void appendTo(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

struct Fixture {
    int width, height, colourType, bitDepth, interlace, paletteEntries;
};

// Writes a PNG with libpng directly, in layouts the project's own writer
// never produces. Pixel (x, y) is (x + 3y) modulo the number of values.
Bytes makePng(const Fixture& f) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendTo, nullptr);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.bitDepth, f.colourType,
                 f.interlace, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours(size_t(f.paletteEntries > 0 ? f.paletteEntries : 1));
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = png_color{uint8_t(i * 3), uint8_t(255 - i), uint8_t(i ^ 0x5A)};
    if (f.colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_PLTE(png, info, colours.data(), f.paletteEntries);
    png_write_info(png, info);
    const int channels = f.colourType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const int values = f.colourType == PNG_COLOR_TYPE_PALETTE ? f.paletteEntries : 256;
    if (f.bitDepth < 8) png_set_packing(png);
    std::vector<Bytes> rows(size_t(f.height), Bytes(size_t(f.width * channels)));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width * channels; ++x)
            rows[size_t(y)][size_t(x)] = uint8_t((x + 3 * y) % values);
        pointers.push_back(rows[size_t(y)].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

TEST(IndexedPng, ReadsIndexedLayouts) {
    const Fixture cases[] = {
        {17, 5, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, 256},
        {17, 9, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_ADAM7, 256},
        {13, 6, PNG_COLOR_TYPE_PALETTE, 4, PNG_INTERLACE_ADAM7, 16},
        {9, 3, PNG_COLOR_TYPE_PALETTE, 1, PNG_INTERLACE_NONE, 2},
        {10, 4, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, 40},
    };
    for (const Fixture& f : cases) {
        Bytes file = makePng(f);
        ASSERT_FALSE(file.empty());
        formats::IndexedPicture picture;
        ASSERT_EQ(formats::DecodeIndexedPng(file, formats::PcxRules::forShapes(), picture),
                  PictureError::none)
            << f.width << "x" << f.height << " depth " << f.bitDepth;
        EXPECT_EQ(picture.width, f.width);
        EXPECT_EQ(picture.height, f.height);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                ASSERT_EQ(picture.pixels[size_t(y * f.width + x)], (x + 3 * y) % f.paletteEntries)
                    << x << "," << y;
        for (int i = 0; i < 256; ++i) {
            const bool present = i < f.paletteEntries;
            EXPECT_EQ(picture.palette[size_t(i) * 3], present ? uint8_t(i * 3) : 0)
                << "entry " << i;
            EXPECT_EQ(picture.palette[size_t(i) * 3 + 1], present ? uint8_t(255 - i) : 0)
                << "entry " << i;
        }
    }
}

TEST(IndexedPng, RefusesWhatIsNotAnIndexedPicture) {
    formats::IndexedPicture picture;
    const auto shapes = formats::PcxRules::forShapes();
    EXPECT_EQ(formats::DecodeIndexedPng(
                  makePng({8, 8, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_NONE, 0}), shapes, picture),
              PictureError::notIndexed);
    EXPECT_EQ(formats::DecodeIndexedPng(
                  makePng({8, 8, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, 0}), shapes, picture),
              PictureError::notIndexed);
    Bytes good = makePng({8, 8, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, 256});
    Bytes cut(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
    EXPECT_EQ(formats::DecodeIndexedPng(cut, shapes, picture), PictureError::wrongFormat);
    EXPECT_EQ(formats::DecodeIndexedPng(Bytes{'P', 'N', 'G'}, shapes, picture),
              PictureError::wrongFormat);
    EXPECT_EQ(formats::DecodeIndexedPng(good, formats::PcxRules::forPicture(), picture),
              PictureError::wrongSize);
    EXPECT_EQ(formats::DecodeIndexedPng(
                  makePng({2049, 1, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, 256}), shapes,
                  picture),
              PictureError::tooLarge);
}

TEST(IndexedPng, WritesWhatItReads) {
    Bytes pixels(320 * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 / 5);
    formats::Palette8 palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t((i * 4) & 0xFC);
    Bytes file = formats::EncodeIndexedPng(320, 200, pixels, palette);
    formats::IndexedPicture picture;
    ASSERT_EQ(formats::DecodeIndexedPng(file, formats::PcxRules::forPicture(), picture),
              PictureError::none);
    EXPECT_EQ(picture.pixels, pixels);
    EXPECT_EQ(picture.palette, palette);
    EXPECT_TRUE(formats::EncodeIndexedPng(0, 200, pixels, palette).empty());
}

TEST(IndexedPng, NameTest) {
    EXPECT_TRUE(formats::IsPngName("a.png"));
    EXPECT_TRUE(formats::IsPngName("dir/A.PnG"));
    EXPECT_FALSE(formats::IsPngName("a.pcx"));
    EXPECT_FALSE(formats::IsPngName("png"));
    EXPECT_FALSE(formats::IsPngName("a.png.pcx"));
}

}  // namespace
