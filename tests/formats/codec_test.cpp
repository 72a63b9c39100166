/*
 * Checks two codecs, a packer with back copies and an XOR delta between frames. Tables of short
 * streams fix what the commands mean and how damaged or ill-sized input ends, down to the bytes
 * already written when decoding fails. Random input is then sent through and back, and for the
 * packer also compared with the plain versions written here, PackByRules and DecodeByteByByte,
 * which have to change together with the format. The tests built on the CodecTier classes repeat
 * for the tiers that AllCodecTiers yields. The generators have fixed seeds, and sentinel bytes
 * behind a buffer show writes past its size.
 */
#include "formats/codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/support/codec_tiers.h"

namespace formats {
namespace {

using Bytes = std::vector<uint8_t>;
// A stray write of this same value would go unnoticed; none of the hand-written streams contains
// it.
constexpr uint8_t sentinel = 0xEE;

template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& p) {
    return p.param.name;
}

using test_support::AllCodecTiers;
using test_support::CodecTierCaseTest;
using test_support::CodecTierTest;
using test_support::TierAndCaseName;
using test_support::TierName;

struct DecodeCase {
    const char* name;
    Bytes stream;
    size_t size;
    bool ok;
    Bytes expected;  // first bytes of the output; the rest up to size unchecked
};

using DecodeBackCopyTest = CodecTierCaseTest<DecodeCase>;

TEST_P(DecodeBackCopyTest, ProducesBytesAndResult) {
    const DecodeCase& c = testCase();
    // The buffer is 8 bytes longer than the size passed, so a write past size lands in memory that
    // can be checked.
    Bytes out(c.size + 8, sentinel);
    EXPECT_EQ(DecodeBackCopy(c.stream, out, c.size), c.ok);
    ASSERT_LE(c.expected.size(), c.size);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + static_cast<long>(c.expected.size())), c.expected);
    for (size_t i = c.size; i < out.size(); ++i)
        ASSERT_EQ(out[i], sentinel) << "wrote past size at " << i;
}

// Success needs both the end command 0x80 and exactly size bytes before it: a full output without
// an end command fails, and so does an end command that comes early. A command that would pass
// size writes up to size and then fails, while a copy from a bad position writes nothing. In
// RelativeDistanceOneRepeats, 0x81 0x41 gives one byte and 0x70 0x01 copies 7 + 3 = 10 bytes from
// 1 back, 11 in all.
const DecodeCase decodeCases[] = {
    {"EndAloneSizeZero", {0x80}, 0, true, {}},
    {"EndAloneSizeFive", {0x80}, 5, false, {}},
    {"WorkedExample",
     {0x82, 0x61, 0x62, 0xFE, 0x03, 0x00, 0x63, 0x81, 0x64, 0x81, 0x65, 0x80},
     7,
     true,
     {0x61, 0x62, 0x63, 0x63, 0x63, 0x64, 0x65}},
    {"RelativeDistanceOneRepeats", {0x81, 0x41, 0x70, 0x01, 0x80}, 11, true, Bytes(11, 0x41)},
    {"RelativeCopyPattern",
     {0x83, 0x41, 0x42, 0x43, 0x10, 0x03, 0x80},
     7,
     true,
     {0x41, 0x42, 0x43, 0x41, 0x42, 0x43, 0x41}},
    {"AbsoluteCopyOverlapRepeats",
     {0x82, 0x41, 0x42, 0xC0, 0x00, 0x00, 0x80},
     5,
     true,
     {0x41, 0x42, 0x41, 0x42, 0x41}},
    {"LongAbsoluteCopy",
     {0x82, 0x41, 0x42, 0xFF, 0x04, 0x00, 0x00, 0x00, 0x80},
     6,
     true,
     {0x41, 0x42, 0x41, 0x42, 0x41, 0x42}},
    {"LongCopyOfZeroCopiesNothing",
     {0x81, 0x41, 0xFF, 0x00, 0x00, 0x09, 0x00, 0x80},
     1,
     true,
     {0x41}},
    {"FillOfZeroIs65536AndFails", {0xFE, 0x00, 0x00, 0x07, 0x80}, 100, false, Bytes(100, 0x07)},
    {"FullButNextCommandWrites", {0x81, 0x41, 0x81, 0x42, 0x80}, 1, false, {0x41}},
    {"FullAndSourceEnds", {0x81, 0x41}, 1, false, {0x41}},
    {"EndBeforeSize", {0x81, 0x41, 0x80}, 2, false, {0x41}},
    {"FillPastSizeStopsAtSize", {0xFE, 0x05, 0x00, 0x07, 0x80}, 3, false, {0x07, 0x07, 0x07}},
    {"LiteralPastSizeStopsAtSize", {0x83, 0x41, 0x42, 0x43, 0x80}, 2, false, {0x41, 0x42}},
    {"CopyPastSizeStopsAtSize", {0x81, 0x41, 0x70, 0x01, 0x80}, 4, false, {0x41, 0x41, 0x41, 0x41}},
    {"RelativeDistanceBeyondStart", {0x81, 0x41, 0x00, 0x05, 0x80}, 4, false, {0x41}},
    {"RelativeDistanceZero", {0x81, 0x41, 0x00, 0x00, 0x80}, 4, false, {0x41}},
    {"AbsoluteAtOutputPosition", {0x81, 0x41, 0xC0, 0x01, 0x00, 0x80}, 4, false, {0x41}},
    {"LongAbsoluteBeyondOutput",
     {0x81, 0x41, 0xFF, 0x02, 0x00, 0x40, 0x00, 0x80},
     4,
     false,
     {0x41}},
    {"EmptyStream", {}, 0, false, {}},
    {"TruncatedRelative", {0x81, 0x41, 0x00}, 4, false, {0x41}},
    {"TruncatedLiteral", {0x83, 0x41}, 3, false, {0x41}},
    {"TruncatedAbsolute", {0x81, 0x41, 0xC0, 0x00}, 4, false, {0x41}},
    {"TruncatedFill", {0xFE, 0x02, 0x00}, 2, false, {}},
    {"TruncatedLongCopy", {0x81, 0x41, 0xFF, 0x01, 0x00, 0x00}, 2, false, {0x41}},
};

