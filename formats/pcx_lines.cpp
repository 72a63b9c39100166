#include "formats/pcx_lines.h"

#include <algorithm>
#include <cstring>

#include "formats/tiers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Byte shuffles, used by the tiers that have them.
#include <tmmintrin.h>
#define PCX_SHUFFLES 1
// 64-byte compress and expand, used by the tiers that have them.
#include <immintrin.h>
#define PCX_WIDE 1
#endif
#endif

namespace formats {
namespace {

constexpr uint8_t kRunFlag = 0xC0;

// Bytes that are not part of a run, in the order given: values of 192 and
// above need the one-count prefix so that a decoder does not take them for
// a count. Branch-free, since noisy pictures mix both kinds at random.
inline size_t putSingles(const uint8_t* in, size_t count, uint8_t* out) {
    size_t o = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t b = in[i];
        out[o] = 0xC1;
        o += b >= kRunFlag ? 1 : 0;
        out[o++] = b;
    }
    return o;
}

// Number of bytes from j on equal to line[j], at most limit.
inline size_t runLength(const uint8_t* line, size_t j, size_t width, size_t limit) {
    const size_t end = j + limit < width ? j + limit : width;
    const uint8_t v = line[j];
    size_t p = j + 1;
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi8(char(v));
    while (p + 16 <= end) {
        unsigned same = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + p)), value)));
        if (same != 0xFFFF) return p + size_t(__builtin_ctz(~same)) - j;
        p += 16;
    }
    if (p < end && end >= j + 16) {
        // The last sixteen bytes before end, overlapping the ones already
        // known to match.
        const size_t from = end - 16;
        unsigned same = unsigned(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + from)), value)));
        return same == 0xFFFF ? end - j : from + size_t(__builtin_ctz(~same)) - j;
    }
#endif
    while (p < end && line[p] == v) ++p;
    return p - j;
}

#if defined(PCX_SHUFFLES)
// Shuffle tables over eight bytes. Expanding: byte i moves right by the
// number of high bytes before it, and each high byte gets a 0xC1 in front.
// Compacting: the bytes whose bit is set move to the front.
struct ShuffleTables {
    alignas(16) uint8_t expand[256][16];
    alignas(16) uint8_t prefix[256][16];
    uint8_t expandedLength[256];
    alignas(16) uint8_t compact[256][16];
    uint8_t kept[256];
};

constexpr ShuffleTables makeShuffleTables() {
    ShuffleTables t{};
    for (unsigned m = 0; m < 256; ++m) {
        unsigned o = 0;
        for (unsigned k = 0; k < 16; ++k) t.expand[m][k] = 0x80;
        for (unsigned i = 0; i < 8; ++i) {
            if (m >> i & 1) t.prefix[m][o++] = 0xC1;
            t.expand[m][o++] = uint8_t(i);
        }
        t.expandedLength[m] = uint8_t(o);
        unsigned c = 0;
        for (unsigned k = 0; k < 16; ++k) t.compact[m][k] = 0x80;
        for (unsigned i = 0; i < 8; ++i)
            if (m >> i & 1) t.compact[m][c++] = uint8_t(i);
        t.kept[m] = uint8_t(c);
    }
    return t;
}

constexpr ShuffleTables kShuffle = makeShuffleTables();

inline __m128i tableRow(const uint8_t (&row)[16]) {
    return _mm_load_si128(reinterpret_cast<const __m128i*>(row));
}

// Sixteen single bytes, some high, to at most 32 output bytes; writes 32.
__attribute__((target("ssse3"))) inline size_t expandSingles(__m128i a, unsigned high,
                                                             uint8_t* out) {
    const unsigned m0 = high & 0xFF, m1 = high >> 8;
    const __m128i lo = _mm_or_si128(_mm_shuffle_epi8(a, tableRow(kShuffle.expand[m0])),
                                    tableRow(kShuffle.prefix[m0]));
    const __m128i hi =
        _mm_or_si128(_mm_shuffle_epi8(_mm_srli_si128(a, 8), tableRow(kShuffle.expand[m1])),
                     tableRow(kShuffle.prefix[m1]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
    const size_t o = kShuffle.expandedLength[m0];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), hi);
    return o + kShuffle.expandedLength[m1];
}

