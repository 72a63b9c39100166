#include "formats/codec.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <bit>

#include "formats/bytes.h"
#include "formats/tiers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#if defined(__GNUC__) && defined(__x86_64__)
// Wider compares and byte-masked moves, used by the tiers that have them.
#include <immintrin.h>
#define CODEC_WIDE 1
#define CODEC_MASKED 1
#endif
#endif

namespace formats {
namespace {

// Copies n <= 64 bytes between non-overlapping ranges with a few fixed-size
// moves that may overlap each other, never touching a byte past n.
[[gnu::always_inline]] inline void CopyShort(uint8_t* d, const uint8_t* s, size_t n) {
    if (n > 16) {
        std::memcpy(d, s, 16);
        if (n > 32) {
            std::memcpy(d + 16, s + 16, 16);
            std::memcpy(d + n - 32, s + n - 32, 16);
        }
        std::memcpy(d + n - 16, s + n - 16, 16);
    } else if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else {
        for (size_t k = 0; k < n; ++k) d[k] = s[k];
    }
}

[[gnu::always_inline]] inline void FillShort(uint8_t* d, uint8_t v, size_t n) {
    if (n >= 8) {
        const uint64_t w = 0x0101010101010101ull * v;
        for (size_t k = 0; k + 8 < n; k += 8) std::memcpy(d + k, &w, 8);
        std::memcpy(d + n - 8, &w, 8);
    } else if (n >= 2) {
        const uint16_t w = static_cast<uint16_t>(0x0101u * v);
        for (size_t k = 0; k + 2 < n; k += 2) std::memcpy(d + k, &w, 2);
        std::memcpy(d + n - 2, &w, 2);
    } else if (n == 1) {
        d[0] = v;
    }
}

#if defined(CODEC_MASKED)
#define CODEC_MASKED_TARGET __attribute__((target("avx512f,avx512bw,bmi2")))

// The same moves for n <= 64 in one masked load and store each: no branch
// on n, and no byte outside the n touched.
CODEC_MASKED_TARGET inline __mmask64 FirstBytes(size_t n) {
    return _cvtu64_mask64(_bzhi_u64(~0ull, static_cast<unsigned>(n)));
}

CODEC_MASKED_TARGET inline void CopyMasked(uint8_t* d, const uint8_t* s, size_t n) {
    const __mmask64 m = FirstBytes(n);
    _mm512_mask_storeu_epi8(d, m, _mm512_maskz_loadu_epi8(m, s));
}

CODEC_MASKED_TARGET inline void FillMasked(uint8_t* d, uint8_t v, size_t n) {
    _mm512_mask_storeu_epi8(d, FirstBytes(n), _mm512_set1_epi8(static_cast<char>(v)));
}
#endif

template <bool kMasked>
[[gnu::always_inline]] inline void CopyUpTo64(uint8_t* d, const uint8_t* s, size_t n) {
#if defined(CODEC_MASKED)
    if constexpr (kMasked) {
        CopyMasked(d, s, n);
        return;
    }
#endif
    CopyShort(d, s, n);
}

template <bool kMasked>
[[gnu::always_inline]] inline void FillUpTo64(uint8_t* d, uint8_t v, size_t n) {
#if defined(CODEC_MASKED)
    if constexpr (kMasked) {
        FillMasked(d, v, n);
        return;
    }
#endif
    FillShort(d, v, n);
}

// Copies count bytes from an earlier position of the output, forwards, so an
// overlapping source repeats a pattern. Stops at size; false when cut short.
template <bool kMasked>
[[gnu::always_inline]] inline bool CopyBack(uint8_t* o, size_t& op, size_t from, size_t count,
                                            size_t size) {
    const size_t n = std::min(count, size - op);
    const size_t distance = op - from;
    if (distance >= n) {
        if (n <= 64) {
            CopyUpTo64<kMasked>(o + op, o + from, n);
        } else {
            std::memcpy(o + op, o + from, n);
        }
    } else if (distance == 1) {
        if (n <= 64) {
            FillUpTo64<kMasked>(o + op, o[from], n);
        } else {
            std::memset(o + op, o[from], n);
        }
    } else {
        // The output repeats with period distance: once 32 bytes of it are
        // written, copy whole multiples of the period in non-overlapping
        // blocks.
        size_t k = 0;
        for (; k < n && op + k - from < 32; ++k) o[op + k] = o[from + k];
        const size_t period = (op + k - from) / distance * distance;
        while (k < n) {
            const size_t c = std::min(period, n - k);
            std::memcpy(o + op + k, o + op + k - period, c);
            k += c;
        }
    }
    op += n;
    return n == count;
}

}  // namespace

namespace {

template <bool kMasked>
[[gnu::always_inline]] inline bool Unpack(std::span<const uint8_t> source,
                                          std::span<uint8_t> output, size_t size) {
    const uint8_t* s = source.data();
    const size_t sn = source.size();
    uint8_t* o = output.data();
    size_t sp = 0;
    size_t op = 0;
    for (;;) {
        if (sp >= sn) return false;
        const uint8_t c = s[sp++];
        if (c > 0x80 && c < 0xC0) {  // literal: the commonest command
            const size_t count = c & 0x3Fu;
            if (count <= sn - sp && count <= size - op) [[likely]] {
                CopyUpTo64<kMasked>(o + op, s + sp, count);
                op += count;
                sp += count;
                continue;
            }
            const size_t n = std::min({count, sn - sp, size - op});
            CopyShort(o + op, s + sp, n);
            op += n;
            sp += n;
            if (n != count) return false;
        } else if (c == 0xFE) {
            if (sn - sp < 3) return false;
            size_t count = ReadU16(source, sp);
            if (count == 0) count = 0x10000;
            const uint8_t value = s[sp + 2];
            sp += 3;
            const size_t n = std::min(count, size - op);
            if (n <= 64) {
                FillUpTo64<kMasked>(o + op, value, n);
            } else {
                std::memset(o + op, value, n);
            }
            op += n;
            if (n != count) return false;
        } else if (c < 0x80) {
            if (sn - sp < 1) return false;
            const size_t distance = (size_t{c & 0x0Fu} << 8) | s[sp++];
            if (distance == 0 || distance > op) return false;
            if (!CopyBack<kMasked>(o, op, op - distance, (c >> 4) + 3u, size)) return false;
        } else if (c == 0x80) {
            return op == size;
        } else if (c < 0xFE) {
            if (sn - sp < 2) return false;
            const size_t from = ReadU16(source, sp);
            sp += 2;
            if (from >= op) return false;
            if (!CopyBack<kMasked>(o, op, from, (c & 0x3Fu) + 3u, size)) return false;
        } else {
            if (sn - sp < 4) return false;
            const size_t count = ReadU16(source, sp);
            const size_t from = ReadU16(source, sp + 2);
            sp += 4;
            if (count == 0) continue;
            if (from >= op) return false;
            if (!CopyBack<kMasked>(o, op, from, count, size)) return false;
        }
    }
}

#if defined(CODEC_MASKED)
__attribute__((target("avx512f,avx512bw,bmi2"), flatten)) bool UnpackMasked(
    std::span<const uint8_t> source, std::span<uint8_t> output, size_t size) {
    return Unpack<true>(source, output, size);
}
#endif

}  // namespace

bool DecodeBackCopy(std::span<const uint8_t> source, std::span<uint8_t> output, size_t size) {
    if (output.size() < size) return false;
#if defined(CODEC_MASKED)
    if (SelectedCodecTier() >= CodecTier::avx512) return UnpackMasked(source, output, size);
#endif
    return Unpack<false>(source, output, size);
}

namespace {

inline bool XorBytes(uint8_t* t, size_t& tp, size_t size, const uint8_t* s, size_t& sp, size_t sn,
                     size_t count) {
    const size_t n = std::min({count, size - tp, sn - sp});
    for (size_t k = 0; k < n; ++k) t[tp + k] ^= s[sp + k];
    tp += n;
    sp += n;
    return n == count;
}

inline bool XorFill(uint8_t* t, size_t& tp, size_t size, uint8_t value, size_t count) {
    const size_t n = std::min(count, size - tp);
    for (size_t k = 0; k < n; ++k) t[tp + k] ^= value;
    tp += n;
    return n == count;
}

inline bool Skip(size_t& tp, size_t size, size_t count) {
    if (count > size - tp) return false;
    tp += count;
    return true;
}

}  // namespace

bool ApplyXorDelta(std::span<const uint8_t> delta, std::span<uint8_t> target, size_t size) {
    if (target.size() < size) return false;
    const uint8_t* s = delta.data();
    const size_t sn = delta.size();
    uint8_t* t = target.data();
    size_t sp = 0;
    size_t tp = 0;
    for (;;) {
        if (sp >= sn) return false;
        const uint8_t c = s[sp++];
        if (c == 0x00) {
            if (sn - sp < 2) return false;
            const size_t count = s[sp];
            const uint8_t value = s[sp + 1];
            sp += 2;
            if (!XorFill(t, tp, size, value, count)) return false;
        } else if (c < 0x80) {
            if (!XorBytes(t, tp, size, s, sp, sn, c)) return false;
        } else if (c == 0x80) {
            if (sn - sp < 2) return false;
            const size_t word = ReadU16(delta, sp);
            sp += 2;
            if (word == 0) return tp == size;
            const size_t count = word & 0x3FFF;
            if ((word & 0x8000) == 0) {
                if (!Skip(tp, size, word)) return false;
            } else if ((word & 0x4000) == 0) {
                if (!XorBytes(t, tp, size, s, sp, sn, count)) return false;
            } else {
                if (sn - sp < 1) return false;
                if (!XorFill(t, tp, size, s[sp++], count)) return false;
            }
        } else {
            if (!Skip(tp, size, c & 0x7Fu)) return false;
        }
    }
}

namespace {

// Bit k of the result is set when s[p + k] equals s[p + k + 1], for the 64
// positions from p on; needs p + 65 <= n.
[[gnu::always_inline]] inline uint64_t EqualPairBlock(const uint8_t* s, size_t p) {
#if defined(__SSE2__)
    auto pairs16 = [&](size_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 1));
        return static_cast<uint64_t>(
            static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))));
    };
    return pairs16(p) | pairs16(p + 16) << 16 | pairs16(p + 32) << 32 | pairs16(p + 48) << 48;
