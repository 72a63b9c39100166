// Reads an 8-bit indexed PNG back for checks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "pc/testing.h"

struct IndexedPng {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // width * height indices
    std::vector<uint8_t> palette;  // 3 bytes per entry
    int at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// False unless the file is an 8-bit palette PNG.
bool readIndexedPng(const std::filesystem::path& path, IndexedPng& out);

// A fresh empty folder for one test, removed with it.
struct TempDir {
    pc::testing::TempDir folder{"pc_video"};
    std::filesystem::path path = folder.path();
};