// The bytes of v whose bit in keep is set, in order; writes 16.
__attribute__((target("ssse3"))) inline size_t compactKept(__m128i v, unsigned keep, uint8_t* out) {
    const unsigned k0 = keep & 0xFF, k1 = keep >> 8 & 0xFF;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                     _mm_shuffle_epi8(v, tableRow(kShuffle.compact[k0])));
    const size_t o = kShuffle.kept[k0];
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o),
                     _mm_shuffle_epi8(_mm_srli_si128(v, 8), tableRow(kShuffle.compact[k1])));
    return o + kShuffle.kept[k1];
}
#endif

// At every position both encoders make the same choice: a run when the byte
// equals its successor, else a single byte. They differ only in how long a
// run they take: A up to 63 bytes; B counts the equal neighbours (at most
// 63) and so leaves the run's last byte to stand on its own.
template <bool kLeaveLast>
inline size_t putRun(const uint8_t* line, size_t& j, size_t width, uint8_t* out) {
    const size_t n = kLeaveLast ? runLength(line, j, width, 64) - 1 : runLength(line, j, width, 63);
    out[0] = uint8_t(kRunFlag + n);
    out[1] = line[j];
    j += n;
    return 2;
}

// Which of sixteen bytes, starting at a step, are counts, given which are
// 192 or more: in each stretch of such bytes, counts and values alternate
// from the stretch's first byte on (a count's value may itself be high).
inline unsigned countBytes(unsigned high) {
    const unsigned starts = high & ~(high << 1);
    // Adding a stretch's start bit clears the whole stretch: this leaves the
    // stretches that start on an even position.
    const unsigned evenStretches = high & ~(high + (starts & 0x5555u));
    const unsigned oddStretches = high & ~evenStretches;
    return ((evenStretches & 0x5555u) | (oddStretches & 0xAAAAu)) & 0xFFFFu;
}

#if defined(PCX_WIDE)
#define PCX_WIDE_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512vbmi2,popcnt,bmi,bmi2")))

// countBytes over 64 bytes; a carry out of the top bit is dropped, which
// clears a stretch that runs to the block's end just the same.
inline uint64_t countBytes64(uint64_t high) {
    constexpr uint64_t even = 0x5555555555555555ull;
    const uint64_t starts = high & ~(high << 1);
    const uint64_t evenStretches = high & ~(high + (starts & even));
    const uint64_t oddStretches = high & ~evenStretches;
    return (evenStretches & even) | (oddStretches & ~even);
}

// One step over the next 64 source bytes: a run of other than one pixel at
// the front is stored as a fill; otherwise the plain pixels and runs of one
// up to the first longer run (or through the block) are the bytes less the
// counts. At the line's end only the pixels up to it are stored and the
// source stops after the last one. False, with nothing moved, when the
// source has fewer than 64 bytes left.
PCX_WIDE_TARGET inline bool decodeBlock64(const uint8_t* src, size_t& s, size_t srcSize,
                                          uint8_t* dst, size_t& d, size_t width) {
    if (s + 64 > srcSize) return false;
    const size_t room = width - d;
    const __mmask64 inLine = _bzhi_u64(~0ull, unsigned(room < 64 ? room : 64));
    const __m512i v = _mm512_loadu_si512(src + s);
    const uint64_t high = _mm512_cmpge_epu8_mask(v, _mm512_set1_epi8(char(kRunFlag)));
    const uint64_t ones = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8(char(0xC1)));
    const uint64_t counts = countBytes64(high);
    const uint64_t longer = counts & ~ones;
    if (longer & 1) {
        const size_t n = size_t(src[s] - kRunFlag);
        const __m512i fill = _mm512_set1_epi8(char(src[s + 1]));
        if (room >= 64) {
            _mm512_storeu_si512(dst + d, fill);
        } else {
            _mm512_mask_storeu_epi8(dst + d, inLine, fill);
        }
        s += 2;
        d += n < room ? n : room;
        return true;
    }
    // The source moves on by a branch (the empty statements keep the
    // compiler from turning it into arithmetic): the next block's load then
    // need not wait for this block's bytes.
    uint64_t keep = ~counts;
    size_t used = 64;
    if (longer) {
        __asm__ volatile("");
        used = size_t(_tzcnt_u64(longer));
        keep &= _bzhi_u64(~0ull, unsigned(used));
    } else if (counts >> 63) {
        // A count in the last byte waits, with its value, for the next block.
        __asm__ volatile("");
        keep &= ~(1ull << 63);
        used = 63;
    }
    const __m512i pixels = _mm512_maskz_compress_epi8(keep, v);
    const size_t produced = size_t(_mm_popcnt_u64(keep));
    if (room >= 64) {
        _mm512_storeu_si512(dst + d, pixels);
    } else {
        _mm512_mask_storeu_epi8(dst + d, inLine, pixels);
    }
    if (produced > room) {
        // The line ends inside the block: stop after its last pixel.
        s += size_t(_tzcnt_u64(_pdep_u64(1ull << (room - 1), keep))) + 1;
        d = width;
        return true;
    }
    s += used;
    d += produced;
    return true;
}

