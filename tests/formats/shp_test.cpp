/*
 * Tests writing and decoding of shape sets: files of equally sized frames, stored either whole as
 * key frames or as deltas against another frame. ShpWriter builds the files, Parse reads back
 * header and table, and frames are decoded both by a ShpDecoder kept across calls and by the
 * one-off DecodeShpFrame, which have to agree. The failure tests take a good file and overwrite
 * table entries or frame data in place, so they depend on the layout of 14 header bytes followed
 * by 8-byte entries.
 */
#include "formats/shp.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "formats/bytes.h"
#include "formats/codec.h"

namespace formats {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t W = 6;
constexpr uint16_t H = 4;

// The first eight bytes equal the seed, so frames of different seeds always differ, and a delta
// taken against the wrong frame shows. The rest varies: with seed 2, byte 8 is 16 % 7 = 2 and byte
// 9 is 18 % 7 = 4.
Bytes Frame(int seed) {
    Bytes f(W * H);
    for (size_t i = 0; i < f.size(); ++i)
        f[i] = static_cast<uint8_t>(i < 8 ? seed : (i * seed) % 7);
    return f;
}

ShpHeader Header() {
    ShpHeader h;
    h.width = W;
    h.height = H;
    // No two bytes within a field are equal, so a swapped byte order would show when the header is
    // read back.
    h.extra1 = 0x1234;
    h.extra2 = 0xABCD;
    h.extra3 = 0x01020304;
    return h;
}

struct Parsed {
    Bytes file;
    ShpHeader header;
    std::vector<ShpEntry> table;
};

// A header that fails to parse is recorded as a test failure but doesn't stop the test, so callers
// must pass files whose header and table are still whole.
Parsed Parse(Bytes file) {
    Parsed p{std::move(file), {}, {}};
    EXPECT_TRUE(ReadShpHeader(p.file, p.header, p.table));
    return p;
}

// Rewrites table entry i's format byte and reference.
void SetEntry(Bytes& file, size_t i, uint8_t format, uint32_t reference) {
    // An entry holds a 3-byte offset, the format byte, then a 3-byte reference, low byte first.
    // Only the format and the reference are replaced; the offset and the last byte stay as
    // written.
    const size_t at = shpHeaderBytes + i * shpEntryBytes;
    file[at + 3] = format;
    SetU16(file, at + 4, static_cast<uint16_t>(reference));
    file[at + 6] = static_cast<uint8_t>(reference >> 16);
}

TEST(Shp, WriterLaysOutHeaderAndTable) {
    ShpWriter w(Header());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(w.addKeyFrame(Frame(i + 1)));
    const Parsed p = Parse(w.finish());
    EXPECT_EQ(p.header.frames, 3);
    EXPECT_EQ(p.header.extra1, 0x1234);
    EXPECT_EQ(p.header.extra2, 0xABCD);
    EXPECT_EQ(p.header.extra3, 0x01020304u);
    // The table has two entries more than there are frames: entry n holds the offset where the
    // data ends, and entry n + 1 is all zero. With three frames the last one covers bytes 46 to
    // 53, and frame data starts at 54.
    size_t offset = 54;  // 14 + 8 * (3 + 2)
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.table[i].offset, offset);
        EXPECT_EQ(p.table[i].formatWord(), 0x8000);
        EXPECT_EQ(p.table[i].reference, 0u);
        // Frames lie back to back, so each offset is the one before plus the packed size of that
        // frame.
        offset += EncodeBackCopy(Frame(i + 1)).size();
    }
    EXPECT_EQ(p.table[3].offset, offset);
    EXPECT_EQ(p.table[3].format, 0);
    EXPECT_EQ(p.file.size(), offset);
    EXPECT_EQ(w.fileSize(), offset);
    EXPECT_TRUE(w.offsetsFit());
    EXPECT_EQ(Bytes(p.file.begin() + 46, p.file.begin() + 54), Bytes(8, 0));  // entry n + 1
}

