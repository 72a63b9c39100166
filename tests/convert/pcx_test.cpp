/*
 * Checks PCX encoding and decoding, from single lines up to whole files. The two line encoders are
 * compared with hand-written bytes and with slow step-by-step versions, and what they write is
 * decoded back. The line decoder is also run on random streams against a plain decoder. The tests
 * in PcxLineCodecs repeat this for each codec tier, so every tier has to give the same bytes. The
 * file tests then cover the header, the layout and the order in which DecodePcx applies its rules.
 */
#include "formats/pcx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "formats/bytes.h"
#include "tests/support/codec_tiers.h"
namespace {

using formats::PcxLineEncoder;
using formats::PictureError;
using Bytes = std::vector<uint8_t>;

// Encodes into a buffer one byte longer than the promised maximum. The extra byte holds 0xEE, and
// a changed value shows that the encoder stepped over its bound. The result is then cut to the
// length the encoder returned.
Bytes encodeLine(PcxLineEncoder variant, const Bytes& line) {
    Bytes out(formats::MaxPcxLineEncoded(line.size()) + 1, 0xEE);
    size_t n = formats::EncodePcxLine(variant, line, out.data());
    EXPECT_EQ(out[formats::MaxPcxLineEncoded(line.size())], 0xEE) << "wrote past the bound";
    out.resize(n);
    return out;
}

Bytes repeat(size_t n, uint8_t v) { return Bytes(n, v); }

Bytes Ramp(size_t n) {  // 0x40, 0x41, ...: no two neighbours equal
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(0x40 + i);
    return b;
}

// The line encoders spelled out step by step, without any shortcut, to hold
// the fast paths to the same bytes.
Bytes referenceA(const Bytes& b) {
    // Variant A writes a run whole. k counts the repeats after the first byte and stops at 62, so
    // a run has at most 63 bytes and its count byte is at most 192 + 63 = 255. For 65 equal bytes
    // this gives 0xFF for 63 of them, then 0xC2 for the last two.
    Bytes out;
    size_t j = 0, w = b.size();
    while (j < w) {
        size_t k = 0;
        while (k < 62 && j + k + 1 < w && b[j + k + 1] == b[j]) ++k;
        if (k > 0) {
            out.push_back(uint8_t(192 + k + 1));
            out.push_back(b[j]);
            j += k + 1;
        } else {
            // A single byte of 192 or more would be read as a count, so it is written as a run of
            // one, with 193 in front.
            if (b[j] >= 192) out.push_back(193);
            out.push_back(b[j]);
            j += 1;
        }
    }
    return out;
}

Bytes referenceB(const Bytes& b) {
    // Variant B counts equal neighbours instead of equal bytes, so a count is one less than the
    // run and the last byte is left for the next turn. Three times 0x05 gives 0xC2 0x05 for two of
    // them and then a plain 0x05. With k up to 63, 64 equal bytes give 0xFF and one more byte.
    Bytes out;
    size_t j = 0, w = b.size();
    while (j < w) {
        size_t k = 0;
        while (k < 63 && j + k + 1 < w && b[j + k + 1] == b[j + k]) ++k;
        if (k > 0) {
            out.push_back(uint8_t(192 + k));
            out.push_back(b[j]);
            // Moves on by k and not by k + 1, which is what leaves the last byte of the run over.
            // k is at least 1 here, so the loop still advances.
            j += k;
        } else {
            if (b[j] >= 192) out.push_back(193);
            out.push_back(b[j]);
            j += 1;
        }
    }
    return out;
}

struct EncodeCase {
    const char* what;
    Bytes line;
    Bytes variantA;
    Bytes variantB;
};

TEST(PcxLineEncoder, WrittenBytes) {
    // The lengths 63, 64 and 65 surround the longest run a count byte can hold. The pair of high
    // bytes shows the greatest difference: variant A needs two bytes, while variant B writes 0xC1
    // 0xC8 twice, because the byte left over needs its own prefix.
    const EncodeCase cases[] = {
        {"worked example",
         {0x05, 0x05, 0x05, 0x07, 0xC8, 0x09},
         {0xC3, 0x05, 0x07, 0xC1, 0xC8, 0x09},
         {0xC2, 0x05, 0x05, 0x07, 0xC1, 0xC8, 0x09}},
        {"63 equal bytes", repeat(63, 0x10), {0xFF, 0x10}, {0xFE, 0x10, 0x10}},
        {"64 equal bytes", repeat(64, 0x10), {0xFF, 0x10, 0x10}, {0xFF, 0x10, 0x10}},
        {"65 equal bytes",
         repeat(65, 0x10),
         {0xFF, 0x10, 0xC2, 0x10},
         {0xFF, 0x10, 0xC1, 0x10, 0x10}},
        {"width 1 plain", {0x07}, {0x07}, {0x07}},
        {"width 1 high", {0xC8}, {0xC1, 0xC8}, {0xC1, 0xC8}},
        {"lone 192 and 255",
         {0xC0, 0x01, 0xFF},
         {0xC1, 0xC0, 0x01, 0xC1, 0xFF},
         {0xC1, 0xC0, 0x01, 0xC1, 0xFF}},
        {"pair below 192", {0x07, 0x07}, {0xC2, 0x07}, {0xC1, 0x07, 0x07}},
        {"pair of high bytes", {0xC8, 0xC8}, {0xC2, 0xC8}, {0xC1, 0xC8, 0xC1, 0xC8}},
        {"run ends the line",
         {0x01, 0x02, 0x02, 0x02},
         {0x01, 0xC3, 0x02},
         {0x01, 0xC2, 0x02, 0x02}},
        {"empty", {}, {}, {}},
    };
    for (const EncodeCase& c : cases) {
        EXPECT_EQ(encodeLine(PcxLineEncoder::variantA, c.line), c.variantA) << c.what;
        EXPECT_EQ(encodeLine(PcxLineEncoder::variantB, c.line), c.variantB) << c.what;
    }
}

// Lines of many widths and textures, so that runs and high bytes fall on
// every position relative to the bulk paths.
std::vector<Bytes> sampleLines() {
    std::vector<Bytes> lines;
    // The fixed seed gives the same lines in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (size_t width : {1u, 2u, 15u, 16u, 17u, 31u, 33u, 64u, 100u, 320u, 2048u}) {
        Bytes noise(width), low(width), dithered(width), sparse(width), blocks(width);
        for (size_t i = 0; i < width; ++i) {
            noise[i] = uint8_t(rng());
            // Only four values, so short runs come up often, while the dithered line beside it has
            // none at all.
            low[i] = uint8_t(rng() % 4);
            dithered[i] = uint8_t((i & 1) ? 0x20 : 0x21);
            // About one byte in 23 is high. The others stay at 190 or below, so they need no
            // prefix.
            sparse[i] = rng() % 23 == 0 ? uint8_t(0xC0 + rng() % 64) : uint8_t(i % 191);
            // Blocks of 70 equal bytes are longer than the 63 a single run can hold, so each full
            // block has to be split.
            blocks[i] = uint8_t((i / 70) * 50);
        }
        for (const Bytes* b : {&noise, &low, &dithered, &sparse, &blocks}) lines.push_back(*b);
    }
    // A run of every length up to past two full runs, at shifting offsets,
    // of a plain value, a high one and the lowest high one.
    for (size_t length = 1; length <= 140; ++length) {
        for (uint8_t value : {uint8_t(0x09), uint8_t(0xE7), uint8_t(0xC0)}) {
            // The ramp has 1 to 19 bytes with values from 0x40 to 0x52. None of them equals a run
            // value, so the run has exactly the length asked for.
            Bytes line = Ramp(length % 19 + 1);
            line.insert(line.end(), length, value);
            // The tail is empty whenever length is a multiple of 7, so that the run then ends the
            // line.
            Bytes tail = Ramp(length % 7);
            line.insert(line.end(), tail.begin(), tail.end());
            lines.push_back(line);
        }
    }
    return lines;
}

