// Detailed 320x200 pictures of the kinds that defeat packing with literals
// and fills alone: gradients with and without noise, ordered dithering, a
// mosaic of small regions, a photo-like picture; and plain noise, which no
// packing fits. Made here so that tests and benchmarks need no files.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace picture_fixtures {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

enum class Detail { gradient, noisyGradient, dithered, smallRegions, photo, noise };

inline const char* DetailName(Detail d) {
    switch (d) {
    case Detail::gradient: return "gradient";
    case Detail::noisyGradient: return "noisyGradient";
    case Detail::dithered: return "dithered";
    case Detail::smallRegions: return "smallRegions";
    case Detail::photo: return "photo";
    case Detail::noise: return "noise";
    }
    return "?";
}

// Every kind that packing with copies fits in a CPS file.
inline constexpr Detail kFitting[] = {Detail::gradient, Detail::noisyGradient, Detail::dithered,
                                      Detail::smallRegions, Detail::photo};

inline uint8_t Clamp(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// A diagonal ramp over the whole palette that changes every pixel or two.
inline int Ramp(int x, int y) { return (x * 5 + y * 3) / 8 + 8; }

inline std::vector<uint8_t> Gradient(unsigned seed, int noise) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int n = noise ? static_cast<int>(rng() % (2 * noise + 1)) - noise : 0;
            p[y * kWidth + x] = Clamp(Ramp(x, y) + n);
        }
    return p;
}

// A radial light in 16 colours, each step between two of them mixed by a
// 4x4 threshold pattern.
inline std::vector<uint8_t> Dithered() {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> p(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int level = ((x - 160) * (x - 160) + (y - 100) * (y - 100)) / 40;
            p[y * kWidth + x] = Clamp(32 + level / 16 + (level % 16 > bayer[y % 4][x % 4]));
        }
    return p;
}

// Small rectangles of random colours painted over each other.
inline std::vector<uint8_t> SmallRegions(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(kWidth * kHeight, 0);
    for (int k = 0; k < 12000; ++k) {
        const int w = 1 + static_cast<int>(rng() % 5), h = 1 + static_cast<int>(rng() % 5);
        const int x0 = static_cast<int>(rng() % kWidth), y0 = static_cast<int>(rng() % kHeight);
        const uint8_t v = static_cast<uint8_t>(rng() % 48);
        for (int y = y0; y < std::min(kHeight, y0 + h); ++y)
            for (int x = x0; x < std::min(kWidth, x0 + w); ++x) p[y * kWidth + x] = v;
    }
    return p;
}

// Smooth shapes of light and shade with sensor-like grain.
inline std::vector<uint8_t> Photo(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(kWidth * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int shade = (x * x / 400 + (y - 100) * (y - 100) / 60 + x * y / 300) % 160;
            const int grain = static_cast<int>(rng() % 3) - 1;
            p[y * kWidth + x] = Clamp(40 + shade + grain);
        }
    return p;
}

inline std::vector<uint8_t> Noise(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(kWidth * kHeight);
    for (uint8_t& v : p) v = static_cast<uint8_t>(rng());
    return p;
}

inline std::vector<uint8_t> DetailedPicture(Detail d, unsigned seed = 1) {
    switch (d) {
    case Detail::gradient: return Gradient(seed, 0);
    case Detail::noisyGradient: return Gradient(seed, 2);
    case Detail::dithered: return Dithered();
    case Detail::smallRegions: return SmallRegions(seed);
    case Detail::photo: return Photo(seed);
    case Detail::noise: return Noise(seed);
    }
    return {};
}

}  // namespace picture_fixtures