TEST(Shp, DecodesKeyAndDeltaChains) {
    ShpWriter w(Header());
    ASSERT_TRUE(w.addKeyFrame(Frame(1)));
    // Frame 2 needs frame 1, which needs key frame 0, so decoding it alone means working through
    // the chain. Frames 4 and 5 skip their neighbours and build on key frames 0 and 3.
    ASSERT_TRUE(w.addDeltaAgainstPrevious(Frame(2)));
    ASSERT_TRUE(w.addDeltaAgainstPrevious(Frame(3)));
    ASSERT_TRUE(w.addKeyFrame(Frame(4)));
    ASSERT_TRUE(w.addDeltaAgainstKey(Frame(5), 0));
    ASSERT_TRUE(w.addDeltaAgainstKey(Frame(6), 3));
    EXPECT_FALSE(w.addDeltaAgainstKey(Frame(6), 1));  // not a key frame
    const Parsed p = Parse(w.finish());
    EXPECT_EQ(p.table[1].formatWord(), 0x2000);
    EXPECT_EQ(p.table[4].formatWord(), 0x4000);
    // The reference is the key frame's offset in the file, not its index, so a decoder has to look
    // the offset up in the table.
    EXPECT_EQ(p.table[4].reference, p.table[0].offset);
    // In order, in reverse and at random with one decoder, and fresh each time.
    ShpDecoder walker(p.file, p.header, p.table);
    for (size_t order : {0, 1, 2}) {
        std::vector<size_t> frames{0, 1, 2, 3, 4, 5};
        if (order == 1) std::reverse(frames.begin(), frames.end());
        // Repeats and jumps backwards check that the decoder doesn't build a delta on whatever
        // frame it happened to decode last.
        if (order == 2) frames = {2, 2, 4, 1, 5, 0, 3, 2};
        for (size_t i : frames) {
            // The 0xEE filling must not shine through: the result depends on the frame alone, not
            // on what the buffer held.
            Bytes out(W * H, 0xEE);
            ASSERT_TRUE(walker.DecodeFrame(i, out)) << "frame " << i << " order " << order;
            EXPECT_EQ(out, Frame(static_cast<int>(i) + 1)) << "frame " << i;
            Bytes fresh(W * H, 0xEE);
            ASSERT_TRUE(DecodeShpFrame(p.file, p.table, p.header.frames, i, fresh, W * H));
            EXPECT_EQ(fresh, out);
        }
    }
    // Frame 5 refers to frame 3 by offset, and this turns it back into the index.
    EXPECT_EQ(walker.referencedFrame(5), 3);
}

