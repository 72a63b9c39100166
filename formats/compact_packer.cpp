#include "formats/compact_packer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <initializer_list>
#include <memory>

// At each position the packer takes the command that gains most (covers the
// most input bytes for the fewest stream bytes), unless the next position
// offers more; a literal byte goes out otherwise. Matches come from a small
// hash table of recent positions, checked without going back to the input
// in most cases, so that a whole picture packs in about a millisecond.

namespace formats {
namespace {

constexpr size_t kShortestCopy = 3;
constexpr size_t kRelativeLongest = 10;
constexpr size_t kRelativeReach = 4095;
constexpr size_t kShortLongest = 64;
constexpr size_t kWordLongest = 0xFFFF;     // fills and long copies
constexpr size_t kAbsoluteReach = 0x10000;  // absolute copies start below this
constexpr size_t kLiteralLongest = 63;
// Commands this long are taken without looking at the next position.
constexpr size_t kTakeAtOnce = 32;

enum class Kind : uint8_t { fill, relative, absolute };

// A fill or copy. from is the distance of a relative copy or the position
// of an absolute one.
struct Command {
    Kind kind = Kind::fill;
    size_t length = 0;
    size_t from = 0;
};

size_t CopyCost(size_t length) { return length <= kShortLongest ? 3 : 5; }

// The input bytes a command covers less the stream bytes it takes.
int Gain(const Command& c) {
    const size_t cost = c.kind == Kind::fill       ? 4
                        : c.kind == Kind::relative ? 2
                                                   : CopyCost(c.length);
    return static_cast<int>(c.length) - static_cast<int>(cost);
}

// Eight input bytes, the first in the low byte on every processor.
uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
    return v;
}

// The number of leading bytes two loaded words have in common, 0 to 8.
// Bit 63 keeps the count in range without a branch on equal words.
size_t AgreedBytes(uint64_t x, uint64_t y) {
    const uint64_t d = x ^ y;
    return static_cast<size_t>(std::countr_zero(d | uint64_t{1} << 63)) / 8 + (d == 0);
}

size_t CommonLength(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t k = 0;
    for (; k + 8 <= limit; k += 8) {
        const uint64_t x = Load8(a + k), y = Load8(b + k);
        if (x != y) return k + AgreedBytes(x, y);
    }
    while (k < limit && a[k] == b[k]) ++k;
    return k;
}

struct Match {
    size_t length = 0;
    size_t from = 0;
};

// Remembers the last kWays positions of each hash of three bytes, each with
// the eight bytes found there, so that most candidates are measured without
// going back to the input. Slots not written yet hold position 0, a
// candidate as good as any other.
class MatchFinder {
public:
    MatchFinder(const uint8_t* s, size_t n)
        : s_(s),
          n_(n),
          hashBits_(HashBits(n)),
          buckets_(size_t{1} << hashBits_, Unused(s, n)),
          next_(buckets_.size()) {}

    // The longest match for p (the newest of equal ones), or length 0.
    // Positions must be given in order, each once, to find or skip.
    Match find(size_t p) {
        if (p + kShortestCopy > n_) return {};
        const uint32_t h = hash(p);
        Match m;
        if (p > 0) m = p + 8 <= n_ ? longest(p, buckets_[h]) : longestNearEnd(p, buckets_[h]);
        link(p, h);
        return m.length >= kShortestCopy ? m : Match{};
    }

    void skip(size_t p) {
        if (p + kShortestCopy <= n_) link(p, hash(p));
    }

private:
    static constexpr size_t kWays = 4;

    // At least a bucket for every input byte, 8,192 at most: more costs
    // more time in cache misses than it gains in matches.
    static unsigned HashBits(size_t n) {
        return static_cast<unsigned>(std::clamp<size_t>(std::bit_width(n), 8, 13));
    }

    struct alignas(64) Bucket {
        std::array<uint64_t, kWays> bytes{};
        std::array<size_t, kWays> at{};
    };