#else
    uint64_t bits = 0;
    for (size_t k = 0; k < 64; ++k) bits |= static_cast<uint64_t>(s[p + k] == s[p + k + 1]) << k;
    return bits;
#endif
}

#if defined(CODEC_WIDE)
__attribute__((target("avx2"))) inline uint64_t EqualPairBlockWide(const uint8_t* s, size_t p) {
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p + 1));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p + 32));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + p + 33));
    const uint64_t lo = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a0, b0)));
    const uint64_t hi = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a1, b1)));
    return lo | hi << 32;
}
#endif

// The same near the end of the input: positions without a successor count
// as unequal.
inline uint64_t EqualPairTail(const uint8_t* s, size_t p, size_t n) {
    uint64_t bits = 0;
    for (size_t k = 0; k < 64 && p + k + 1 < n; ++k)
        bits |= static_cast<uint64_t>(s[p + k] == s[p + k + 1]) << k;
    return bits;
}

[[gnu::always_inline]] inline size_t BitCount(uint64_t v) {
#if defined(__POPCNT__)
    return static_cast<size_t>(__builtin_popcountll(v));
#else
    v -= v >> 1 & 0x5555555555555555ull;
    v = (v & 0x3333333333333333ull) + (v >> 2 & 0x3333333333333333ull);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<size_t>((v * 0x0101010101010101ull) >> 56);
#endif
}