// Byte i of the low half at positions 2i and 2i + 1.
alignas(64) constexpr uint8_t kPairUp[64] = {
    0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 10,
    11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21,
    22, 22, 23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 29, 29, 30, 30, 31, 31};

// The first count (1 to 32) of the bytes in a as single bytes: each
// high one gets its 0xC1 in front. Writes 64 bytes at out and returns the
// number of them that count.
PCX_WIDE_TARGET inline size_t putSingles32(__m512i a, size_t count, uint8_t* out) {
    const uint64_t evenSlots = 0x5555555555555555ull;
    const uint64_t high = _mm512_mask_cmpge_epu8_mask(_bzhi_u64(~0ull, unsigned(count)), a,
                                                      _mm512_set1_epi8(char(kRunFlag)));
    const __m512i pairs = _mm512_maskz_permutexvar_epi8(~0ull, _mm512_load_si512(kPairUp), a);
    const __m512i prefixed = _mm512_mask_blend_epi8(evenSlots, pairs, _mm512_set1_epi8(char(0xC1)));
    const uint64_t keep =
        (_pdep_u64(high, evenSlots) | ~evenSlots) & _bzhi_u64(~0ull, unsigned(2 * count));
    _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(keep, prefixed));
    return count + size_t(_mm_popcnt_u64(high));
}

// putRun with one compare over the 64 bytes from j (those inside the line).
// A run of the longest length moves j on by a branch (the empty statement
// keeps the compiler from turning it into arithmetic), so that in long runs
// the next step need not wait for this one's compare.
template <bool kLeaveLast>
PCX_WIDE_TARGET inline size_t putRun64(const uint8_t* line, size_t& j, size_t width, uint8_t* out) {
    const size_t left = width - j;
    const __mmask64 inLine = _bzhi_u64(~0ull, unsigned(left < 64 ? left : 64));
    const uint8_t v = line[j];
    const uint64_t same = _mm512_mask_cmpeq_epi8_mask(
        inLine, _mm512_maskz_loadu_epi8(inLine, line + j), _mm512_set1_epi8(char(v)));
    const size_t length = size_t(_tzcnt_u64(~same));  // 1 to 64
    // A takes up to 63 bytes; B counts the equal neighbours.
    const size_t n = kLeaveLast ? length - 1 : (length < 63 ? length : 63);
    out[0] = uint8_t(kRunFlag + n);
    out[1] = v;
    if (kLeaveLast && length < 64) {
        // The byte B leaves is followed by another value (or the line's
        // end), so it stands on its own: write it now.
        out[2] = 0xC1;
        const size_t prefix = v >= kRunFlag ? 1 : 0;
        out[2 + prefix] = v;
        j += length;
        return 3 + prefix;
    }
    if (n == 63) {
        __asm__ volatile("");
        j += 63;
    } else {
        j += n;
    }
    return 2;
}

// Thirty-two positions at a time while their successors lie in the line;
// out has room, as o <= 2 * j.
template <bool kLeaveLast>
PCX_WIDE_TARGET inline void encodeBlocks32(const uint8_t* line, size_t& j, size_t width,
                                           uint8_t* out, size_t& o) {
    while (j + 33 <= width) {
        const __mmask64 low32 = 0xFFFFFFFFull;
        const __m512i a = _mm512_maskz_loadu_epi8(low32, line + j);
        const __m512i next = _mm512_maskz_loadu_epi8(low32, line + j + 1);
        const uint64_t equal = _mm512_mask_cmpeq_epi8_mask(low32, a, next);
        if (equal == 0) {
            o += putSingles32(a, 32, out + o);
            j += 32;
            continue;
        }
        const size_t plain = size_t(_tzcnt_u64(equal));
        if (plain > 0) {
            o += putSingles32(a, plain, out + o);
            j += plain;
        }
        o += putRun64<kLeaveLast>(line, j, width, out + o);
    }
}
#endif

