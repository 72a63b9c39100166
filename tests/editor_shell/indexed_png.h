// Reads an 8-bit indexed PNG (a snapshot) into its palette indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;   // row by row
    std::vector<uint8_t> palette;  // r, g, b per entry, 8-bit
    int at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// False when the file is missing or not an 8-bit palette image.
bool ReadIndexedPng(const std::string& path, IndexedImage& out);
