/*
 * Checks the reader and writer of palette PNGs. The reading tests describe a picture in a Fixture,
 * have makePng turn it into file bytes and pass those to DecodeIndexedPng under one of two rule
 * sets, forShapes or forPicture. Samples and palette follow simple formulas, so the expected
 * values are computed again instead of being stored. The writer is tested by a round trip through
 * the same reader.
 */
#include "formats/indexed_png.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/png_fixture.h"

namespace {

using formats::PictureError;
using Bytes = std::vector<uint8_t>;

using Colour = test_support::PngFixture::Colour;

// An indexed fixture needs at least one palette entry, because makePng takes its samples modulo
// that number. The rgb and grey fixtures pass 0.
struct Fixture {
    int width, height;
    Colour colour;
    int bitDepth;
    bool interlaced;
    int paletteEntries;
};

// A PNG built byte by byte, in layouts the project's own writer never
// produces. Sample k of row y is (k + 3y) modulo the number of values.
Bytes makePng(const Fixture& f) {
    test_support::PngFixture png{f.width, f.height, f.colour, f.bitDepth, f.interlaced, {}, {}};
    for (int i = 0; i < f.paletteEntries; ++i)
        png.palette.insert(png.palette.end(),
                           {uint8_t(i * 3), uint8_t(255 - i), uint8_t(i ^ 0x5A)});
    const int channels = f.colour == Colour::rgb ? 3 : 1;
    // Keeps every index inside the palette: with 40 entries the samples run from 0 to 39, and row
    // 1 starts 3, 4, 5.
    const int values = f.colour == Colour::indexed ? f.paletteEntries : 256;
    for (int y = 0; y < f.height; ++y)
        for (int k = 0; k < f.width * channels; ++k)
            png.samples.push_back(uint8_t((k + 3 * y) % values));
    return test_support::BuildPng(png);
}

TEST(IndexedPng, ReadsIndexedLayouts) {
    // Widths of 13 at 4 bits and 9 at 1 bit end a row in the middle of a byte. The last case has a
    // palette of only 40 entries.
    const Fixture cases[] = {
        {17, 5, Colour::indexed, 8, false, 256}, {17, 9, Colour::indexed, 8, true, 256},
        {13, 6, Colour::indexed, 4, true, 16},   {9, 3, Colour::indexed, 1, false, 2},
        {10, 4, Colour::indexed, 8, false, 40},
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
        // Entries that the file does not have must come out as 0: with 40 in the file, that is 40
        // to 255.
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
    EXPECT_EQ(formats::DecodeIndexedPng(makePng({8, 8, Colour::rgb, 8, false, 0}), shapes, picture),
              PictureError::notIndexed);
    EXPECT_EQ(
        formats::DecodeIndexedPng(makePng({8, 8, Colour::grey, 8, false, 0}), shapes, picture),
        PictureError::notIndexed);
    Bytes good = makePng({8, 8, Colour::indexed, 8, false, 256});
    Bytes cut(good.begin(), good.begin() + ptrdiff_t(good.size() / 2));
    EXPECT_EQ(formats::DecodeIndexedPng(cut, shapes, picture), PictureError::wrongFormat);
    // The PNG signature starts with the byte 0x89, not with the letter P, and is eight bytes long.
    EXPECT_EQ(formats::DecodeIndexedPng(Bytes{'P', 'N', 'G'}, shapes, picture),
              PictureError::wrongFormat);
    // The same file that is too small for a full picture here has a size the shape rules accept.
    EXPECT_EQ(formats::DecodeIndexedPng(good, formats::PcxRules::forPicture(), picture),
              PictureError::wrongSize);
    // One pixel wider than the 2048 that the shape rules still let through.
    EXPECT_EQ(formats::DecodeIndexedPng(makePng({2049, 1, Colour::indexed, 8, false, 256}), shapes,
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
    // A width of 0 gives no file at all, which is how the writer reports a size it cannot encode.
    EXPECT_TRUE(formats::EncodeIndexedPng(0, 200, pixels, palette).empty());
}

TEST(IndexedPng, NameTest) {
    EXPECT_TRUE(formats::IsPngName("a.png"));
    EXPECT_TRUE(formats::IsPngName("dir/A.PnG"));
    EXPECT_FALSE(formats::IsPngName("a.pcx"));
    // Without a dot the letters png are a plain name, and in a.png.pcx only the last extension
    // counts.
    EXPECT_FALSE(formats::IsPngName("png"));
    EXPECT_FALSE(formats::IsPngName("a.png.pcx"));
}

}  // namespace