template <bool kLeaveLast, bool kShuffles, bool kWide = false>
__attribute__((always_inline)) inline size_t encodeLine(std::span<const uint8_t> span,
                                                        uint8_t* out) {
    const uint8_t* line = span.data();
    const size_t width = span.size();
    size_t j = 0;
    size_t o = 0;
#if defined(PCX_WIDE)
    if constexpr (kWide) encodeBlocks32<kLeaveLast>(line, j, width, out, o);
#endif
#if defined(__SSE2__)
    // Sixteen positions at a time while their successors lie in the line.
    const __m128i high = _mm_set1_epi8(char(kRunFlag));
    while (j + 17 <= width) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + j));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + j + 1));
        const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, next)));
        if (equal == 0) {
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(a, high), a)) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), a);
                o += 16;
            } else {
#if defined(PCX_SHUFFLES)
                if constexpr (kShuffles) {
                    o += expandSingles(
                        a, unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(a, high), a))),
                        out + o);
                } else
#endif
                    o += putSingles(line + j, 16, out + o);
            }
            j += 16;
            continue;
        }
        const size_t plain = size_t(__builtin_ctz(equal));
        o += putSingles(line + j, plain, out + o);
        j += plain;
        o += putRun<kLeaveLast>(line, j, width, out + o);
    }
#endif
    while (j < width) {
        if (j + 1 < width && line[j + 1] == line[j]) {
            o += putRun<kLeaveLast>(line, j, width, out + o);
        } else {
            o += putSingles(line + j, 1, out + o);
            j += 1;
        }
    }
    return o;
}

template <bool kLeaveLast>
size_t encodeLinePortable(std::span<const uint8_t> line, uint8_t* out) {
    return encodeLine<kLeaveLast, false>(line, out);
}

#if defined(PCX_SHUFFLES)
template <bool kLeaveLast>
__attribute__((target("ssse3"))) size_t encodeLineShuffled(std::span<const uint8_t> line,
                                                           uint8_t* out) {
    return encodeLine<kLeaveLast, true>(line, out);
}
#endif

#if defined(PCX_WIDE)
template <bool kLeaveLast>
PCX_WIDE_TARGET __attribute__((flatten)) size_t encodeLineWide(std::span<const uint8_t> line,
                                                               uint8_t* out) {
    return encodeLine<kLeaveLast, true, true>(line, out);
}
#endif

template <bool kLeaveLast>
size_t encodeLineFastest(std::span<const uint8_t> line, uint8_t* out) {
    [[maybe_unused]] const CodecTier tier = SelectedCodecTier();
#if defined(PCX_WIDE)
    if (tier >= CodecTier::avx512) return encodeLineWide<kLeaveLast>(line, out);
#endif
#if defined(PCX_SHUFFLES)
    if (tier >= CodecTier::ssse3) return encodeLineShuffled<kLeaveLast>(line, out);
#endif
    return encodeLinePortable<kLeaveLast>(line, out);
}

