/*
 * Tests CPS pictures and their palettes by writing them, reading them back and feeding the reader
 * hand-built files. A file is a 10-byte header, an optional 768-byte palette and the packed
 * pixels. Ramp and Picture supply the inputs for the write tests, while CpsBytes sets each header
 * field on its own so the reader meets odd sizes, methods and cut-off data. The palette tests at
 * the end cover scaling between 8-bit and 6-bit colour and the length a palette needs.
 */
#include "formats/cps.h"
#include "formats/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "formats/bytes.h"
#include "tests/picture_fixtures/detailed_pictures.h"

namespace formats {
namespace {

using Bytes = std::vector<uint8_t>;

// Components run 0 to 63 and start over, so they all stay within the 6 bits that a palette
// component holds.
Palette Ramp() {
    Palette p;
    for (size_t i = 0; i < paletteBytes; ++i) p.rgb[i] = static_cast<uint8_t>(i % 64);
    return p;
}

// The top 100 rows are runs of seven equal pixels and the rest repeats every 251 pixels, so the
// picture offers both fills and copies and packs small enough to be written.
Bytes Picture() {
    Bytes pixels(cpsPixels);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i / 320) < 100 ? (i / 7) % 5 : i % 251);
    return pixels;
}

Bytes CpsBytes(uint16_t method, uint32_t unpacked, uint16_t paletteSize, const Bytes& middle,
               const Bytes& packed) {
    // The size word at the front stays 0 whatever the length, and the rows below still read
    // without error, so the reader must go on accepting a size word that doesn't match.
    Bytes f{0, 0};
    PutU16(f, method);
    PutU32(f, unpacked);
    PutU16(f, paletteSize);
    f.insert(f.end(), middle.begin(), middle.end());
    f.insert(f.end(), packed.begin(), packed.end());
    return f;
}

// A fill of 0xFA00 = 64000 zero bytes, then the end command: the whole black picture in five
// bytes.
const Bytes blackPacked{0xFE, 0x00, 0xFA, 0x00, 0x80};

TEST(Cps, AllBlackPictureWritesFiveBytePicture) {
    Bytes file;
    ASSERT_EQ(WriteCps(Bytes(cpsPixels, 0), Ramp(), file), CpsError::none);
    // 10 header bytes + 768 palette bytes + 5 packed bytes = 783; the size word leaves out its own
    // two bytes, hence 781.
    ASSERT_EQ(file.size(), 783u);
    EXPECT_EQ(ReadU16(file, 0), 781);
    // Low byte first: method 4, unpacked size 0x0000FA00 = 64000, palette size 0x0300 = 768.
    EXPECT_EQ(Bytes(file.begin() + 2, file.begin() + 10),
              (Bytes{4, 0, 0x00, 0xFA, 0, 0, 0x00, 0x03}));
    EXPECT_EQ(Bytes(file.end() - 5, file.end()), blackPacked);
}

TEST(Cps, RoundTripKeepsPixelsAndPalette) {
    Bytes file;
    ASSERT_EQ(WriteCps(Picture(), Ramp(), file), CpsError::none);
    CpsPicture pic;
    ASSERT_EQ(ReadCps(file, pic), CpsError::none);
    EXPECT_TRUE(pic.hasPalette);
    EXPECT_EQ(pic.palette, Ramp());
    EXPECT_EQ(pic.pixels, Picture());
}

struct CpsReadCase {
    const char* name;
    Bytes file;
    CpsError error;
    bool hasPalette;
};

class CpsReadTest : public testing::TestWithParam<CpsReadCase> {};

TEST_P(CpsReadTest, Reads) {
    CpsPicture pic;
    EXPECT_EQ(ReadCps(GetParam().file, pic), GetParam().error);
    // The picture is compared only after a successful read, so hasPalette has no bearing on the
    // rows that expect an error. The successful rows all carry blackPacked, which is why zeros are
    // expected.
    if (GetParam().error == CpsError::none) {
        EXPECT_EQ(pic.hasPalette, GetParam().hasPalette);
        EXPECT_EQ(pic.pixels, Bytes(cpsPixels, 0));
    }
}

const Bytes pal(paletteBytes, 9);

// In the first row 0x1FA00 has the low word 0xFA00 = 64000 and a high word of 1: the size still
// passes, but the palette size is ignored and packed data is taken straight after the header.
// TooFewPackedBytes fills 0xF000 = 61440 pixels and ends 2560 short of a picture.
const CpsReadCase cpsReadCases[] = {
    {"PaletteIgnoredWhenHighSizeWordSet", CpsBytes(4, 0x1FA00, 768, {}, blackPacked),
     CpsError::none, false},
    {"NoPaletteWhenSizeWordZero", CpsBytes(4, 64000, 0, {}, blackPacked), CpsError::none, false},
    {"AnyMethodUnpacks", CpsBytes(0, 64000, 768, pal, blackPacked), CpsError::none, true},
    {"OtherMethodUnpacks", CpsBytes(77, 64000, 768, pal, blackPacked), CpsError::none, true},
    {"WrongUnpackedSize", CpsBytes(4, 64001, 768, pal, blackPacked), CpsError::wrongSize, false},
    {"TooFewPackedBytes", CpsBytes(4, 64000, 0, {}, {0xFE, 0x00, 0xF0, 0x00, 0x80}),
     CpsError::unpackFailed, false},
    {"NoPackedData", CpsBytes(4, 64000, 0, {}, {}), CpsError::unpackFailed, false},
    {"ShortHeader", Bytes{1, 2, 3}, CpsError::truncated, false},
    {"ShortPalette", CpsBytes(4, 64000, 768, Bytes(100, 1), {}), CpsError::truncated, false},
};

