#include "formats/compact_packer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "formats/codec.h"
#include "formats/cps.h"
#include "tests/picture_fixtures/detailed_pictures.h"

namespace formats {
namespace {

using Bytes = std::vector<uint8_t>;
using picture_fixtures::Detail;
using picture_fixtures::DetailedPicture;
using picture_fixtures::DetailName;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Slice(const Bytes& s, size_t from, size_t n) {
    return Bytes(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(from + n));
}

// n bytes in which no three in a row occur twice and no two neighbours are
// equal: nothing in it can be copied or filled.
Bytes Unrepeated(size_t n) {
    Bytes s;
    for (size_t i = 0; s.size() < n; ++i) {
        s.push_back(static_cast<uint8_t>(0x80 | i >> 7));
        s.push_back(static_cast<uint8_t>(i & 0x7F));
    }
    s.resize(n);
    return s;
}

// The literal commands that carry s whole.
Bytes AsLiterals(const Bytes& s) {
    Bytes out;
    for (size_t i = 0; i < s.size(); i += 63) {
        const size_t k = std::min<size_t>(63, s.size() - i);
        out.push_back(static_cast<uint8_t>(0x80 + k));
        out.insert(out.end(), s.begin() + static_cast<long>(i),
                   s.begin() + static_cast<long>(i + k));
    }
    return out;
}

enum class Op { literal, relative, absolute, fill, longCopy };

struct Command {
    Op op;
    size_t count;
    size_t from;  // relative: distance; absolute: position
};

// Splits a stream into its commands, checking each against what the
// decoder takes and against the bytes written before it. Fails the test on
// a command no packer should write: a copy from outside what is written, a
// fill or long copy of nothing.
std::vector<Command> Commands(const Bytes& s) {
    std::vector<Command> out;
    size_t at = 0, written = 0;
    auto word = [&](size_t i) { return size_t{s[i]} | size_t{s[i + 1]} << 8; };
    while (at < s.size() && s[at] != 0x80) {
        const uint8_t c = s[at];
        Command cmd{};
        if (c < 0x80) {
            cmd = {Op::relative, size_t{c} / 16 + 3, (size_t{c} & 0x0F) << 8 | s[at + 1]};
            EXPECT_GE(cmd.from, 1u);
            EXPECT_LE(cmd.from, written);
            at += 2;
        } else if (c < 0xC0) {
            cmd = {Op::literal, size_t{c & 0x3Fu}, 0};
            at += 1 + cmd.count;
        } else if (c < 0xFE) {
            cmd = {Op::absolute, size_t{c & 0x3Fu} + 3u, word(at + 1)};
            EXPECT_LT(cmd.from, written);
            at += 3;
        } else if (c == 0xFE) {
            cmd = {Op::fill, word(at + 1), 0};
            EXPECT_NE(cmd.count, 0u);
            at += 4;
        } else {
            cmd = {Op::longCopy, word(at + 1), word(at + 3)};
            EXPECT_NE(cmd.count, 0u);
            EXPECT_LT(cmd.from, written);
            at += 5;
        }
        written += cmd.count;
        out.push_back(cmd);
    }
    EXPECT_EQ(at + 1, s.size()) << "the end command closes the stream";
    return out;
}

// Packs input, and checks that the stream rebuilds it exactly, fits the
// stated bound and holds only well-formed commands.
Bytes PackAndCheck(const Bytes& input) {
    const Bytes packed = EncodeBackCopyCompact(input);
    EXPECT_LE(packed.size(), MaxBackCopyCompactPacked(input.size()));
    auto out = std::make_unique<uint8_t[]>(input.size() + 1);  // exact size for the decoder
    EXPECT_TRUE(DecodeBackCopy(packed, {out.get(), input.size()}, input.size()));
    EXPECT_TRUE(std::equal(input.begin(), input.end(), out.get()));
    Commands(packed);
    return packed;
}

struct ExactCase {
    const char* name;
    Bytes input;
    Bytes packed;
};

class CompactExactTest : public testing::TestWithParam<ExactCase> {};

TEST_P(CompactExactTest, PacksTo) { EXPECT_EQ(PackAndCheck(GetParam().input), GetParam().packed); }

const Bytes far = Unrepeated(5000);

const ExactCase exactCases[] = {
    {"Empty", {}, {0x80}},
    {"OneByte", {0x41}, {0x81, 0x41, 0x80}},
    {"Run", Bytes(300, 7), {0xFE, 0x2C, 0x01, 0x07, 0x80}},
    {"RunPastAFillsCount", Bytes(70000, 7), {0xFE, 0xFF, 0xFF, 0x07, 0xFE, 0x71, 0x11, 0x07, 0x80}},
    // abcd abcd abcd: the last eight from four back.
    {"NearRepeat",
     Concat({Bytes{1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4}}),
     {0x84, 1, 2, 3, 4, 0x50, 0x04, 0x80}},
    {"FarRepeat", Concat({far, Slice(far, 10, 40)}),
     Concat({AsLiterals(far), {0xE5, 10, 0, 0x80}})},
    {"LongFarRepeat", Concat({far, Slice(far, 300, 1000)}),
     Concat({AsLiterals(far), {0xFF, 0xE8, 0x03, 0x2C, 0x01, 0x80}})},
};

INSTANTIATE_TEST_SUITE_P(Inputs, CompactExactTest, testing::ValuesIn(exactCases),
                         [](const testing::TestParamInfo<ExactCase>& p) {
                             return std::string(p.param.name);
                         });

TEST(EncodeBackCopyCompact, UsesEveryCommandWhereItPays) {
    // Fresh bytes, a run, a near repeat, a short and a long repeat from far
    // back, each meeting the command it needs.
    const Bytes input = Concat(
        {far, Bytes(100, 0x55), Slice(far, 4990, 10), Slice(far, 20, 30), Slice(far, 100, 500)});
    std::vector<int> seen(5);
    for (const Command& c : Commands(PackAndCheck(input))) ++seen[static_cast<int>(c.op)];
    for (Op op : {Op::literal, Op::relative, Op::absolute, Op::fill, Op::longCopy})
        EXPECT_GT(seen[static_cast<int>(op)], 0) << "command kind " << static_cast<int>(op);
}

TEST(EncodeBackCopyCompact, SmallOutputRefusedUntouched) {
    const Bytes input = DetailedPicture(Detail::photo);
    Bytes out(MaxBackCopyCompactPacked(input.size()) - 1, 0xEE);
    EXPECT_EQ(EncodeBackCopyCompact(input, out), 0u);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xEE; }));
    out.resize(out.size() + 1);
    EXPECT_GT(EncodeBackCopyCompact(input, out), 0u);
}