template <bool kShuffles, bool kWide = false>
__attribute__((always_inline)) inline PcxLineResult decodeLine(std::span<const uint8_t> source,
                                                               std::span<uint8_t> line) {
    const uint8_t* src = source.data();
    const size_t srcSize = source.size();
    uint8_t* dst = line.data();
    const size_t width = line.size();
    size_t s = 0;
    size_t d = 0;
    // Bytes stored past the pixels a step produces are written over by the
    // steps after it (or left undefined when the source runs out).
    while (d < width && s < srcSize) {
#if defined(PCX_WIDE)
        if constexpr (kWide) {
            if (decodeBlock64(src, s, srcSize, dst, d, width)) continue;
        }
#endif
#if defined(__SSE2__)
        // Plain pixels go across sixteen at a time, up to the first count.
        if (d + 16 <= width && s + 16 <= srcSize) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + s));
            const unsigned high = unsigned(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(char(kRunFlag))), v)));
            if (high == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + d), v);
                s += 16;
                d += 16;
                continue;
            }
            // Noisy pictures are mostly plain pixels and runs of one: when
            // every count in the sixteen bytes is 0xC1 the block is its own
            // bytes less the counts. A count cut off at the block's end waits
            // for the next block.
            const unsigned ones =
                unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(char(0xC1)))));
            const unsigned counts = countBytes(high);
            if ((counts & ~ones) == 0) {
#if defined(PCX_SHUFFLES)
                if constexpr (kShuffles) {
                    // A branch, not arithmetic, moves the source on: the next
                    // block's load then need not wait for this block's bytes.
                    if ((counts & 0x8000) == 0) {
                        d += compactKept(v, ~counts & 0xFFFFu, dst + d);
                        s += 16;
                    } else {
                        d += compactKept(v, ~counts & 0x7FFFu, dst + d);
                        s += 15;
                    }
                    continue;
                }
#endif
                alignas(16) uint8_t bytes[16];
                _mm_store_si128(reinterpret_cast<__m128i*>(bytes), v);
                const unsigned keep = ~counts;
                for (size_t i = 0; i < 15; ++i) {
                    dst[d] = bytes[i];
                    d += keep >> i & 1;
                }
                const bool whole = (counts & 0x8000) == 0;
                dst[d] = bytes[15];
                d += whole ? 1 : 0;
                s += whole ? 16 : 15;
                continue;
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + d), v);
            const size_t plain = size_t(__builtin_ctz(high));
            s += plain;
            d += plain;
        }
#endif
        // Then a burst of steps without branching on the byte's kind: a
        // plain pixel is a run of one whose value is the byte itself.
        for (const size_t stop = s + 16 < srcSize ? s + 16 : srcSize; s < stop && d < width;) {
            const uint8_t b = src[s];
            const bool run = b >= kRunFlag;
            if (run && s + 1 >= srcSize) return {srcSize, d};  // a count without its value
            const uint8_t value = run ? src[s + 1] : b;
            size_t n = run ? size_t(b - kRunFlag) : 1;
            s += run ? 2 : 1;
            if (n > width - d) n = width - d;
            if (d + 8 <= width && n <= 8) {
                const uint64_t fill = uint64_t(value) * 0x0101010101010101ull;
                std::memcpy(dst + d, &fill, 8);
#if defined(__SSE2__)
            } else if (d + 64 <= width) {
                const __m128i fill = _mm_set1_epi8(char(value));
                for (size_t k = 0; k < 64; k += 16)
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + d + k), fill);
#endif
            } else {
                std::memset(dst + d, value, n);
            }
            d += n;
        }
    }
    return {s, d};
}

#if defined(PCX_SHUFFLES)
__attribute__((target("ssse3"))) PcxLineResult decodeLineShuffled(std::span<const uint8_t> source,
                                                                  std::span<uint8_t> line) {
    return decodeLine<true>(source, line);
}
#endif

#if defined(PCX_WIDE)
PCX_WIDE_TARGET __attribute__((flatten)) PcxLineResult decodeLineWide(
    std::span<const uint8_t> source, std::span<uint8_t> line) {
    return decodeLine<true, true>(source, line);
}
#endif

}  // namespace

size_t EncodePcxLineA(std::span<const uint8_t> line, uint8_t* out) {
    return encodeLineFastest<false>(line, out);
}

size_t EncodePcxLineB(std::span<const uint8_t> line, uint8_t* out) {
    return encodeLineFastest<true>(line, out);
}

size_t EncodePcxLine(PcxLineEncoder encoder, std::span<const uint8_t> line, uint8_t* out) {
    return encoder == PcxLineEncoder::variantA ? EncodePcxLineA(line, out)
                                               : EncodePcxLineB(line, out);
}

PcxLineResult DecodePcxLine(std::span<const uint8_t> source, std::span<uint8_t> line) {
    [[maybe_unused]] const CodecTier tier = SelectedCodecTier();
#if defined(PCX_WIDE)
    if (tier >= CodecTier::avx512) return decodeLineWide(source, line);
#endif
#if defined(PCX_SHUFFLES)
    if (tier >= CodecTier::ssse3) return decodeLineShuffled(source, line);
#endif
    return decodeLine<false>(source, line);
}

}  // namespace formats