// Writes the packed commands. The input splits into runs (each byte equal
// to its successor, and the last byte of such a stretch), which become
// fills, and the bytes between runs, which become literals of up to 63.
class BackCopyPacker {
public:
    BackCopyPacker(const uint8_t* s, size_t n, uint8_t* o, size_t room)
        : s_(s), n_(n), o_(o), room_(room) {}

    // The bytes from pos_ up to the run starting at first, then the run of
    // bytes first to last.
    [[gnu::always_inline]] void putGapAndRun(size_t first, size_t last) {
        if (first != pos_) [[likely]]
            putLiterals(pos_, first);
        size_t r = last - first + 1;
        for (; r > 0xFFFF; r -= 0xFFFF) putFill(0xFFFF, s_[first]);
        if (r >= 2) [[likely]] {
            putFill(r, s_[first]);
            pos_ = last + 1;
        } else {
            pos_ = last;  // a lone byte left by splitting starts the next literal
        }
    }

    // The bytes after the last run; the input's last byte goes out on its own.
    size_t finish() {
        if (pos_ < n_) {
            putLiterals(pos_, n_ - 1);
            o_[op_++] = 0x81;
            o_[op_++] = s_[n_ - 1];
        }
        o_[op_++] = 0x80;
        return op_;
    }

private:
    [[gnu::always_inline]] void putLiterals(size_t from, size_t to) {
        for (; to - from > 63; from += 63) putLiteral(from, 63);
        if (to > from) putLiteral(from, to - from);
    }