INSTANTIATE_TEST_SUITE_P(Streams, DecodeBackCopyTest,
                         testing::Combine(AllCodecTiers(), testing::ValuesIn(decodeCases)),
                         TierAndCaseName<DecodeCase>);

TEST(DecodeBackCopy, RelativeDistanceReachesBack4095) {
    // 11 22 33, 4093 zeros, then three bytes copied from 4095 back.
    const Bytes stream{0x83, 0x11, 0x22, 0x33, 0xFE, 0xFD, 0x0F, 0x00, 0x0F, 0xFF, 0x80};
    // The count 0x0FFD is 4093, so the copy starts at 3 + 4093 = 4096. 0x0F 0xFF means 0 + 3 bytes
    // from 0xFFF = 4095 back, which is position 1: 22, 33 and the first zero.
    Bytes out(4099, sentinel);
    ASSERT_TRUE(DecodeBackCopy(stream, out, out.size()));
    EXPECT_EQ(Bytes(out.begin() + 4096, out.end()), (Bytes{0x22, 0x33, 0x00}));
}

TEST(DecodeBackCopy, OutputSmallerThanSizeFailsWithoutWriting) {
    Bytes out(2, sentinel);
    // A size larger than the buffer is refused up front; not even the two bytes that would fit are
    // written.
    EXPECT_FALSE(DecodeBackCopy(Bytes{0xFE, 0x04, 0x00, 0x01, 0x80}, out, 4));
    EXPECT_EQ(out, Bytes(2, sentinel));
}

struct DeltaCase {
    const char* name;
    Bytes delta;
    Bytes before;
    bool ok;
    // Compared on failure too: what was changed up to the failure stays changed.
    Bytes after;
};

class ApplyXorDeltaTest : public testing::TestWithParam<DeltaCase> {};

TEST_P(ApplyXorDeltaTest, ChangesTargetAndReports) {
    const DeltaCase& c = GetParam();
    Bytes target = c.before;
    target.insert(target.end(), 8, sentinel);
    EXPECT_EQ(ApplyXorDelta(c.delta, target, c.before.size()), c.ok);
    Bytes expected = c.after;
    expected.insert(expected.end(), 8, sentinel);
    EXPECT_EQ(target, expected);
}

