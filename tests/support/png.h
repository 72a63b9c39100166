// 8-bit indexed PNG files read back for checks (snapshots, converter
// output), through the project's one PNG reader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace test_support {

struct IndexedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width * height indices
    std::vector<uint8_t> palette;  // 3 bytes per entry
    int at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// False unless the file is an 8-bit palette PNG.
bool ReadIndexedPng(const std::filesystem::path& path, IndexedPng& out);

}  // namespace test_support
