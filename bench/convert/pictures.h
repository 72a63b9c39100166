// 320x200 pictures of the kinds painting programs produce, made here so that
// the benchmarks need no files: large flat areas, ordered dithering, noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace convert_bench {

enum class Texture { flat, dithered, noise };
const char* TextureName(Texture t);
std::vector<uint8_t> Picture(Texture t, int width = 320, int height = 200, unsigned seed = 1);

}  // namespace convert_bench