// In these streams a byte of 0x01 to 0x7F XORs that many following bytes, 0x00 takes a count and a
// value to repeat, and 0x81 upwards skips. 0x80 introduces a word, low byte first: 0 ends, bit 15
// clear skips, bit 15 set XORs, and bit 14 then chooses a repeated value. In SkipWord the word 2
// passes two bytes, 0x01 0x0F turns 3 into 0x0C, and the zero word ends. The end must come exactly
// at the frame's end, so unchanged bytes at the tail need a skip.
const DeltaCase deltaCases[] = {
    {"EndOnEmptyFrame", {0x80, 0x00, 0x00}, {}, true, {}},
    {"EndOnNonEmptyFrame", {0x80, 0x00, 0x00}, {1, 2, 3}, false, {1, 2, 3}},
    {"XorFillShort", {0x00, 0x03, 0xFF, 0x80, 0x00, 0x00}, {1, 2, 3}, true, {0xFE, 0xFD, 0xFC}},
    {"XorFillOfZeroChangesNothing",
     {0x00, 0x00, 0x55, 0x83, 0x80, 0x00, 0x00},
     {1, 2, 3},
     true,
     {1, 2, 3}},
    {"XorBytesShort", {0x02, 0x10, 0x20, 0x81, 0x80, 0x00, 0x00}, {1, 2, 3}, true, {0x11, 0x22, 3}},
    {"SkipWord", {0x80, 0x02, 0x00, 0x01, 0x0F, 0x80, 0x00, 0x00}, {1, 2, 3}, true, {1, 2, 0x0C}},
    {"XorBytesWord",
     {0x80, 0x02, 0x80, 0x10, 0x20, 0x81, 0x80, 0x00, 0x00},
     {1, 2, 3},
     true,
     {0x11, 0x22, 3}},
    {"XorFillWord",
     {0x80, 0x03, 0xC0, 0x0F, 0x80, 0x00, 0x00},
     {1, 2, 3},
     true,
     {0x0E, 0x0D, 0x0C}},
    {"SkipPastEndFails", {0x84, 0x80, 0x00, 0x00}, {1, 2, 3}, false, {1, 2, 3}},
    {"SkipWordPastEndFails", {0x80, 0x04, 0x00, 0x80, 0x00, 0x00}, {1, 2, 3}, false, {1, 2, 3}},
    {"XorPastEndStopsAtEnd", {0x04, 1, 1, 1, 1, 0x80, 0x00, 0x00}, {1, 2, 3}, false, {0, 3, 2}},
    {"XorFillPastEndStopsAtEnd", {0x00, 0x09, 0x01, 0x80, 0x00, 0x00}, {1, 2, 3}, false, {0, 3, 2}},
    {"EndsEarlyWithoutSkip", {0x81, 0x80, 0x00, 0x00}, {1, 2, 3}, false, {1, 2, 3}},
    {"SourceEndsWithoutEnd", {0x83}, {1, 2, 3}, false, {1, 2, 3}},
    {"TruncatedWord", {0x80, 0x00}, {}, false, {}},
    {"TruncatedFill", {0x00, 0x03}, {1, 2, 3}, false, {1, 2, 3}},
    {"TruncatedBytes", {0x03, 0x01}, {1, 2, 3}, false, {0, 2, 3}},
    {"TruncatedWordFill", {0x80, 0x03, 0xC0}, {1, 2, 3}, false, {1, 2, 3}},
};

INSTANTIATE_TEST_SUITE_P(Streams, ApplyXorDeltaTest, testing::ValuesIn(deltaCases),
                         CaseName<DeltaCase>);

TEST(ApplyXorDelta, Bit14BelongsToSkipCount) {
    // The word 0x4000 has bit 14 set and bit 15 clear, so it skips 16,384 bytes and the 7 lands on
    // the last of 0x4001.
    Bytes target(0x4001, 0);
    EXPECT_TRUE(ApplyXorDelta(Bytes{0x80, 0x00, 0x40, 0x01, 0x07, 0x80, 0x00, 0x00}, target,
                              target.size()));
    EXPECT_EQ(target[0x4000], 7);
    EXPECT_EQ(target[0x3FFF], 0);
}

