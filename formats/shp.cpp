/*
 * Reads SHP shape sets, rebuilds single frames from them, and writes new sets. A header read fills
 * the entry table, which a decoder then uses together with the file bytes. Decoding walks back
 * from the wanted frame through its references to a key frame or the cached last result, then
 * applies the XOR deltas forward again. The writer packs each frame as it is added and keeps its
 * plain pixels beside it, so that later deltas have something to be taken against. Only when the
 * file is finished are offsets computed and key references turned into them.
 */
#include "formats/shp.h"

#include <algorithm>
#include <cstring>

#include "formats/bytes.h"
#include "formats/codec.h"

namespace formats {

bool ReadShpHeader(std::span<const uint8_t> file, ShpHeader& out) {
    if (file.size() < shpHeaderBytes) return false;
    out.frames = ReadU16(file, 0);
    out.extra1 = ReadU16(file, 2);
    out.extra2 = ReadU16(file, 4);
    out.width = ReadU16(file, 6);
    out.height = ReadU16(file, 8);
    out.extra3 = ReadU32(file, 10);
    return true;
}

bool ReadShpHeader(std::span<const uint8_t> file, ShpHeader& header, std::vector<ShpEntry>& table) {
    if (!ReadShpHeader(file, header)) return false;
    // One entry more than there are frames, because a frame's data ends where the next entry's
    // begins. Three frames need 4 entries, so 14 + 32 = 46 bytes.
    const size_t entries = size_t{header.frames} + 1;
    if (file.size() < shpHeaderBytes + entries * shpEntryBytes) return false;
    table.resize(entries);
    for (size_t i = 0; i < entries; ++i) {
        const size_t at = shpHeaderBytes + i * shpEntryBytes;
        table[i].offset = ReadU24(file, at);
        table[i].format = file[at + 3];
        table[i].reference = ReadU24(file, at + 4);
        table[i].referenceFormat = file[at + 7];
    }
    return true;
}

ShpDecoder::ShpDecoder(std::span<const uint8_t> file, const ShpHeader& header,
                       std::span<const ShpEntry> table)
    : ShpDecoder(file, table, header.frames, header.frameBytes()) {}

// Pairs sort by offset first and by frame index second, so among frames sharing an offset the
// lowest index comes first. referencedFrame() relies on that order.
ShpDecoder::ShpDecoder(std::span<const uint8_t> file, std::span<const ShpEntry> table,
                       size_t frames, size_t frameBytes)
    : file_(file), table_(table), frames_(std::min(frames, table.size())), frameBytes_(frameBytes) {
    byOffset_.reserve(frames_);
    for (size_t j = 0; j < frames_; ++j)
        byOffset_.emplace_back(table_[j].offset & 0xFFFFFF, static_cast<uint32_t>(j));
    std::sort(byOffset_.begin(), byOffset_.end());
    visited_.assign(frames_, 0);
}

std::span<const uint8_t> ShpDecoder::frameData(size_t index) const {
    if (index + 1 >= table_.size()) return {};
    const size_t start = table_[index].offset & 0xFFFFFF;
    if (start >= file_.size()) return {};
    // An end that lies before the start or past the file is replaced by the file's end: offsets 46
    // and 40 in a 100-byte file give bytes 46 to 99.
    size_t end = table_[index + 1].offset;
    if (end < start || end > file_.size()) end = file_.size();
    return file_.subspan(start, end - start);
}

long ShpDecoder::referencedFrame(size_t index) const {
    if (index >= table_.size()) return -1;
    const uint32_t wanted = table_[index].reference & 0xFFFFFF;
    // Index 0 is the smallest partner an offset can have, so the search lands on the first frame
    // at the wanted offset, or on a larger offset when there is none.
    auto it =
        std::lower_bound(byOffset_.begin(), byOffset_.end(), std::make_pair(wanted, uint32_t{0}));
    if (it == byOffset_.end() || it->first != wanted) return -1;
    return static_cast<long>(it->second);
}

// Walks the references from index down to a key frame (or the cached frame),
// then applies the deltas back up. Each frame is visited once, so a cycle
// ends the walk as a failure.
bool ShpDecoder::decodeChain(size_t index, std::span<uint8_t> frame) {
    chain_.clear();
    bool fromCache = false;
    bool ok = true;
    size_t cur = index;
    // chain_ collects frames from the wanted one backwards. With key frame 0 and 0x20 frames 1 and
    // 2, asking for 2 gives 2, 1, 0; if frame 1 is cached it gives just 2.
    for (;;) {
        visited_[cur] = 1;
        chain_.push_back(static_cast<uint32_t>(cur));
        const uint16_t word = table_[cur].formatWord();
        // Tested before the cache, so a key frame is unpacked anew even when it is the cached one.
        // Without a cache hit, the last chain entry is therefore a key frame.
        if (word == 0x8000) break;
        if (static_cast<long>(cur) == cachedIndex_) {
            // The cache already includes this frame's delta, and applying an XOR twice would undo
            // it, so the frame leaves the chain. Its mark is cleared here because the clean-up
            // below covers only chain_.
            visited_[cur] = 0;
            chain_.pop_back();
            fromCache = true;
            break;
        }
        long next;
        if (word == 0x4000) {
            next = referencedFrame(cur);
        } else if (word == 0x2000) {
            // Frame 0 has no predecessor: this gives -1 and the walk fails below, as for an
            // unknown format.
            next = static_cast<long>(cur) - 1;
        } else {
            next = -1;
        }
        if (next < 0 || visited_[static_cast<size_t>(next)]) {
            ok = false;
            break;
        }
        cur = static_cast<size_t>(next);
    }
    // Marks must be cleared on failure too, or the next call would take these frames for a cycle.
    // Going through the chain avoids clearing the whole array.
    for (uint32_t v : chain_) visited_[v] = 0;
    if (!ok) return false;

    if (fromCache) {
        // A delta on top of a frame that failed fails as well.
        if (!cachedOk_) return false;
        std::copy_n(cache_.begin(), frameBytes_, frame.begin());
    } else {
        // Key frames are shown as far as they unpacked.
        DecodeBackCopy(frameData(chain_.back()), frame, frameBytes_);
        chain_.pop_back();
    }
    // The chain was gathered from the wanted frame down, so it is applied in reverse, oldest delta
    // first. When one fails, frame is left with the work done so far.
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it)
        if (!ApplyXorDelta(frameData(*it), frame, frameBytes_)) return false;
    return true;
}