    // Every slot of a bucket not used yet: position 0 with its bytes.
    static Bucket Unused(const uint8_t* s, size_t n) {
        Bucket b;
        b.bytes.fill(n >= 8 ? Load8(s) : 0);
        return b;
    }

    uint32_t hash(size_t p) const {
        const uint32_t v = s_[p] | s_[p + 1] << 8 | s_[p + 2] << 16;
        return (v * 2654435761u) >> (32 - hashBits_);
    }

    void link(size_t p, uint32_t h) {
        Bucket& b = buckets_[h];
        const size_t k = next_[h]++ % kWays;
        b.at[k] = p;
        b.bytes[k] = p + 8 <= n_ ? Load8(s_ + p) : 0;  // the end is measured from the input
    }

    // Length and position (below 2^60) go together in one key, so that
    // picking the longest needs no branch: whether a candidate wins is as
    // good as random. Ties go to the newest.
    Match longest(size_t p, const Bucket& b) const {
        const uint64_t here = Load8(s_ + p);
        uint64_t key = 0;
        for (size_t k = 0; k < kWays; ++k)
            key = std::max(key, uint64_t{AgreedBytes(b.bytes[k], here)} << 60 | b.at[k]);
        Match best{key >> 60, key & ((uint64_t{1} << 60) - 1)};
        if (best.length < 8) return best;
        // Those that agree in all eight bytes are measured on.
        const size_t limit = std::min(n_ - p, kWordLongest);
        for (size_t k = 0; k < kWays; ++k) {
            if (b.bytes[k] != here) continue;
            const size_t length = 8 + CommonLength(s_ + b.at[k] + 8, s_ + p + 8, limit - 8);
            if (length > best.length || (length == best.length && b.at[k] > best.from))
                best = {length, b.at[k]};
        }
        return best;
    }

    Match longestNearEnd(size_t p, const Bucket& b) const {
        Match best;
        for (const size_t c : b.at) {
            const size_t length = CommonLength(s_ + c, s_ + p, n_ - p);
            if (length > best.length) best = {length, c};
        }
        return best;
    }

    const uint8_t* s_;
    size_t n_;
    unsigned hashBits_;
    std::vector<Bucket> buckets_;
    std::vector<uint8_t> next_;  // the slot each bucket fills next
};

// Writes commands, never past room.
class StreamWriter {
public:
    StreamWriter(const uint8_t* s, uint8_t* o, size_t room) : s_(s), o_(o), room_(room) {}

    // Literal bytes from..to, in commands of up to 63.
    void literals(size_t from, size_t to) {
        while (from < to) {
            const size_t k = std::min(to - from, kLiteralLongest);
            if (!fits(1 + k)) return;
            o_[op_++] = static_cast<uint8_t>(0x80 + k);
            std::memcpy(o_ + op_, s_ + from, k);
            op_ += k;
            from += k;
        }
    }

    // A fill or copy that starts at input position at.
    void put(const Command& cmd, size_t at) {
        const size_t n = cmd.length;
        switch (cmd.kind) {
        case Kind::fill: bytes({0xFE, low(n), high(n), s_[at]}); break;
        case Kind::relative:
            bytes({static_cast<uint8_t>((n - kShortestCopy) << 4 | cmd.from >> 8), low(cmd.from)});
            break;
        case Kind::absolute:
            if (n <= kShortLongest)
                bytes({static_cast<uint8_t>(0xC0 + n - kShortestCopy), low(cmd.from),
                       high(cmd.from)});
            else bytes({0xFF, low(n), high(n), low(cmd.from), high(cmd.from)});
            break;
        }
    }

    // The end command; the packed length, or 0 when something did not fit.
    size_t finish() {
        bytes({0x80});
        return full_ ? 0 : op_;
    }

private:
    static uint8_t low(size_t v) { return static_cast<uint8_t>(v); }
    static uint8_t high(size_t v) { return static_cast<uint8_t>(v >> 8); }

