/*
 * Reads and writes WSA animations, in which each frame is stored as a back-copy packed XOR delta
 * against the one before. Reading the header yields an offset table, which locates each packed
 * delta. The frame builder unpacks a delta and applies it to the picture it holds, so frames must
 * be applied in order from a black start. The writer makes the same chain, with an optional last
 * delta leading back to the first frame.
 */
#include "formats/wsa.h"

#include <algorithm>

#include "formats/bytes.h"
#include "formats/codec.h"

namespace formats {

double WsaFramesPerSecond(uint32_t period) {
    // A zero period gives a rate of 0 rather than a division by zero, so callers must expect 0.
    return period == 0 ? 0.0 : static_cast<double>(wsaTicksPerSecond) / period;
}

WsaError ReadWsa(std::span<const uint8_t> file, WsaFile& out) {
    if (file.size() < wsaHeaderBytes) return WsaError::truncated;
    WsaHeader& h = out.header;
    h.frames = ReadU16(file, 0);
    h.x = ReadU16(file, 2);
    h.y = ReadU16(file, 4);
    h.width = ReadU16(file, 6);
    h.height = ReadU16(file, 8);
    h.period = ReadU32(file, 10);
    // Frames need n + 1 offsets to be bounded; one more bounds the delta that loops back to frame
    // 0.
    const size_t entries = size_t{h.frames} + 2;
    if (file.size() < wsaHeaderBytes + 4 * entries) return WsaError::truncated;
    out.offsets.resize(entries);
    for (size_t i = 0; i < entries; ++i) out.offsets[i] = ReadU32(file, wsaHeaderBytes + 4 * i);
    return WsaError::none;
}

bool ReadWsaPalette(std::span<const uint8_t> file, const WsaFile& wsa, Palette& out) {
    const size_t at = wsa.paletteOffset();
    if (at > file.size()) return false;
    return ReadPalette(file.subspan(at), out);
}

std::span<const uint8_t> WsaFrameData(std::span<const uint8_t> file, const WsaFile& wsa, size_t i) {
    if (i + 1 >= wsa.offsets.size()) return {};
    // Stored offsets do not count the palette, so its size is added to both ends, in 64 bits to
    // avoid wrapping. Index n gives the loop delta, which is empty when the last offset is 0.
    const uint64_t start = uint64_t{wsa.offsets[i]} + paletteBytes;
    uint64_t end = uint64_t{wsa.offsets[i + 1]} + paletteBytes;
    if (start >= file.size() || end <= start) return {};
    end = std::min<uint64_t>(end, file.size());
    return file.subspan(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// The picture starts as all zeros because the writer takes its first delta against zeros.
WsaFrameBuilder::WsaFrameBuilder(std::span<const uint8_t> file, const WsaFile& wsa)
    : file_(file), wsa_(wsa), frame_(wsa.header.frameBytes(), 0), delta_(wsaWorkBytes) {}

void WsaFrameBuilder::reset() { std::fill(frame_.begin(), frame_.end(), 0); }

// The picture must hold frame i - 1 on entry. After the loop delta, i = n, it holds frame 0 again
// and playing goes on with 1; to start from 0 instead, call reset() first.
bool WsaFrameBuilder::apply(size_t i) {
    // The unpacked delta's length is not stored: it runs to its end command.
    const bool unpacked = DecodeBackCopy(WsaFrameData(file_, wsa_, i), delta_, wsaWorkBytes);
    (void)unpacked;
    return ApplyXorDelta(delta_, frame_, frame_.size());
}

WsaWriter::WsaWriter(const WsaHeader& header, const Palette& palette)
    : header_(header), palette_(palette) {}

bool WsaWriter::addFrame(std::span<const uint8_t> pixels) {
    if (pixels.size() != header_.frameBytes()) return false;
    frames_.emplace_back(pixels.begin(), pixels.end());
    return true;
}

std::vector<uint8_t> WsaWriter::finish(bool loop) const {
    const size_t n = frames_.size();
    const std::vector<uint8_t> zeros(header_.frameBytes(), 0);
    std::vector<std::vector<uint8_t>> packed;
    // Each delta is taken from the plain pixels of its neighbour, and frame 0 from zeros, matching
    // the builder's start.
    for (size_t i = 0; i < n; ++i)
        packed.push_back(
            EncodeBackCopy(EncodeXorDelta(i == 0 ? zeros : frames_[i - 1], frames_[i])));
    if (loop && n > 0) packed.push_back(EncodeBackCopy(EncodeXorDelta(frames_[n - 1], frames_[0])));

    const size_t entries = n + 2;
    // Without a loop the last offset keeps this 0. Two frames of 100 and 40 bytes with data at s
    // give s, s + 100, s + 140, 0, and WsaFrameData() finds an end before the start and returns
    // nothing.
    std::vector<uint32_t> offsets(entries, 0);
    offsets[0] = static_cast<uint32_t>(wsaHeaderBytes + 4 * entries);
    for (size_t i = 0; i < packed.size(); ++i)
        offsets[i + 1] = offsets[i] + static_cast<uint32_t>(packed[i].size());

    std::vector<uint8_t> out;
    PutU16(out, static_cast<uint16_t>(n));
    PutU16(out, header_.x);
    PutU16(out, header_.y);
    PutU16(out, header_.width);
    PutU16(out, header_.height);
    PutU32(out, header_.period);
    for (uint32_t o : offsets) PutU32(out, o);
    // The palette sits between table and data though the offsets leave it out; readers add its
    // size back.
    out.insert(out.end(), palette_.rgb.begin(), palette_.rgb.end());
    for (const auto& p : packed) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace formats
