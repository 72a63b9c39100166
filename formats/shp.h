// SHP shape sets: frames of one size, each a key frame (back-copy packed) or
// an XOR delta against a key frame (0x40) or against the previous frame
// (0x20).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace formats {

constexpr size_t shpHeaderBytes = 14;
constexpr size_t shpEntryBytes = 8;
// Capacity of the tools' frame tables (the viewer and ORVANTIS refuse
// n >= shpTableCapacity, TESSARIN n >= shpTableCapacity - 1).
constexpr size_t shpTableCapacity = 700;
// Offsets are 24-bit: a file beyond this holds no shape set and is not read.
constexpr uint64_t shpMaxFileBytes = uint64_t(32) << 20;

constexpr uint8_t shpKeyFrame = 0x80;
constexpr uint8_t shpDeltaKey = 0x40;
constexpr uint8_t shpDeltaPrevious = 0x20;

struct ShpHeader {
    uint16_t frames = 0;
    uint16_t extra1 = 0;
    uint16_t extra2 = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t extra3 = 0;

    size_t frameBytes() const { return size_t{width} * height; }
};

struct ShpEntry {
    uint32_t offset = 0;     // 24 bits: frame data from the start of the file
    uint8_t format = 0;      // shpKeyFrame, shpDeltaKey, shpDeltaPrevious
    uint32_t reference = 0;  // 24 bits: data offset of the key frame (0x40)
    uint8_t referenceFormat = 0;

    // The format byte in the word's high byte (0x8000, 0x4000, 0x2000 for
    // the known formats). Offsets are 24 bits wide, as the writer writes
    // them, so shape sets past 64 KB read like smaller ones.
    uint16_t formatWord() const { return static_cast<uint16_t>(format << 8); }
};

// Header only; false when fewer than 14 bytes.
bool ReadShpHeader(std::span<const uint8_t> file, ShpHeader& out);

// Header and the first n + 1 table entries; false when the file is too short
// to hold them.
bool ReadShpHeader(std::span<const uint8_t> file, ShpHeader& header, std::vector<ShpEntry>& table);

// Decodes frames of one SHP held in memory. It keeps a copy of the last
// frame it decoded, so walking frames in order costs one delta per frame
// however long the chain of 0x20 frames. The file bytes and the table must
// outlive the decoder.
class ShpDecoder {
public:
    ShpDecoder(std::span<const uint8_t> file, const ShpHeader& header,
               std::span<const ShpEntry> table);
    // frames is n; frameBytes the size of every frame.
    ShpDecoder(std::span<const uint8_t> file, std::span<const ShpEntry> table, size_t frames,
               size_t frameBytes);

    // Leaves frame index in frame (at least width x height bytes; else
    // false). The bytes a short key frame does not reach keep what frame
    // held. False for a frame of unknown format, a 0x20 frame at index 0, a
    // 0x40 frame whose reference matches no frame, a reference cycle, or a
    // delta that does not end exactly at the frame's end; a key frame counts
    // as decoded whatever its unpacking reported.
    bool DecodeFrame(size_t index, std::span<uint8_t> frame);

    // The frame data bytes of entry index (offset[index] to offset[index+1],
    // cut to the file).
    std::span<const uint8_t> frameData(size_t index) const;
    // For a 0x40 frame: the first frame whose offset matches its reference,
    // or -1.
    long referencedFrame(size_t index) const;

private:
    bool decodeChain(size_t index, std::span<uint8_t> frame);

    std::span<const uint8_t> file_;
    std::span<const ShpEntry> table_;
    size_t frames_;
    size_t frameBytes_;
    // (24-bit offset, frame index), sorted: finds the first frame at an offset.
    std::vector<std::pair<uint32_t, uint32_t>> byOffset_;
    std::vector<uint32_t> chain_;
    // Last decoded frame and its result.
    long cachedIndex_ = -1;
    bool cachedOk_ = false;
    std::vector<uint8_t> cache_;
    std::vector<uint8_t> visited_;
};

// One-call form of the decoder (no cache kept between calls).
bool DecodeShpFrame(std::span<const uint8_t> file, std::span<const ShpEntry> table, size_t n,
                    size_t index, std::span<uint8_t> frame, size_t size);

// Builds an SHP in memory: header, table of n + 2 entries, frame data.
class ShpWriter {
public:
    // header.frames is ignored: the count is the number of frames added.
    explicit ShpWriter(const ShpHeader& header);

    // Each frame is width x height indices (false when the size differs).
    bool addKeyFrame(std::span<const uint8_t> pixels);
    // XOR delta against the earlier key frame keyIndex (format 0x40).
    bool addDeltaAgainstKey(std::span<const uint8_t> pixels, size_t keyIndex);
    // XOR delta against the frame added last (format 0x20).
    bool addDeltaAgainstPrevious(std::span<const uint8_t> pixels);
    size_t frameCount() const { return frames_.size(); }

    // The size finish() will produce.
    size_t fileSize() const;
    // Whether every offset fits the table's 24-bit field.
    bool offsetsFit() const { return fileSize() <= 0xFFFFFF; }
    // The file. Empty when !offsetsFit().
    std::vector<uint8_t> finish() const;

private:
    struct Frame {
        uint8_t format;
        size_t keyIndex;
        std::vector<uint8_t> data;
    };
    ShpHeader header_;
    std::vector<Frame> frames_;
    std::vector<std::vector<uint8_t>> pixels_;
};

}  // namespace formats