    [[gnu::always_inline]] void putLiteral(size_t from, size_t count) {
        o_[op_] = static_cast<uint8_t>(0x80 + count);
        if (from + 64 <= n_ && op_ + 65 <= room_) [[likely]] {
            std::memcpy(o_ + op_ + 1, s_ + from, 64);  // whole block: no branch on the length
        } else {
            CopyShort(o_ + op_ + 1, s_ + from, count);
        }
        op_ += count + 1;
    }

    // Every command fits: the output holds 2n + 1 bytes and no command takes
    // more than twice the input it packs (the end command aside).
    [[gnu::always_inline]] void putFill(size_t count, uint8_t value) {
        if constexpr (std::endian::native == std::endian::little) {
            const uint32_t command =
                0xFEu | static_cast<uint32_t>(count) << 8 | uint32_t{value} << 24;
            std::memcpy(o_ + op_, &command, 4);  // the four bytes below in one store
        } else {
            o_[op_] = 0xFE;
            o_[op_ + 1] = static_cast<uint8_t>(count);
            o_[op_ + 2] = static_cast<uint8_t>(count >> 8);
            o_[op_ + 3] = value;
        }
        op_ += 4;
    }

    const uint8_t* s_;
    size_t n_;
    uint8_t* o_;
    size_t room_;
    size_t op_ = 0;
    size_t pos_ = 0;  // first byte not yet packed
};

// Positions handled per round: their edges fit a table on the stack.
constexpr size_t kEdgeWindow = 2048;

// Edges of the equal-pair bits, in order: where a run starts (its first
// byte) and where it stops (its last byte). Finding them for a window first
// leaves the packing loop with no search and no data-dependent branches.
template <bool kWide>
[[gnu::always_inline]] inline size_t PackBackCopy(const uint8_t* s, size_t n, uint8_t* o,
                                                  size_t room) {
    BackCopyPacker packer(s, n, o, room);
    size_t edges[kEdgeWindow + 72];
    bool open = false;  // a run started in an earlier window goes on
    size_t openStart = 0;
    uint64_t previous = 0;  // equal-pair bit of the position before the block
    for (size_t base = 0; base < n; base += kEdgeWindow) {
        size_t k = 0;
        if (open) edges[k++] = openStart;
        const size_t end = std::min(n, base + kEdgeWindow);
        for (size_t p = base; p < end; p += 64) {
            uint64_t bits;
            if (p + 65 <= n) [[likely]] {
#if defined(CODEC_WIDE)
                if constexpr (kWide) bits = EqualPairBlockWide(s, p);
                else
#endif
                    bits = EqualPairBlock(s, p);
            } else {
                bits = EqualPairTail(s, p, n);
            }
            uint64_t edge = bits ^ (bits << 1 | previous);
            previous = bits >> 63;
            if (edge == 0) continue;
            size_t count;
            if constexpr (kWide) count = static_cast<size_t>(__builtin_popcountll(edge));
            else count = BitCount(edge);
            size_t* e = edges + k;
            k += count;
            // Four at a time without a branch per edge; a spent mask gives
            // position 63 to slots past the count, which are never read.
            do {
                for (int i = 0; i < 4; ++i) {
                    e[i] = p + static_cast<size_t>(__builtin_ctzll(edge | 1ull << 63));
                    edge &= edge - 1;
                }
                e += 4;
            } while (edge != 0);
        }
        size_t i = 0;
        for (; i + 1 < k; i += 2) packer.putGapAndRun(edges[i], edges[i + 1]);
        open = i < k;
        if (open) openStart = edges[i];
    }
    return packer.finish();
}

