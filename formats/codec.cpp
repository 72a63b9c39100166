#include "formats/codec.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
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

// Copies count bytes from an earlier position of the output, forwards, so an
// overlapping source repeats a pattern. Stops at size; false when cut short.
[[gnu::always_inline]] inline bool CopyBack(uint8_t* o, size_t& op, size_t from, size_t count,
                                            size_t size) {
    const size_t n = std::min(count, size - op);
    const size_t distance = op - from;
    if (distance >= n) {
        if (n <= 64) {
            CopyShort(o + op, o + from, n);
        } else {
            std::memcpy(o + op, o + from, n);
        }
    } else if (distance == 1) {
        if (n <= 64) {
            FillShort(o + op, o[from], n);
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

bool DecodeBackCopy(std::span<const uint8_t> source, std::span<uint8_t> output, size_t size) {
    if (output.size() < size) return false;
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
                CopyShort(o + op, s + sp, count);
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
            size_t count = s[sp] | (s[sp + 1] << 8);
            if (count == 0) count = 0x10000;
            const uint8_t value = s[sp + 2];
            sp += 3;
            const size_t n = std::min(count, size - op);
            if (n <= 64) {
                FillShort(o + op, value, n);
            } else {
                std::memset(o + op, value, n);
            }
            op += n;
            if (n != count) return false;
        } else if (c < 0x80) {
            if (sn - sp < 1) return false;
            const size_t distance = (size_t{c & 0x0Fu} << 8) | s[sp++];
            if (distance == 0 || distance > op) return false;
            if (!CopyBack(o, op, op - distance, (c >> 4) + 3u, size)) return false;
        } else if (c == 0x80) {
            return op == size;
        } else if (c < 0xFE) {
            if (sn - sp < 2) return false;
            const size_t from = s[sp] | (s[sp + 1] << 8);
            sp += 2;
            if (from >= op) return false;
            if (!CopyBack(o, op, from, (c & 0x3Fu) + 3u, size)) return false;
        } else {
            if (sn - sp < 4) return false;
            const size_t count = s[sp] | (s[sp + 1] << 8);
            const size_t from = s[sp + 2] | (s[sp + 3] << 8);
            sp += 4;
            if (count == 0) continue;
            if (from >= op) return false;
            if (!CopyBack(o, op, from, count, size)) return false;
        }
    }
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
            const size_t word = s[sp] | (s[sp + 1] << 8);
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

// First p in [from, to) with s[p] == s[p + 1], or to. The input holds n
// bytes, to < n and to - from <= 64.
inline size_t FirstEqualPair(const uint8_t* s, size_t from, size_t to, size_t n) {
    size_t p = from;
#if defined(__SSE2__)
    auto pairs16 = [&](size_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + 1));
        return _mm_cmpeq_epi8(a, b);
    };
    if (to - from > 48 && from + 65 <= n) {
        // Look at the first 16 positions, then test the other 48 at once:
        // long literals mostly have no pair at all.
        const unsigned first = static_cast<unsigned>(_mm_movemask_epi8(pairs16(from)));
        if (first != 0) return from + static_cast<size_t>(__builtin_ctz(first));
        const __m128i any =
            _mm_or_si128(pairs16(from + 16), _mm_or_si128(pairs16(from + 32), pairs16(from + 48)));
        if (_mm_movemask_epi8(any) == 0) return to;
        p = from + 16;
    }
    while (p < to && p + 17 <= n) {
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(pairs16(p)));
        if (to - p < 16) mask &= (1u << (to - p)) - 1;
        if (mask != 0) return p + static_cast<size_t>(__builtin_ctz(mask));
        p += 16;
    }
#endif
    (void)n;
    for (; p < to; ++p)
        if (s[p] == s[p + 1]) return p;
    return to;
}

// Number of bytes equal to s[from] from position from, up to end.
inline size_t RunLength(const uint8_t* s, size_t from, size_t end) {
    const uint8_t v = s[from];
    size_t p = from + 1;
#if defined(__SSE2__)
    const __m128i value = _mm_set1_epi8(static_cast<char>(v));
    auto same = [&](size_t at) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at)), value);
    };
    while (p + 64 <= end) {
        const __m128i all = _mm_and_si128(_mm_and_si128(same(p), same(p + 16)),
                                          _mm_and_si128(same(p + 32), same(p + 48)));
        if (_mm_movemask_epi8(all) != 0xFFFF) break;
        p += 64;
    }
    while (p + 16 <= end) {
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(same(p)));
        if (mask != 0xFFFF) return p + static_cast<size_t>(__builtin_ctz(~mask)) - from;
        p += 16;
    }
#endif
    while (p < end && s[p] == v) ++p;
    return p - from;
}

}  // namespace

size_t EncodeBackCopy(std::span<const uint8_t> source, std::span<uint8_t> output) {
    const size_t n = source.size();
    const size_t room = output.size();
    if (room < MaxBackCopyPacked(n)) return 0;
    const uint8_t* s = source.data();
    uint8_t* o = output.data();
    size_t b = 0;
    size_t op = 0;
    while (b < n) {
        if (b == n - 1) {
            o[op++] = 0x81;
            o[op++] = s[b++];
        } else if (s[b] == s[b + 1]) {
            const size_t run =
                b + 2 < n && s[b + 2] == s[b] ? RunLength(s, b, std::min(n, b + 0xFFFF)) : 2;
            o[op++] = 0xFE;
            o[op++] = static_cast<uint8_t>(run);
            o[op++] = static_cast<uint8_t>(run >> 8);
            o[op++] = s[b];
            b += run;
        } else {
            // A literal ends in front of the first byte equal to its
            // successor, after 63 bytes, or before the input's last byte.
            const size_t cap = std::min<size_t>(63, n - 1 - b);
            const size_t i = FirstEqualPair(s, b + 1, b + cap, n) - b;
            o[op++] = static_cast<uint8_t>(0x80 + i);
            if (b + 64 <= n && op + 64 <= room) {
                std::memcpy(o + op, s + b, 64);  // whole block: no branch on the length
            } else {
                CopyShort(o + op, s + b, i);
            }
            op += i;
            b += i;
        }
    }
    o[op++] = 0x80;
    return op;
}

std::vector<uint8_t> EncodeBackCopy(std::span<const uint8_t> source) {
    std::vector<uint8_t> out(MaxBackCopyPacked(source.size()));
    out.resize(EncodeBackCopy(source, out));
    return out;
}

namespace {

void PutWordCommand(std::vector<uint8_t>& out, size_t word) {
    out.push_back(0x80);
    out.push_back(static_cast<uint8_t>(word));
    out.push_back(static_cast<uint8_t>(word >> 8));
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