// The line codecs' tests below run once per codec tier.
class PcxLineCodecs : public test_support::CodecTierTest {};

TEST_P(PcxLineCodecs, EncodersMatchStepByStepEncodingAndDecodeBack) {
    for (const Bytes& line : sampleLines()) {
        Bytes a = encodeLine(PcxLineEncoder::variantA, line);
        Bytes b = encodeLine(PcxLineEncoder::variantB, line);
        ASSERT_EQ(a, referenceA(line)) << "width " << line.size();
        ASSERT_EQ(b, referenceB(line)) << "width " << line.size();
        for (const Bytes* encoded : {&a, &b}) {
            // Filled with 0x55 and not 0, so that a pixel the decoder skipped does not pass for a
            // decoded black one.
            Bytes decoded(line.size(), 0x55);
            formats::PcxLineResult r = formats::DecodePcxLine(*encoded, decoded);
            EXPECT_EQ(r.consumed, encoded->size());
            EXPECT_EQ(r.produced, line.size());
            EXPECT_EQ(decoded, line);
        }
    }
}

// One line to decode. When the source ends early, pixels is shorter than width, and the rest of
// the line is not checked.
struct DecodeCase {
    const char* what;
    Bytes source;
    size_t width;
    Bytes pixels;  // the produced ones
    size_t consumed;
};