#if defined(CODEC_WIDE)
__attribute__((target("avx2,popcnt,bmi"))) size_t PackBackCopyWide(const uint8_t* s, size_t n,
                                                                   uint8_t* o, size_t room) {
    return PackBackCopy<true>(s, n, o, room);
}
#endif

}  // namespace

size_t EncodeBackCopy(std::span<const uint8_t> source, std::span<uint8_t> output) {
    const size_t n = source.size();
    if (output.size() < MaxBackCopyPacked(n)) return 0;
#if defined(CODEC_WIDE)
    if (SelectedCodecTier() >= CodecTier::avx2)
        return PackBackCopyWide(source.data(), n, output.data(), output.size());
#endif
    return PackBackCopy<false>(source.data(), n, output.data(), output.size());
}

// Packed into room for the worst case that is never cleared first, so that
// only the bytes written are touched, then copied out at their size.
std::vector<uint8_t> EncodeBackCopy(std::span<const uint8_t> source) {
    const size_t room = MaxBackCopyPacked(source.size());
    const auto packed = std::make_unique_for_overwrite<uint8_t[]>(room);
    const size_t n = EncodeBackCopy(source, {packed.get(), room});
    return std::vector<uint8_t>(packed.get(), packed.get() + n);
}

namespace {

void PutWordCommand(std::vector<uint8_t>& out, size_t word) {
    out.push_back(0x80);
    PutU16(out, static_cast<uint16_t>(word));
}

void PutSkip(std::vector<uint8_t>& out, size_t count) {
    while (count > 0) {
        if (count <= 0x7F) {
            out.push_back(static_cast<uint8_t>(0x80 | count));
            return;
        }
        const size_t step = std::min<size_t>(count, 0x7FFF);
        PutWordCommand(out, step);
        count -= step;
    }
}

}  // namespace

std::vector<uint8_t> EncodeXorDelta(std::span<const uint8_t> from, std::span<const uint8_t> to) {
    std::vector<uint8_t> out;
    const size_t n = std::min(from.size(), to.size());
    auto x = [&](size_t p) { return static_cast<uint8_t>(from[p] ^ to[p]); };
    size_t p = 0;
    size_t skip = 0;
    while (p < n) {
        if (x(p) == 0) {
            ++skip;
            ++p;
            continue;
        }
        PutSkip(out, skip);
        skip = 0;
        // A run of one XOR value of 4 or more goes out as a fill.
        size_t run = 1;
        while (p + run < n && x(p + run) == x(p) && run < 0x3FFF) ++run;
        if (run >= 4) {
            if (run <= 0xFF) {
                out.push_back(0x00);
                out.push_back(static_cast<uint8_t>(run));
            } else {
                PutWordCommand(out, 0xC000 | run);
            }
            out.push_back(x(p));
            p += run;
            continue;
        }
        // Literal XOR bytes up to the next zero pair or run of four.
        size_t end = p;
        while (end < n && end - p < 0x3FFF) {
            if (x(end) == 0 && (end + 1 >= n || x(end + 1) == 0)) break;
            if (end + 3 < n && x(end) == x(end + 1) && x(end) == x(end + 2) && x(end) == x(end + 3))
                break;
            ++end;
        }
        const size_t count = end - p;
        if (count <= 0x7F) {
            out.push_back(static_cast<uint8_t>(count));
        } else {
            PutWordCommand(out, 0x8000 | count);
        }
        for (size_t k = p; k < end; ++k) out.push_back(x(k));
        p = end;
    }
    PutSkip(out, skip);
    PutWordCommand(out, 0);
    return out;
}

}  // namespace formats
