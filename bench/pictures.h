// The one set of generated pictures of every codec benchmark, so that the
// figures of one kind compare across benchmarks: large flat areas, ordered
// dithering, a mix of flat, dithered and noisy parts as in a title picture,
// and noise of 24 values (a picture's ground) and of all 256.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bench {

enum class Kind { flat, dithered, mixed, noise24, noise256 };
inline constexpr Kind kKinds[] = {Kind::flat, Kind::dithered, Kind::mixed, Kind::noise24,
                                  Kind::noise256};
inline constexpr int kKindCount = int(std::size(kKinds));

inline const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::flat: return "flat";
    case Kind::dithered: return "dithered";
    case Kind::mixed: return "mixed";
    case Kind::noise24: return "noise24";
    case Kind::noise256: return "noise256";
    }
    return "";
}

// A benchmark argument, by its place in kKinds.
inline Kind KindAt(int64_t index) { return kKinds[size_t(index)]; }

namespace detail {

// Sky, ground in bands and a few boxes.
inline uint8_t Flat(int x, int y, int height) {
    if ((x / 23 + y / 17) % 11 == 0) return uint8_t(200 + (x / 23) % 40);
    return y < height / 3 ? 0xC4 : uint8_t(16 + (x / 40) * 3 + (y / 50));
}

// Two-colour ordered dither in bands.
inline uint8_t Dithered(int x, int y) {
    return uint8_t(((x ^ y) & 1 ? 32 : 33) + (x / 64) * 20 + ((y / 40) & 1) * 150);
}

}  // namespace detail

inline std::vector<uint8_t> Picture(Kind kind, int width = 320, int height = 200,
                                    unsigned seed = 1) {
    std::vector<uint8_t> p(size_t(width) * size_t(height));
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Kind k = kind;
            if (kind == Kind::mixed) {  // sky, a dithered middle, noisy ground, a flat disc
                const int dx = x - width / 2, dy = y - height * 3 / 5;
                k = y < height * 7 / 20    ? Kind::flat
                    : y < height * 13 / 20 ? Kind::dithered
                                           : Kind::noise24;
                if (dx * dx + dy * dy < width * height / 70) k = Kind::flat;
            }
            uint8_t v = 0;
            switch (k) {
            case Kind::flat: v = detail::Flat(x, y, height); break;
            case Kind::dithered: v = detail::Dithered(x, y); break;
            case Kind::noise24: v = uint8_t(144 + rng() % 24); break;
            default: v = uint8_t(rng()); break;
            }
            p[size_t(y) * size_t(width) + size_t(x)] = v;
        }
    }
    return p;
}

}  // namespace bench