bool ShpDecoder::DecodeFrame(size_t index, std::span<uint8_t> frame) {
    // The entry after index must exist as well, since it bounds the frame's data.
    if (index >= frames_ || index + 1 >= table_.size() || frame.size() < frameBytes_) return false;
    const bool ok = decodeChain(index, frame);
    // A failed result is cached too, with its flag, so frames built on it fail without repeating
    // the walk. A call refused above leaves the cache as it was.
    cachedIndex_ = static_cast<long>(index);
    cachedOk_ = ok;
    cache_.assign(frame.begin(), frame.begin() + static_cast<ptrdiff_t>(frameBytes_));
    return ok;
}

bool DecodeShpFrame(std::span<const uint8_t> file, std::span<const ShpEntry> table, size_t n,
                    size_t index, std::span<uint8_t> frame, size_t size) {
    // Each call sorts the offsets again, so decoding many frames is cheaper with one ShpDecoder.
    ShpDecoder decoder(file, table, n, size);
    return decoder.DecodeFrame(index, frame);
}

ShpWriter::ShpWriter(const ShpHeader& header) : header_(header) {}

bool ShpWriter::addKeyFrame(std::span<const uint8_t> pixels) {
    if (pixels.size() != header_.frameBytes()) return false;
    // frames_ and pixels_ grow together, so one index serves both.
    frames_.push_back({shpKeyFrame, 0, EncodeBackCopy(pixels)});
    pixels_.emplace_back(pixels.begin(), pixels.end());
    return true;
}

bool ShpWriter::addDeltaAgainstKey(std::span<const uint8_t> pixels, size_t keyIndex) {
    if (pixels.size() != header_.frameBytes() || keyIndex >= frames_.size() ||
        frames_[keyIndex].format != shpKeyFrame)
        return false;
    frames_.push_back({shpDeltaKey, keyIndex, EncodeXorDelta(pixels_[keyIndex], pixels)});
    pixels_.emplace_back(pixels.begin(), pixels.end());
    return true;
}

bool ShpWriter::addDeltaAgainstPrevious(std::span<const uint8_t> pixels) {
    if (pixels.size() != header_.frameBytes() || frames_.empty()) return false;
    frames_.push_back({shpDeltaPrevious, 0, EncodeXorDelta(pixels_.back(), pixels)});
    pixels_.emplace_back(pixels.begin(), pixels.end());
    return true;
}

size_t ShpWriter::fileSize() const {
    // The two extra entries are the end offset and an all-zero entry.
    size_t total = shpHeaderBytes + shpEntryBytes * (frames_.size() + 2);
    for (const Frame& f : frames_) total += f.data.size();
    return total;
}

std::vector<uint8_t> ShpWriter::finish() const {
    // The largest offset equals the file size, so this one test covers each 24-bit field and the
    // 32-bit sums below.
    if (!offsetsFit()) return {};
    const size_t n = frames_.size();
    std::vector<uint32_t> offsets(n + 1);
    // For two frames of 100 and 40 bytes the data starts at 14 + 8 * 4 = 46, and the offsets are
    // 46, 146 and 186. The last is the end of the file.
    offsets[0] = static_cast<uint32_t>(shpHeaderBytes + shpEntryBytes * (n + 2));
    for (size_t i = 0; i < n; ++i)
        offsets[i + 1] = offsets[i] + static_cast<uint32_t>(frames_[i].data.size());

    std::vector<uint8_t> out;
    out.reserve(offsets[n]);
    PutU16(out, static_cast<uint16_t>(n));
    PutU16(out, header_.extra1);
    PutU16(out, header_.extra2);
    PutU16(out, header_.width);
    PutU16(out, header_.height);
    PutU32(out, header_.extra3);
    for (size_t i = 0; i < n; ++i) {
        const Frame& f = frames_[i];
        PutU24(out, offsets[i]);
        PutU8(out, f.format);
        // The file names the key frame by its data offset, not its index; referencedFrame() turns
        // it back into an index.
        PutU24(out, f.format == shpDeltaKey ? offsets[f.keyIndex] : 0);
        PutU8(out, 0);
    }
    // The end entry takes the first 8 bytes written here, the zero entry the other 8.
    PutU24(out, offsets[n]);
    PutU8(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    for (const Frame& f : frames_) out.insert(out.end(), f.data.begin(), f.data.end());
    return out;
}

}  // namespace formats