// The packing rules written as plainly as possible, to check the fast encoder.
Bytes PackByRules(const Bytes& s) {
    Bytes out;
    size_t b = 0;
    const size_t n = s.size();
    while (b < n) {
        // Tested first, since the next branch reads s[b + 1].
        if (b == n - 1) {
            out.push_back(0x81);
            out.push_back(s[b]);
            b += 1;
        } else if (s[b] == s[b + 1]) {
            size_t r = 0;  // runs past 65,535 bytes go out as several fills
            while (b + r < n && s[b + r] == s[b] && r < 0xFFFF) ++r;
            // The run is at least 2 here, so the count is never 0, which the decoder takes as
            // 65,536. Of a run of 65,536 the first 65,535 go into a fill and the last byte goes
            // out in a literal.
            out.insert(out.end(),
                       {0xFE, static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), s[b]});
            b += r;
        } else {
            size_t i = 1;
            while (!(s[b + i] == s[b + i + 1] || i == 63 || b + i == n - 1)) ++i;
            // i is 1 to 63, giving 0x81 to 0xBF, between the end command 0x80 and the copies from
            // 0xC0.
            out.push_back(static_cast<uint8_t>(0x80 + i));
            out.insert(out.end(), s.begin() + static_cast<long>(b),
                       s.begin() + static_cast<long>(b + i));
            b += i;
        }
    }
    out.push_back(0x80);
    return out;
}

Bytes Sequence(size_t n, uint8_t first = 0) {
    Bytes s(n);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<uint8_t>(first + i);
    return s;
}

struct EncodeCase {
    const char* name;
    Bytes input;
    Bytes packed;
};

using EncodeBackCopyTest = CodecTierCaseTest<EncodeCase>;