TEST_P(PcxLineCodecs, DecoderLines) {
    // A run of 0 uses up its two bytes without storing a pixel, so one pixel can take three source
    // bytes. A run of 5 in a line of 3 is cut, yet both its bytes count as consumed. A count
    // without a value at the end of the source is consumed as well.
    const DecodeCase cases[] = {
        {"plain and run", {0x01, 0xC3, 0x09, 0x02}, 5, {0x01, 0x09, 0x09, 0x09, 0x02}, 4},
        {"run of 0 stores nothing", {0xC0, 0x07, 0x05}, 1, {0x05}, 3},
        {"run cut at the line end", {0xC5, 0x07, 0x01}, 3, {0x07, 0x07, 0x07}, 2},
        {"stops at the line end", {0x01, 0x02, 0x03}, 2, {0x01, 0x02}, 2},
        {"count without value", {0x01, 0xC5}, 4, {0x01}, 2},
        {"source runs out", {0x01, 0x02}, 4, {0x01, 0x02}, 2},
        {"empty source", {}, 3, {}, 0},
    };
    for (const DecodeCase& c : cases) {
        // The source and target are exactly sized so that a sanitizer sees
        // any step outside them.
        Bytes line(c.width);
        std::vector<uint8_t> source(c.source);
        formats::PcxLineResult r = formats::DecodePcxLine(source, line);
        EXPECT_EQ(r.consumed, c.consumed) << c.what;
        ASSERT_EQ(r.produced, c.pixels.size()) << c.what;
        EXPECT_TRUE(std::equal(c.pixels.begin(), c.pixels.end(), line.begin())) << c.what;
    }
}

// The line decoder spelled out step by step.
formats::PcxLineResult plainDecode(std::span<const uint8_t> source, Bytes& line) {
    // s counts the source bytes consumed and d the pixels stored; together they are the result.
    // Decoding ends when the line is full or the source is used up, whichever comes first.
    size_t s = 0, d = 0;
    while (d < line.size() && s < source.size()) {
        const uint8_t b = source[s++];
        if (b < 0xC0) {
            line[d++] = b;
            continue;
        }
        // The count has already been consumed at this point, so a source that ends on it is still
        // reported as fully used.
        if (s == source.size()) break;
        const uint8_t v = source[s++];
        // The value byte is consumed even if the line has no room for the whole run; the pixels
        // beyond the end are dropped and not carried over.
        for (size_t n = b - 0xC0u; n > 0 && d < line.size(); --n) line[d++] = v;
    }
    return {s, d};
}

// Streams no encoder here writes: runs of none, runs past the line's end,
// long stretches of runs of one, a count as the stream's last byte. Each is
// cut into lines of one width and every line is held to the plain decoder.
TEST_P(PcxLineCodecs, DecoderAgreesWithStepByStepDecodingOnAnyStream) {
    std::mt19937 rng(31);
    for (int round = 0; round < 400; ++round) {
        Bytes source;
        const size_t commands = 1 + rng() % 300;
        const unsigned longRuns = rng() % 4;  // from none to a quarter of the commands
        for (size_t k = 0; k < commands; ++k) {
            // With longRuns at 3, kinds 0 to 2 are runs of 0 to 63, kinds 3 to 7 runs of one, and
            // kinds 8 to 15 plain bytes below 0xC0.
            const unsigned kind = rng() % 16;
            if (kind < longRuns) {
                source.push_back(uint8_t(0xC0 + rng() % 64));
                source.push_back(uint8_t(rng()));
            } else if (kind < 8) {
                source.push_back(0xC1);
                source.push_back(uint8_t(rng()));
            } else {
                source.push_back(uint8_t(rng() % 0xC0));
            }
        }
        // In about one stream in four the last byte is a count with no value after it.
        if (rng() % 4 == 0) source.push_back(uint8_t(0xC0 + rng() % 64));
        const size_t width = 1 + rng() % (rng() % 2 ? 70 : 400);
        std::span<const uint8_t> rest(source);
        for (int line = 0; !rest.empty(); ++line) {
            Bytes got(width), want(width);
            const formats::PcxLineResult r = formats::DecodePcxLine(rest, got);
            const formats::PcxLineResult w = plainDecode(rest, want);
            ASSERT_EQ(r.consumed, w.consumed) << "round " << round << " line " << line;
            ASSERT_EQ(r.produced, w.produced) << "round " << round << " line " << line;
            // Compares only the pixels produced, since the last line of a stream may be left
            // partly filled.
            ASSERT_TRUE(std::equal(want.begin(), want.begin() + ptrdiff_t(w.produced), got.begin()))
                << "round " << round << " line " << line;
            // Without progress rest would stay the same and the loop would not end.
            if (r.consumed == 0) break;
            rest = rest.subspan(r.consumed);
        }
    }
}