INSTANTIATE_TEST_SUITE_P(Files, CpsReadTest, testing::ValuesIn(cpsReadCases),
                         [](const testing::TestParamInfo<CpsReadCase>& p) {
                             // The name becomes part of the test's name, where gtest takes only
                             // letters, digits and underscores, so no row may have spaces in its
                             // name.
                             return std::string(p.param.name);
                         });

TEST(Cps, PictureThatPacksTooLargeIsRefused) {
    Bytes pixels(cpsPixels);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = i % 3 == 2 ? 2 : 1;  // a a b ...
    Bytes file{1, 2, 3};
    EXPECT_EQ(WriteCps(pixels, Ramp(), file), CpsError::tooLarge);
    // A refused write must leave the caller's buffer as it was, not cleared or half filled.
    EXPECT_EQ(file, (Bytes{1, 2, 3}));
}

TEST(Cps, CompactPackingFitsDetailedPictures) {
    const Bytes pixels = picture_fixtures::DetailedPicture(picture_fixtures::Detail::photo);
    Bytes file;
    // The default packing refuses this picture, so the write that follows succeeds through the
    // compact packing alone; the reader then needs no hint about which one was used.
    EXPECT_EQ(WriteCps(pixels, Ramp(), file), CpsError::tooLarge);
    ASSERT_EQ(WriteCps(pixels, Ramp(), file, CpsPacking::compact), CpsError::none);
    EXPECT_EQ(size_t(file[0] | file[1] << 8), file.size() - 2);
    CpsPicture pic;
    ASSERT_EQ(ReadCps(file, pic), CpsError::none);
    EXPECT_EQ(pic.pixels, pixels);
    EXPECT_TRUE(pic.hasPalette);
    EXPECT_EQ(pic.palette, Ramp());
}

TEST(Cps, NearlyIncompressiblePictures) {
    // Distinct neighbours pack to 64/63 of their size: a whole picture of
    // them is too large, one with a small flat area still fits.
    Bytes pixels(cpsPixels);
    // Neighbours differ by 37, or by 38 across a row's end, so no fill applies. As literals, 64000
    // pixels take 1016 commands and an end byte, 65017 bytes in all; with header and palette that
    // is more than the 16-bit size word can state.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37 + i / 320);
    Bytes file;
    EXPECT_EQ(WriteCps(pixels, Ramp(), file), CpsError::tooLarge);
    // The flat part becomes one 4-byte fill and the other 63000 pixels exactly 1000 full literals:
    // 4 + 64000 + 1 = 64005 bytes.
    std::fill(pixels.begin(), pixels.begin() + 1000, 0);
    ASSERT_EQ(WriteCps(pixels, Ramp(), file), CpsError::none);
    EXPECT_EQ(size_t(ReadU16(file, 0)), file.size() - 2);
    CpsPicture pic;
    ASSERT_EQ(ReadCps(file, pic), CpsError::none);
    EXPECT_EQ(pic.pixels, pixels);
}

TEST(Palette, ComponentsScaleByFour) {
    std::array<uint8_t, paletteBytes> rgb8{};
    rgb8[0] = 255;
    rgb8[1] = 3;
    rgb8[2] = 4;
    const Palette p = PaletteFromPcx(rgb8);
    // Scaling down drops the two low bits: 255 / 4 = 63 and 3 / 4 = 0. Scaling up multiplies by 4
    // and can't restore them, so 255 comes back as 252 while 4 survives.
    EXPECT_EQ(p.rgb[0], 63);
    EXPECT_EQ(p.rgb[1], 0);
    EXPECT_EQ(p.rgb[2], 1);
    EXPECT_EQ(PaletteToPcx(p)[0], 252);
    EXPECT_EQ(PaletteToPcx(p)[2], 4);
}

TEST(Palette, ReadTakesFirst768Bytes) {
    Palette p;
    // One byte short is refused, while extra bytes after the 768th are ignored.
    EXPECT_FALSE(ReadPalette(Bytes(767, 1), p));
    Bytes longer(800, 2);
    longer[0] = 5;
    ASSERT_TRUE(ReadPalette(longer, p));
    EXPECT_EQ(p.rgb[0], 5);
    EXPECT_EQ(WritePalette(p), Bytes(longer.begin(), longer.begin() + 768));
}

}  // namespace
}  // namespace formats