TEST_P(EncodeBackCopyTest, PacksExactly) {
    EXPECT_EQ(EncodeBackCopy(testCase().input), testCase().packed);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A literal ends before the last byte of the input, which then goes out alone unless a run takes
// it: two different bytes pack as 0x81 0x41 0x81 0x42, not as one literal of two. With 64
// different bytes the literal reaches its limit of 63, 0xBF, at that same place; with 65 the last
// two get a literal each. 64,000 is 0xFA00, hence 0x00 0xFA.
const EncodeCase encodeCases[] = {
    {"Empty", {}, {0x80}},
    {"OneByte", {0x41}, {0x81, 0x41, 0x80}},
    {"WorkedExample",
     {0x61, 0x62, 0x63, 0x63, 0x63, 0x64, 0x65},
     {0x82, 0x61, 0x62, 0xFE, 0x03, 0x00, 0x63, 0x81, 0x64, 0x81, 0x65, 0x80}},
    {"TwoDifferent", {0x41, 0x42}, {0x81, 0x41, 0x81, 0x42, 0x80}},
    {"RunOfTwoIsAFill", {0x41, 0x41}, {0xFE, 0x02, 0x00, 0x41, 0x80}},
    {"RunTakesLastByte", {0x41, 0x42, 0x42}, {0x81, 0x41, 0xFE, 0x02, 0x00, 0x42, 0x80}},
    {"LiteralStopsBeforePair",
     {0x41, 0x42, 0x43, 0x43, 0x44},
     {0x82, 0x41, 0x42, 0xFE, 0x02, 0x00, 0x43, 0x81, 0x44, 0x80}},
    {"SixtyFourDifferent", Sequence(64), Concat({{0xBF}, Sequence(63), {0x81, 63, 0x80}})},
    {"SixtyFiveDifferent", Sequence(65),
     Concat({{0xBF}, Sequence(63), {0x81, 63, 0x81, 64, 0x80}})},
    {"PairAfterSixtyThree", Concat({Sequence(63), {0x50, 0x50}}),
     Concat({{0xBF}, Sequence(63), {0xFE, 0x02, 0x00, 0x50, 0x80}})},
    {"AllBlackPicture", Bytes(64000, 0), {0xFE, 0x00, 0xFA, 0x00, 0x80}},
    {"LongestRun", Bytes(65535, 9), {0xFE, 0xFF, 0xFF, 0x09, 0x80}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, EncodeBackCopyTest,
                         testing::Combine(AllCodecTiers(), testing::ValuesIn(encodeCases)),
                         TierAndCaseName<EncodeCase>);

// Inputs with every mix of runs, pairs and literals the fast paths meet.
std::vector<Bytes> MixedInputs() {
    std::mt19937 rng(1234);
    std::vector<Bytes> inputs;
    // Five alphabets by thirteen lengths, 65 inputs. An alphabet of 1 gives nothing but zeros;
    // many of the lengths sit at or next to 16, 32, 64 and 128. Empty and one-byte inputs are left
    // to the table above.
    for (int alphabet : {1, 2, 3, 16, 256}) {
        for (size_t n : {2u, 15u, 16u, 17u, 31u, 62u, 63u, 64u, 65u, 127u, 129u, 1000u, 5000u}) {
            Bytes s(n);
            size_t i = 0;
            while (i < n) {
                const size_t len = std::min<size_t>(n - i, 1 + rng() % (rng() % 2 ? 3 : 80));
                const bool run = rng() % 3 == 0;
                const auto v = static_cast<uint8_t>(rng() % alphabet);
                for (size_t k = 0; k < len; ++k)
                    s[i + k] = run ? v : static_cast<uint8_t>(rng() % alphabet);
                i += len;
            }
            inputs.push_back(s);
        }
    }
    return inputs;
}

class EncodeBackCopyTiers : public CodecTierTest {};

TEST_P(EncodeBackCopyTiers, MatchesPackingRulesAndRoundTrips) {
    for (const Bytes& input : MixedInputs()) {
        const Bytes packed = EncodeBackCopy(input);
        ASSERT_EQ(packed, PackByRules(input)) << "size " << input.size();
        ASSERT_LE(packed.size(), MaxBackCopyPacked(input.size()));
        Bytes out(input.size(), sentinel);
        ASSERT_TRUE(DecodeBackCopy(packed, out, input.size()));
        ASSERT_EQ(out, input);
    }
}

TEST(EncodeBackCopy, WorstCaseFitsBoundAndSmallOutputRefused) {
    Bytes pairs;  // a a b a a b ...: four bytes per pair and two per single byte
    for (int i = 0; i < 300; ++i) pairs.insert(pairs.end(), {1, 1, 2});
    pairs.push_back(7);
    // Each a a b packs into 4 + 2 = 6 bytes. 300 of them make 1,800, the final 7 adds 2 and the
    // end command 1: 1,803, or 2 * 901 + 1. The small buffer is one byte short of that, and the
    // refusal is a returned 0.
    const Bytes packed = EncodeBackCopy(pairs);
    EXPECT_EQ(packed.size(), 2 * pairs.size() + 1);
    Bytes small(2 * pairs.size(), 0);
    EXPECT_EQ(EncodeBackCopy(pairs, small), 0u);
}

TEST_P(EncodeBackCopyTiers, LongRunsAndLargeInputsMatchPackingRules) {
    std::mt19937 rng(77);
    std::vector<Bytes> inputs;
    // Runs at and just above one and two full fills, 65,535 and 131,070. The 0, 1 or 5 bytes in
    // front move the start of the run.
    for (size_t run : {65535u, 65536u, 65537u, 131070u, 131071u, 200000u}) {
        for (size_t before : {0u, 1u, 5u}) {
            Bytes s = Sequence(before, 0x30);
            s.insert(s.end(), run, 0x07);
            s.insert(s.end(), {0x08, 0x09, 0x09});
            inputs.push_back(s);
        }
    }
    // Runs, pairs and literals of every length across a large input.
    Bytes mixed;
    while (mixed.size() < 150000) {
        const size_t len = 1 + rng() % (rng() % 4 ? 70 : 5000);
        const auto v = static_cast<uint8_t>(rng() % 3);
        for (size_t k = 0; k < len; ++k)
            mixed.push_back(rng() % 2 ? v : static_cast<uint8_t>(rng() % 4));
    }
    inputs.push_back(mixed);
    for (const Bytes& input : inputs)
        ASSERT_EQ(EncodeBackCopy(input), PackByRules(input)) << "size " << input.size();
}

INSTANTIATE_TEST_SUITE_P(Tiers, EncodeBackCopyTiers, AllCodecTiers(), TierName);

TEST(EncodeBackCopy, RunsBeyond65535AreSplit) {
    // Goes out as fills of 65,535 and 4,465; a count cut to 16 bits would be 4,464 and lose the
    // rest.
    const Bytes input(70000, 5);
    const Bytes packed = EncodeBackCopy(input);
    Bytes out(input.size(), 0);
    EXPECT_TRUE(DecodeBackCopy(packed, out, input.size()));
    EXPECT_EQ(out, input);
}

TEST(EncodeXorDelta, RoundTripsOnMixedFrames) {
    std::mt19937 rng(99);
    const std::vector<Bytes> inputs = MixedInputs();
    for (size_t k = 0; k + 1 < inputs.size(); ++k) {
        const Bytes& from = inputs[k];
        Bytes to = from;
        // Change some stretches, keep others, to give skips, fills and bytes.
        for (size_t i = 0; i < to.size(); i += 1 + rng() % 40) {
            // i moves on twice, by the stretch here and by 1 to 40 kept bytes in the loop header.
            // One value written over a run in from gives a constant XOR, which is what a fill
            // needs.
            const size_t len = std::min<size_t>(to.size() - i, rng() % 300);
            const auto v = static_cast<uint8_t>(rng());
            const bool same = rng() % 2;
            for (size_t j = 0; j < len; ++j) to[i + j] = same ? v : static_cast<uint8_t>(rng());
            i += len;
        }
        const Bytes delta = EncodeXorDelta(from, to);
        Bytes target = from;
        ASSERT_TRUE(ApplyXorDelta(delta, target, target.size()));
        ASSERT_EQ(target, to);
    }
}

TEST(EncodeXorDelta, LongStretchesUseWordCommands) {
    Bytes from(100000, 0);
    Bytes to = from;
    for (size_t i = 40000; i < 60000; ++i) to[i] = static_cast<uint8_t>(i * 7 + 1);
    for (size_t i = 70000; i < 90000; ++i) to[i] = 3;
    const Bytes delta = EncodeXorDelta(from, to);
    // The first stretch needs about one delta byte per changed byte, 20,000. Short commands carry
    // at most 127 bytes, so 158 of them would already bring the delta to 20,158; word commands
    // keep it under the limit.
    EXPECT_LT(delta.size(), 20100u);
    ASSERT_TRUE(ApplyXorDelta(delta, from, from.size()));
    EXPECT_EQ(from, to);
}

}  // namespace
}  // namespace formats