// Inputs built from pieces that copies, fills and literals each suit:
// fresh bytes from small and large alphabets, runs, and repeats of earlier
// bytes from near and far back, some of them altered.
Bytes Generated(std::mt19937& rng, size_t n) {
    Bytes s;
    while (s.size() < n) {
        const size_t left = n - s.size();
        const size_t len = std::min<size_t>(left, 1 + rng() % (rng() % 8 ? 40 : 3000));
        switch (rng() % 4) {
        case 0: {
            const unsigned alphabet = 1 + rng() % (rng() % 2 ? 4 : 256);
            for (size_t k = 0; k < len; ++k) s.push_back(static_cast<uint8_t>(rng() % alphabet));
            break;
        }
        case 1: s.insert(s.end(), len, static_cast<uint8_t>(rng())); break;
        default: {
            if (s.empty()) break;
            const size_t reach = rng() % 2 ? 4095 : s.size();
            const size_t from = s.size() - 1 - rng() % std::min(reach, s.size());
            for (size_t k = 0; k < len; ++k) {
                const uint8_t v = s[from + k];  // the copy may overlap itself
                s.push_back(v);
            }
            if (rng() % 3 == 0) s[s.size() - 1 - rng() % len] ^= 1;
            break;
        }
        }
    }
    return s;
}

TEST(EncodeBackCopyCompact, RebuildsGeneratedInputsAndPictures) {
    std::mt19937 rng(15);
    for (int round = 0; round < 400; ++round) {
        const size_t n = round % 20 == 0 ? 60000 + rng() % 80000 : rng() % 5000;
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " bytes");
        PackAndCheck(Generated(rng, n));
        if (HasFailure()) return;
    }
    // Patterns that repeat for longer than a copy's count can say.
    for (size_t period : {2u, 3u, 7u}) {
        Bytes pattern(140000);
        for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i % period);
        SCOPED_TRACE("period " + std::to_string(period));
        PackAndCheck(pattern);
    }
    for (unsigned seed = 1; seed <= 4; ++seed) {
        for (Detail d : {Detail::gradient, Detail::noisyGradient, Detail::dithered,
                         Detail::smallRegions, Detail::photo, Detail::noise}) {
            SCOPED_TRACE(std::string(DetailName(d)) + " seed " + std::to_string(seed));
            PackAndCheck(DetailedPicture(d, seed));
        }
    }
}

TEST(EncodeBackCopyCompact, FitsDetailedPicturesThatTheRulesCannot) {
    for (Detail d : picture_fixtures::kFitting) {
        const Bytes picture = DetailedPicture(d);
        EXPECT_GT(EncodeBackCopy(picture).size(), cpsMaxPacked) << DetailName(d);
        EXPECT_LE(EncodeBackCopyCompact(picture).size(), cpsMaxPacked) << DetailName(d);
    }
    // Noise fits neither: copies find next to nothing in it.
    EXPECT_GT(EncodeBackCopyCompact(DetailedPicture(Detail::noise)).size(), cpsMaxPacked);
}

}  // namespace
}  // namespace formats