    bool fits(size_t k) {
        if (room_ - op_ < k) full_ = true;
        return !full_;
    }

    void bytes(std::initializer_list<uint8_t> b) {
        if (!fits(b.size())) return;
        std::copy(b.begin(), b.end(), o_ + op_);
        op_ += b.size();
    }

    const uint8_t* s_;
    uint8_t* o_;
    size_t room_;
    size_t op_ = 0;
    bool full_ = false;
};

struct Choice {
    Command command;
    int gain = 0;  // 0: a literal byte
};

// Every command taken gains at least one byte, which pays for the literal
// command byte it may add by splitting a run of literals: the stream never
// exceeds literals alone.
class CompactPacker {
public:
    CompactPacker(std::span<const uint8_t> source, std::span<uint8_t> output)
        : s_(source.data()),
          n_(source.size()),
          finder_(s_, n_),
          writer_(s_, output.data(), output.size()) {}

    size_t pack() {
        size_t literalStart = 0;
        size_t p = 0;
        Choice here = bestAt(p);
        while (p < n_) {
            const bool now = here.command.length >= kTakeAtOnce;
            if (here.gain <= 0 || (!now && bestAt(p + 1).gain > here.gain)) {
                here = bestAt(++p);
                continue;
            }
            writer_.literals(literalStart, p);
            writer_.put(here.command, p);
            p += here.command.length;
            literalStart = p;
            while (searched_ < p) finder_.skip(searched_++);
            here = bestAt(p);
        }
        writer_.literals(literalStart, n_);
        return writer_.finish();
    }

private:
    // What gains most from p on. Each position is searched once; p may have
    // been already, as the position after the last one decided.
    Choice bestAt(size_t p) {
        if (p >= n_) return {};
        if (p + 1 == searched_) return last_;
        searched_ = p + 1;
        const Match m = finder_.find(p);
        Choice best;
        auto consider = [&](const Command& c) {
            const int gain = Gain(c);
            if (gain > best.gain) best = {c, gain};
        };
        if (m.length != 0 && p - m.from <= kRelativeReach)
            consider({Kind::relative, std::min(m.length, kRelativeLongest), p - m.from});
        if (m.length != 0 && m.from < kAbsoluteReach) consider({Kind::absolute, m.length, m.from});
        if (p + 1 < n_ && s_[p] == s_[p + 1]) consider({Kind::fill, runFrom(p), 0});
        last_ = best;
        return best;
    }

    // Length of the run of equal bytes from p, at most a fill's count.
    size_t runFrom(size_t p) {
        if (p >= runEnd_) {
            runEnd_ = p + 1;
            while (runEnd_ < n_ && s_[runEnd_] == s_[p]) ++runEnd_;
        }
        return std::min(runEnd_ - p, kWordLongest);
    }

    const uint8_t* s_;
    size_t n_;
    MatchFinder finder_;
    StreamWriter writer_;
    size_t searched_ = 0;  // positions before this have been searched or skipped
    Choice last_;          // what the last search found
    size_t runEnd_ = 0;
};

}  // namespace

size_t EncodeBackCopyCompact(std::span<const uint8_t> source, std::span<uint8_t> output) {
    const size_t room = MaxBackCopyCompactPacked(source.size());
    if (output.size() < room) return 0;
    return CompactPacker(source, output.first(room)).pack();
}

// As EncodeBackCopy: only the bytes written are touched.
std::vector<uint8_t> EncodeBackCopyCompact(std::span<const uint8_t> source) {
    const size_t room = MaxBackCopyCompactPacked(source.size());
    const auto packed = std::make_unique_for_overwrite<uint8_t[]>(room);
    const size_t n = EncodeBackCopyCompact(source, {packed.get(), room});
    return std::vector<uint8_t>(packed.get(), packed.get() + n);
}

}  // namespace formats