namespace formats {
namespace {

// The decoding algorithm one byte at a time, with the same treatment of
// copies from unwritten positions, to check the decoder's block moves.
bool DecodeByteByByte(const Bytes& s, Bytes& o, size_t size) {
    // sp is the read position and op the count of bytes written. The result is true only at an end
    // command with op == size; what was written before a failure stays in o, because the test
    // compares that too.
    size_t sp = 0, op = 0;
    auto byte = [&](uint8_t& v) { return sp < s.size() ? (v = s[sp++], true) : false; };
    auto word = [&](size_t& v) {
        uint8_t lo, hi;
        if (!byte(lo) || !byte(hi)) return false;
        v = lo | hi << 8;
        return true;
    };
    auto put = [&](uint8_t v) { return op < size ? (o[op++] = v, true) : false; };
    for (;;) {
        uint8_t c;
        if (!byte(c)) return false;
        if (c < 0x80) {
            uint8_t l;
            if (!byte(l)) return false;
            // Twelve bits of distance, the high four from the command byte; its other three bits
            // give a length of 3 to 10.
            const size_t d = (c & 0x0F) << 8 | l;
            if (d == 0 || d > op) return false;
            // put advances op, so o[op - d] moves along and may read bytes this same copy wrote.
            // After 41 42 43, 0x10 0x03 copies four bytes from 3 back: 41 42 43 and the new 41.
            for (int k = 0; k < (c >> 4) + 3; ++k)
                if (!put(o[op - d])) return false;
        } else if (c == 0x80) {
            return op == size;
        } else if (c < 0xC0) {
            for (int k = 0; k < (c & 0x3F); ++k) {
                uint8_t v;
                if (!byte(v) || !put(v)) return false;
            }
        } else if (c < 0xFE) {
            size_t p;
            if (!word(p)) return false;
            if (p >= op) return false;
            // p starts below op and both sides advance by one per byte, so p + k stays on written
            // bytes even when source and target overlap. The length is 3 to 64.
            for (int k = 0; k < (c & 0x3F) + 3; ++k)
                if (!put(o[p + k])) return false;
        } else if (c == 0xFE) {
            size_t n;
            uint8_t v;
            if (!word(n) || !byte(v)) return false;
            if (n == 0) n = 0x10000;
            for (size_t k = 0; k < n; ++k)
                if (!put(v)) return false;
        } else {
            size_t n, p;
            if (!word(n) || !word(p)) return false;
            // Comes before the check of p: a copy of nothing succeeds whatever its position, as
            // LongCopyOfZeroCopiesNothing expects.
            if (n == 0) continue;
            if (p >= op) return false;
            for (size_t k = 0; k < n; ++k)
                if (!put(o[p + k])) return false;
        }
    }
}

// Random streams of every command with small operands, so that copies,
// overlaps and the size limit meet in every combination.
Bytes RandomStream(std::mt19937& rng, size_t& op) {
    Bytes s;
    // An estimate of the output so far, not its exact size: copies of 3 to 10 bytes count as 6 and
    // those of 3 to 64 as 30. Distances and positions are drawn up to slightly beyond it, so some
    // copies point outside the written part.
    op = 0;
    const int commands = 1 + static_cast<int>(rng() % 40);
    for (int k = 0; k < commands; ++k) {
        switch (rng() % 5) {
        case 0: {
            const size_t n = 1 + rng() % 63;
            s.push_back(static_cast<uint8_t>(0x80 + n));
            for (size_t i = 0; i < n; ++i) s.push_back(static_cast<uint8_t>(rng()));
            op += n;
            break;
        }
        case 1: {
            const size_t n = 1 + rng() % 90;
            s.insert(s.end(), {0xFE, static_cast<uint8_t>(n), 0, static_cast<uint8_t>(rng())});
            op += n;
            break;
        }
        case 2: {
            const size_t d = 1 + rng() % (op + 2);
            s.push_back(static_cast<uint8_t>((rng() % 8) << 4 | (d >> 8)));
            s.push_back(static_cast<uint8_t>(d));
            op += 6;
            break;
        }
        case 3: {
            const size_t p = rng() % (op + 2);
            s.insert(s.end(), {static_cast<uint8_t>(0xC0 + rng() % 62), static_cast<uint8_t>(p),
                               static_cast<uint8_t>(p >> 8)});
            op += 30;
            break;
        }
        default: {
            const size_t n = rng() % 150, p = rng() % (op + 2);
            s.insert(s.end(), {0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8),
                               static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8)});
            op += n;
            break;
        }
        }
    }
    // About one stream in four lacks the end command, which both decoders must refuse.
    if (rng() % 4 != 0) s.push_back(0x80);
    return s;
}

class DecodeBackCopyTiers : public CodecTierTest {};

TEST_P(DecodeBackCopyTiers, AgreesWithByteByByteDecoding) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 3000; ++round) {
        size_t estimate = 0;
        const Bytes stream = RandomStream(rng, estimate);
        // About half the rounds ask for the estimate, the others for anything from 0 to 19 above
        // it, so size can fall short of, meet or pass what the stream yields.
        const size_t size = rng() % 2 ? estimate : rng() % (estimate + 20);
        Bytes fast(size + 80, sentinel), slow(size + 80, sentinel);
        const bool a = DecodeBackCopy(stream, fast, size);
        const bool b = DecodeByteByByte(stream, slow, size);
        ASSERT_EQ(a, b) << "round " << round;
        // Whole buffers, also after a failure: the partial output and the 80 bytes behind size
        // have to agree.
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Tiers, DecodeBackCopyTiers, AllCodecTiers(), TierName);

}  // namespace
}  // namespace formats