// GoogleTest runs the TEST_P tests only through this instantiation, once for each tier.
INSTANTIATE_TEST_SUITE_P(Tiers, PcxLineCodecs, test_support::AllCodecTiers(),
                         test_support::TierName);

// The cut run uses two source bytes for three pixels. The next line must therefore start at 0x01,
// and the two dropped pixels must not show up in it.
TEST(PcxLineDecoder, NextLineStartsAfterCutRun) {
    Bytes source = {0xC5, 0x07, 0x01, 0x02, 0x03};
    Bytes first(3), second(3);
    formats::PcxLineResult r = formats::DecodePcxLine(source, first);
    formats::DecodePcxLine(std::span<const uint8_t>(source).subspan(r.consumed), second);
    EXPECT_EQ(first, (Bytes{0x07, 0x07, 0x07}));
    EXPECT_EQ(second, (Bytes{0x01, 0x02, 0x03}));
}

TEST(PcxHeader, FieldsAsWritten) {
    // 321 is 0x0141, so both bytes of a field are in use: the last column, 320, is stored as 0x40
    // 0x01 and the bytes per line as 0x41 0x01. The odd width is not rounded up to an even one.
    auto h = formats::MakePcxHeader(321, 200);
    Bytes expected(128, 0);
    const std::pair<size_t, uint8_t> set[] = {
        {0, 10},  {1, 5},   {2, 1},  {3, 8},     {8, 0x40},  {9, 0x01}, {10, 199},
        {12, 20}, {14, 20}, {65, 1}, {66, 0x41}, {67, 0x01}, {68, 2},
    };
    for (auto [at, v] : set) expected[at] = v;
    EXPECT_EQ(Bytes(h.begin(), h.end()), expected);
}

TEST(PcxFile, LayoutHeaderLinesTrailer) {
    formats::Palette8 palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 7);
    Bytes pixels = {0x01, 0x01, 0xD0, 0x02, 0x02, 0x02};
    Bytes file = formats::EncodePcx(3, 2, pixels, palette, PcxLineEncoder::variantA);
    auto header = formats::MakePcxHeader(3, 2);
    Bytes expected(header.begin(), header.end());
    // The first row, 01 01 D0, gives a run of two and a prefixed high byte; the second is a single
    // run of three.
    for (uint8_t b : {0xC2, 0x01, 0xC1, 0xD0, 0xC3, 0x02}) expected.push_back(b);
    expected.push_back(12);
    expected.insert(expected.end(), palette.begin(), palette.end());
    EXPECT_EQ(file, expected);
}

Bytes samplePcx(int width, int height, PcxLineEncoder variant = PcxLineEncoder::variantA) {
    Bytes pixels(size_t(width) * size_t(height));
    // Neighbouring pixels differ by 4 or 5, so there are no runs, and each data byte stands for at
    // most one pixel. ShortDataLeaveTheRestOfThePictureBlack builds on this.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t((i * 37) >> 3);
    formats::Palette8 palette{};
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(255 - i % 256);
    return formats::EncodePcx(width, height, pixels, palette, variant);
}

TEST(PcxFile, ReadsBackWhatItWrites) {
    for (auto [w, h] : {std::pair{320, 200}, std::pair{1, 1}, std::pair{33, 7}}) {
        Bytes file =
            samplePcx(w, h, w == 320 ? PcxLineEncoder::variantB : PcxLineEncoder::variantA);
        formats::IndexedPicture picture;
        // The picture rules accept 320x200 only, so the two small sizes are read under the shape
        // rules.
        formats::PcxRules rules =
            w == 320 ? formats::PcxRules::forPicture() : formats::PcxRules::forShapes();
        ASSERT_EQ(formats::DecodePcx(file, rules, picture), PictureError::none);
        EXPECT_EQ(picture.width, w);
        EXPECT_EQ(picture.height, h);
        Bytes expected(size_t(w) * size_t(h));
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = uint8_t((i * 37) >> 3);
        EXPECT_EQ(picture.pixels, expected);
        EXPECT_TRUE(picture.hasPalette);
        // The sample palette holds 255 - i % 256, which gives 255 at index 0 and 0 at 767.
        EXPECT_EQ(picture.palette[0], 255);
        EXPECT_EQ(picture.palette[767], 0);
    }
}

