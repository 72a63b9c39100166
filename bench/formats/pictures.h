// 320x200 test pictures for the codec benchmarks: flat areas, dithered
// areas, noise, and a mix of the three as in a typical title picture.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

enum Kind { mixed, flat, dithered, noise };

inline const char* KindName(int kind) {
    static const char* const names[] = {"mixed", "flat", "dithered", "noise"};
    return names[kind];
}

inline std::vector<uint8_t> Picture(int kind, unsigned seed = 7) {
    constexpr int w = 320, h = 200;
    std::vector<uint8_t> p(w * h);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The mixed picture: sky bands on top, a dithered middle, noisy
            // ground at the bottom, with flat shapes over it.
            int k = kind == mixed ? (y < 70 ? flat : y < 130 ? dithered : noise) : kind;
            if (kind == mixed && (x - 160) * (x - 160) + (y - 120) * (y - 120) < 900) k = flat;
            uint8_t v = 0;
            switch (k) {
            case flat: v = static_cast<uint8_t>(32 + y / 12 + (x > 200 && y > 40 ? 40 : 0)); break;
            case dithered:
                v = static_cast<uint8_t>(((x + y) & 1) ? 100 + y / 20 : 110 + x / 64);
                break;
            default: v = static_cast<uint8_t>(rng() % 24 + 144); break;
            }
            p[y * w + x] = v;
        }
    }
    return p;
}

}  // namespace bench
