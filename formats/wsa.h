// WSA animations: header, offset table, palette, and frames stored as
// back-copy packed XOR deltas against the frame before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "formats/palette.h"

namespace formats {

constexpr size_t wsaHeaderBytes = 14;
constexpr size_t wsaWorkBytes = 65520;  // the packed-delta work buffer
constexpr uint32_t wsaTicksPerSecond = 1048576;

struct WsaHeader {
    uint16_t frames = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t period = 0;  // in 1/1,048,576 s

    size_t frameBytes() const { return size_t{width} * height; }
};

struct WsaFile {
    WsaHeader header;
    std::vector<uint32_t> offsets;  // n + 2 entries

    // Entry n + 1 is 0 without a loop frame.
    bool hasLoopFrame() const { return offsets.size() >= 2 && offsets.back() != 0; }
    // Frames that can be built: n, plus the loop frame.
    size_t storedFrames() const { return header.frames + (hasLoopFrame() ? 1 : 0); }
    // File offset of the palette (entry 0).
    size_t paletteOffset() const { return offsets.empty() ? 0 : offsets[0]; }
};

// 1,048,576 / period; 0 for a period of 0 (no speed stated).
double WsaFramesPerSecond(uint32_t period);

enum class WsaError { none, truncated };

// Header and the n + 2 entries; truncated when the file is too short.
WsaError ReadWsa(std::span<const uint8_t> file, WsaFile& out);
// The palette at entry 0; false when it lies beyond the file.
bool ReadWsaPalette(std::span<const uint8_t> file, const WsaFile& wsa, Palette& out);
// Data of frame i (entry i + 768 to entry i + 1 + 768), cut to the file;
// frame n is the loop frame.
std::span<const uint8_t> WsaFrameData(std::span<const uint8_t> file, const WsaFile& wsa, size_t i);

// Rebuilds frames in order. The frame buffer starts all zero; each step
// unpacks the frame's data and applies the delta to the buffer.
class WsaFrameBuilder {
public:
    WsaFrameBuilder(std::span<const uint8_t> file, const WsaFile& wsa);

    // Clears the frame to zeros, before frame 0.
    void reset();
    // Applies frame i's delta to the current frame. The result tells whether
    // both stages decoded cleanly; players ignore it and show the frame.
    bool apply(size_t i);
    std::span<const uint8_t> frame() const { return frame_; }

private:
    std::span<const uint8_t> file_;
    const WsaFile& wsa_;
    std::vector<uint8_t> frame_;
    std::vector<uint8_t> delta_;
};

// Builds a WSA in memory from whole frames (width x height each).
class WsaWriter {
public:
    WsaWriter(const WsaHeader& header, const Palette& palette);
    bool addFrame(std::span<const uint8_t> pixels);
    // With loop, a loop frame turns the last frame back into the first.
    std::vector<uint8_t> finish(bool loop) const;

private:
    WsaHeader header_;
    Palette palette_;
    std::vector<std::vector<uint8_t>> frames_;
};

}  // namespace formats