TEST(Shp, FailingFrames) {
    ShpWriter w(Header());
    ASSERT_TRUE(w.addKeyFrame(Frame(1)));
    ASSERT_TRUE(w.addDeltaAgainstPrevious(Frame(2)));
    ASSERT_TRUE(w.addDeltaAgainstPrevious(Frame(3)));
    const Bytes good = w.finish();

    // Each case damages a fresh copy of the good file, in which frame 0 is a key frame and frames
    // 1 and 2 are deltas against the one before. frame is the one whose decoding has to fail,
    // which need not be the one damaged.
    struct Case {
        const char* name;
        void (*mutate)(Bytes&);
        size_t frame;
    };
    const Case cases[] = {
        {"DeltaAgainstPreviousAtIndexZero", [](Bytes& f) { SetEntry(f, 0, 0x20, 0); }, 0},
        {"ReferenceMatchesNoFrame", [](Bytes& f) { SetEntry(f, 1, 0x40, 0x1234); }, 1},
        {"UnknownFormat", [](Bytes& f) { SetEntry(f, 1, 0x10, 0); }, 1},
        {"FailureOfReferencedFrameCarries", [](Bytes& f) { SetEntry(f, 1, 0x10, 0); }, 2},
        {"ReferenceCycle",
         [](Bytes& f) {
             // Frames 1 and 2 are deltas of each other.
             SetEntry(f, 1, 0x40, ReadU16(f, shpHeaderBytes + 16));
             // Entry 1 starts 8 bytes into the table and entry 2 at 16, so each frame now names
             // the other's offset. Following references without a limit would never end. Two bytes
             // of offset are enough here because the file is far below 64 KB.
             SetEntry(f, 2, 0x40, ReadU16(f, shpHeaderBytes + 8));
         },
         2},
        {"DeltaDataBeyondFile",
         [](Bytes& f) {
             // The low two offset bytes become 0xFFF0 = 65520, far past the end of this small
             // file. A delta without data is an error, unlike a key frame without data, which a
             // later test expects to count as decoded.
             f[shpHeaderBytes + 8] = 0xF0;
             f[shpHeaderBytes + 9] = 0xFF;
         },
         1},
        {"SelfReference", [](Bytes& f) { SetEntry(f, 1, 0x40, ReadU16(f, shpHeaderBytes + 8)); },
         1},
        {"DeltaEndsBeforeFrameEnd",
         [](Bytes& f) {
             // Frame 1's delta becomes "skip 1, end".
             const size_t at = ReadU16(f, shpHeaderBytes + 8);
             // The delta now ends after 1 of the 24 pixels, and a delta must reach the end of the
             // frame to count.
             f[at] = 0x81;
             f[at + 1] = 0x80;
             f[at + 2] = 0x00;
             f[at + 3] = 0x00;
         },
         1},
    };
    for (const Case& c : cases) {
        Bytes file = good;
        c.mutate(file);
        const Parsed p = Parse(file);
        ShpDecoder decoder(p.file, p.header, p.table);
        Bytes out(W * H, 0);
        EXPECT_FALSE(decoder.DecodeFrame(c.frame, out)) << c.name;
        // The walking decoder agrees on the next frame, too.
        for (size_t i = 0; i < 3; ++i) {
            Bytes a(W * H, 0), b(W * H, 0);
            // The decoder has just failed, so this also checks that a failure leaves no state
            // behind that changes later results. Only success is compared, not the pixels.
            EXPECT_EQ(decoder.DecodeFrame(i, a), DecodeShpFrame(p.file, p.table, 3, i, b, W * H))
                << c.name;
        }
    }
}

// Offsets are 24 bits wide: a shape set past 64 KB (as the writer makes
// one) reads like a small one, and a 0x40 frame finds its key frame there.
TEST(Shp, ShapeSetsPast64KDecode) {
    ShpHeader h;
    h.width = 64;
    h.height = 64;
    ShpWriter w(h);
    std::mt19937 random(7);
    std::vector<Bytes> frames;
    for (int i = 0; i < 24; ++i) {
        Bytes f(h.frameBytes());
        for (uint8_t& b : f) b = static_cast<uint8_t>(random());  // packs to more than it holds
        frames.push_back(f);
    }
    // Each random frame packs to more than its 64 * 64 = 4096 bytes, so the 19 frames before frame
    // 19 take over 77824 bytes and push its offset past 0xFFFF. Frame 20 can then reach its key
    // frame only if the third byte of the reference is kept.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(w.addKeyFrame(frames[size_t(i)]));
    ASSERT_TRUE(w.addDeltaAgainstKey(frames[20], 19));
    ASSERT_TRUE(w.addDeltaAgainstPrevious(frames[21]));
    const Parsed p = Parse(w.finish());
    ASSERT_GT(p.file.size(), 0x10000u);
    ASSERT_GT(p.table[19].offset, 0xFFFFu);
    EXPECT_EQ(p.table[20].reference, p.table[19].offset);
    ShpDecoder decoder(p.file, p.header, p.table);
    for (size_t i = 0; i < 22; ++i) {
        Bytes out(h.frameBytes(), 0);
        ASSERT_TRUE(decoder.DecodeFrame(i, out)) << i;
        EXPECT_EQ(out, frames[i]) << i;
    }
}

