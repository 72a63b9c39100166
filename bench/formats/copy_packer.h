// A greedy packer that also uses the copy commands, as the game's own files
// do, so the decoder is measured on copy-heavy streams as well.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

// Walks the input once, looking for an earlier match at each position through a table of the last
// place each three-byte hash was seen. Bytes without a worthwhile match stay pending from
// literalStart and are flushed just before the next copy, or at the end.
inline std::vector<uint8_t> PackWithCopies(const std::vector<uint8_t>& s) {
    std::vector<uint8_t> out;
    std::vector<int> last(1 << 16, -1);
    const size_t n = s.size();
    size_t literalStart = 0;
    auto flush = [&](size_t end) {
        while (literalStart < end) {
            // A literal command holds at most 63 bytes, keeping it below 0xC0 where the copies
            // start: 100 pending bytes become 0xBF with 63 and 0xA5 with 37.
            const size_t k = std::min<size_t>(63, end - literalStart);
            out.push_back(static_cast<uint8_t>(0x80 + k));
            out.insert(out.end(), s.begin() + static_cast<long>(literalStart),
                       s.begin() + static_cast<long>(literalStart + k));
            literalStart += k;
        }
    };
    size_t p = 0;
    while (p < n) {
        size_t bestLen = 0, bestFrom = 0;
        if (p + 3 <= n) {
            const unsigned h = (s[p] * 251u + s[p + 1] * 17u + s[p + 2]) & 0xFFFF;
            const int cand = last[h];
            last[h] = static_cast<int>(p);
            // Different triples can share a hash, so the candidate's bytes are compared before it
            // counts.
            if (cand >= 0) {
                size_t len = 0;
                while (p + len < n && len < 0xFFFF && s[cand + len] == s[p + len]) ++len;
                if (len >= 3) {
                    bestLen = len;
                    bestFrom = static_cast<size_t>(cand);
                }
            }
        }
        // The source overlaps the output, so one byte can feed a long run.
        if (p > 0 && s[p] == s[p - 1]) {  // a repeat of the last byte
            size_t len = 0;
            while (p + len < n && len < 0xFFFF && s[p + len] == s[p - 1]) ++len;
            if (len > bestLen) {
                bestLen = len;
                bestFrom = p - 1;
            }
        }
        // Take a copy only where it saves bytes over a literal.
        const size_t distance = p - bestFrom;
        const size_t cost = distance <= 4095 && bestLen <= 10 ? 2 : bestLen <= 64 ? 3 : 5;
        // Three near bytes cost 2 and stay literal; four are taken.
        if (bestLen < 3 || bestLen <= cost + 1) {
            ++p;
            continue;
        }
        flush(p);
        if (distance <= 4095 && bestLen <= 10) {
            // Four bytes from 300 back give 0x11 0x2C.
            out.push_back(static_cast<uint8_t>((bestLen - 3) << 4 | distance >> 8));
            out.push_back(static_cast<uint8_t>(distance));
        } else if (bestFrom < 65536 && bestLen <= 64) {
            out.insert(out.end(),
                       {static_cast<uint8_t>(0xC0 + bestLen - 3), static_cast<uint8_t>(bestFrom),
                        static_cast<uint8_t>(bestFrom >> 8)});
        } else {
            out.insert(out.end(),
                       {0xFF, static_cast<uint8_t>(bestLen), static_cast<uint8_t>(bestLen >> 8),
                        static_cast<uint8_t>(bestFrom), static_cast<uint8_t>(bestFrom >> 8)});
        }
        p += bestLen;
        literalStart = p;
    }
    flush(n);
    // A literal command of length zero ends the stream.
    out.push_back(0x80);
    return out;
}

}  // namespace bench