struct RuleCase {
    const char* what;
    int width, height;
    // Alters the encoded file in place before it is read. It is a plain function pointer, so the
    // lambdas in the table cannot capture anything.
    void (*change)(Bytes&);
    PictureError shapes;   // frames-to-SHP rules
    PictureError picture;  // picture-to-CPS rules
};

TEST(PcxFile, ReaderTestsInOrder) {
    auto none = [](Bytes&) {};
    // A 1x1 file has 128 header bytes, one data byte and a 769-byte trailer, 898 in all, so 897 is
    // just too short. The 256x257 case has 65792 pixels although both sides are well below 2048.
    // Where a file breaks two rules, the expected error shows which test comes first.
    const RuleCase cases[] = {
        {"valid 320x200", 320, 200, none, PictureError::none, PictureError::none},
        {"one byte short of the smallest file", 1, 1, [](Bytes& b) { b.resize(897); },
         PictureError::wrongFormat, PictureError::wrongFormat},
        {"manufacturer 11", 320, 200, [](Bytes& b) { b[0] = 11; }, PictureError::notSuitable,
         PictureError::notSuitable},
        {"version 3", 320, 200, [](Bytes& b) { b[1] = 3; }, PictureError::notSuitable,
         PictureError::notSuitable},
        {"4 bits per pixel", 320, 200, [](Bytes& b) { b[3] = 4; }, PictureError::not256Colours,
         PictureError::not256Colours},
        {"1 bit in 8 planes passes the depth test", 320, 200,
         [](Bytes& b) {
             // Byte 3 holds the bits per pixel and byte 65 the planes. The reader goes by their
             // product, so 1 x 8 passes as depth 8 while 8 x 3 is 24.
             b[3] = 1;
             b[65] = 8;
         },
         PictureError::none, PictureError::none},
        {"8 bits in 3 planes is true colour", 320, 200, [](Bytes& b) { b[65] = 3; },
         PictureError::not256Colours, PictureError::not256Colours},
        {"palette marker 10", 320, 200, [](Bytes& b) { b[b.size() - 769] = 10; },
         PictureError::none, PictureError::noPalette},
        {"marker test comes before the size test", 321, 200,
         [](Bytes& b) { b[b.size() - 769] = 10; }, PictureError::none, PictureError::noPalette},
        {"321 wide", 321, 200, none, PictureError::none, PictureError::wrongSize},
        {"2048 wide", 2048, 1, none, PictureError::none, PictureError::wrongSize},
        {"2049 wide", 2049, 1, none, PictureError::tooLarge, PictureError::wrongSize},
        {"more pixels than a frame can hold", 256, 257, none, PictureError::tooLarge,
         PictureError::wrongSize},
        {"x min past x max", 320, 200, [](Bytes& b) { formats::SetU16(b, 4, 400); },
         PictureError::wrongFormat, PictureError::wrongSize},
        {"bytes per line 322", 320, 200, [](Bytes& b) { formats::SetU16(b, 66, 322); },
         PictureError::bytesPerLine, PictureError::bytesPerLine},
        {"data end before the last line", 320, 200,
         [](Bytes& b) { b.erase(b.begin() + 200, b.end() - 769); }, PictureError::tooShort,
         PictureError::none},
    };
    // The same altered file is read under both rule sets, since several faults are errors for only
    // one of them.
    for (const RuleCase& c : cases) {
        Bytes file = samplePcx(c.width, c.height);
        c.change(file);
        formats::IndexedPicture picture;
        EXPECT_EQ(formats::DecodePcx(file, formats::PcxRules::forShapes(), picture), c.shapes)
            << c.what;
        EXPECT_EQ(formats::DecodePcx(file, formats::PcxRules::forPicture(), picture), c.picture)
            << c.what;
    }
}

TEST(PcxFile, ShortDataLeaveTheRestOfThePictureBlack) {
    Bytes file = samplePcx(320, 200);
    // Leaves 872 data bytes between the header and the trailer, less than three of the 200 rows.
    file.erase(file.begin() + 1000, file.end() - 769);
    formats::IndexedPicture picture;
    ASSERT_EQ(formats::DecodePcx(file, formats::PcxRules::forPicture(), picture),
              PictureError::none);
    EXPECT_EQ(picture.pixels.back(), 0);
    // Ten rows above the last pixel. In the full sample this pixel is 107 and the last one 59, so
    // a 0 in both places comes from the missing data.
    EXPECT_EQ(picture.pixels[63999 - 320 * 10], 0);
    EXPECT_NE(picture.pixels[1], 0);
}

}  // namespace