TEST(Shp, ShortKeyFrameKeepsRestOfBuffer) {
    ShpHeader h = Header();
    ShpWriter w(h);
    ASSERT_TRUE(w.addKeyFrame(Frame(1)));
    Bytes file = w.finish();
    // Replace the key frame's data with "two bytes 7, end".
    file.resize(30 + 8);
    file.insert(file.end(), {0x82, 7, 7, 0x80});
    // Entry 1 marks the end of the data. It moves to the new file size, 38 + 4 = 42, so that frame
    // 0 spans exactly the four bytes added.
    file[shpHeaderBytes + 8] = static_cast<uint8_t>(file.size());
    const Parsed p = Parse(file);
    Bytes out(W * H, 0x33);
    EXPECT_TRUE(DecodeShpFrame(p.file, p.table, 1, 0, out, W * H));
    // A key frame that ends early still succeeds: two pixels are written and the other 22 keep the
    // caller's 0x33.
    Bytes expected(W * H, 0x33);
    expected[0] = expected[1] = 7;
    EXPECT_EQ(out, expected);
}

TEST(Shp, KeyFrameBeyondFileCountsAsDecodedAndLeavesBuffer) {
    ShpWriter w(Header());
    ASSERT_TRUE(w.addKeyFrame(Frame(1)));
    Bytes file = w.finish();
    // Frame 0's offset becomes 0xFFF0, beyond the file. For a key frame that means nothing to
    // unpack, so decoding reports success and the buffer stays as it was.
    file[shpHeaderBytes] = 0xF0;
    file[shpHeaderBytes + 1] = 0xFF;
    const Parsed p = Parse(file);
    Bytes out(W * H, 0x21);
    EXPECT_TRUE(DecodeShpFrame(p.file, p.table, 1, 0, out, W * H));
    EXPECT_EQ(out, Bytes(W * H, 0x21));
}

TEST(Shp, TruncatedFilesAndSmallBuffersFailCleanly) {
    ShpWriter w(Header());
    ASSERT_TRUE(w.addKeyFrame(Frame(1)));
    ASSERT_TRUE(w.addDeltaAgainstPrevious(Frame(2)));
    const Bytes file = w.finish();
    ShpHeader h;
    std::vector<ShpEntry> table;
    EXPECT_FALSE(ReadShpHeader(std::span(file).first(13), h));
    // Two frames need three entries, the third giving the end of the data. One byte less fails,
    // while the all-zero entry after them isn't required.
    EXPECT_FALSE(ReadShpHeader(std::span(file).first(14 + 8 * 3 - 1), h, table));
    EXPECT_TRUE(ReadShpHeader(std::span(file).first(14 + 8 * 3), h, table));
    // Frame data cut off anywhere: decoding fails or succeeds but stays in bounds.
    for (size_t cut = 14 + 8 * 3; cut < file.size(); ++cut) {
        const Bytes part(file.begin(), file.begin() + static_cast<long>(cut));
        ShpDecoder d(part, h, table);
        Bytes out(W * H);
        // Frame 1's delta is the last data in the file, so every cut loses at least its final byte
        // and decoding must fail. The table was read from the whole file, so its offsets can point
        // past the shortened part.
        EXPECT_FALSE(d.DecodeFrame(1, out)) << cut;
    }
    ShpDecoder d(file, h, table);
    Bytes small(W * H - 1);
    // A buffer of 23 bytes for a 24-byte frame is refused, even though the frame itself is sound.
    EXPECT_FALSE(d.DecodeFrame(0, small));
    Bytes out(W * H);
    EXPECT_FALSE(d.DecodeFrame(2, out));  // index n is the end marker
}

}  // namespace
}  // namespace formats
