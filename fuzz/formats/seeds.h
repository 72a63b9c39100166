// Small valid inputs for the format fuzz targets, made with the project's
// own writers. Each fuzz target's seed name selects its kind.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/bytes.h"
#include "formats/codec.h"
#include "formats/cps.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "formats/wsa.h"
#include "tests/picture_fixtures/detailed_pictures.h"

namespace seeds {

using Bytes = std::vector<uint8_t>;
using Named = std::vector<std::pair<std::string, Bytes>>;

// Fixed test bytes, chosen by kind modulo 4. Kind 0 gives runs of nine equal bytes; kind 1
// alternates 9 and 7 but flips phase every eight bytes, so bytes 7 and 8 are both 7; kind 2 steps
// by 131 modulo 256; kind 3 puts a 4 at every fifth byte among zeros.
inline Bytes Pattern(size_t n, unsigned kind) {
    Bytes p(n);
    for (size_t i = 0; i < n; ++i) {
        switch (kind % 4) {
        case 0: p[i] = static_cast<uint8_t>(i / 9); break;
        case 1: p[i] = static_cast<uint8_t>((i ^ (i >> 3)) & 1 ? 7 : 9); break;
        case 2: p[i] = static_cast<uint8_t>(i * 131 + kind); break;
        default: p[i] = static_cast<uint8_t>(i % 5 == 0 ? 4 : 0); break;
        }
    }
    return p;
}

// Size word (little-endian) then the stream, as the codec targets read it.
inline Bytes WithSize(size_t size, const Bytes& stream) {
    Bytes out;
    // Only the low 16 bits are kept, so size must stay below 65536; 300 is stored as 0x2C, 0x01.
    formats::PutU16(out, static_cast<uint16_t>(size));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

inline Named BackCopy() {
    Named out;
    // The size word is the unpacked length n: the target allocates exactly that many bytes before
    // it decodes the stream.
    for (unsigned k = 0; k < 4; ++k)
        for (size_t n : {1u, 70u, 500u})
            out.push_back({"packed" + std::to_string(k) + "_" + std::to_string(n),
                           WithSize(n, formats::EncodeBackCopy(Pattern(n, k)))});
    // Copies the encoder never writes: relative, absolute and long.
    out.push_back({"copies", WithSize(20, {0x83, 1, 2, 3, 0x20, 0x03, 0xC2, 0x00, 0x00, 0xFF, 0x04,
                                           0x00, 0x01, 0x00, 0x80})});
    return out;
}

// Patterns and pieces of detailed pictures to pack.
inline Named Compact() {
    // No size word here, since the compact target packs its whole input.
    Named out;
    for (unsigned k = 0; k < 4; ++k)
        out.push_back({"pattern" + std::to_string(k), Pattern(700, k)});
    for (auto d : {picture_fixtures::Detail::noisyGradient, picture_fixtures::Detail::smallRegions,
                   picture_fixtures::Detail::dithered}) {
        const Bytes p = picture_fixtures::DetailedPicture(d);
        // Takes 1000 bytes from offset 20000, so the picture must hold at least 21000.
        out.push_back(
            {picture_fixtures::DetailName(d), Bytes(p.begin() + 20000, p.begin() + 21000)});
    }
    return out;
}

inline Named XorDelta() {
    Named out;
    for (unsigned k = 0; k < 4; ++k) {
        // Both frames have the 300 bytes named in the size word. At k = 3 the second kind is 4,
        // which wraps to pattern 0.
        const Bytes a = Pattern(300, k);
        const Bytes b = Pattern(300, k + 1);
        out.push_back({"delta" + std::to_string(k), WithSize(300, formats::EncodeXorDelta(a, b))});
    }
    out.push_back({"words", WithSize(9, {0x80, 0x02, 0x00, 0x80, 0x02, 0x80, 1, 2, 0x80, 0x03, 0xC0,
                                         9, 0x00, 0x02, 5, 0x80, 0x00, 0x00})});
    return out;
}

inline Named Cps() {
    Named out;
    formats::Palette pal;
    // Stays within 0 to 63, the range of a six-bit VGA colour component.
    for (size_t i = 0; i < formats::paletteBytes; ++i) pal.rgb[i] = static_cast<uint8_t>(i % 64);
    for (unsigned k : {0u, 1u, 3u}) {
        Bytes file;
        formats::WriteCps(Pattern(formats::cpsPixels, k), pal, file);
        out.push_back({"picture" + std::to_string(k), file});
    }
    Bytes bare{0, 0, 4, 0, 0x00, 0xFA, 0, 0, 0, 0, 0xFE, 0x00, 0xFA, 0x00, 0x80};
    out.push_back({"nopalette", bare});
    return out;
}

inline Named Shp() {
    Named out;
    formats::ShpHeader h;
    h.width = 12;
    h.height = 8;
    formats::ShpWriter keys(h);
    formats::ShpWriter mixed(h);
    for (unsigned k = 0; k < 4; ++k) keys.addKeyFrame(Pattern(h.frameBytes(), k));
    mixed.addKeyFrame(Pattern(h.frameBytes(), 0));
    // Order matters here: this delta and the next are each made against the frame added just
    // before, while the last one goes back to key frame 0.
    mixed.addDeltaAgainstPrevious(Pattern(h.frameBytes(), 1));
    mixed.addDeltaAgainstPrevious(Pattern(h.frameBytes(), 2));
    mixed.addDeltaAgainstKey(Pattern(h.frameBytes(), 3), 0);
    out.push_back({"keys", keys.finish()});
    out.push_back({"deltas", mixed.finish()});
    return out;
}

inline Named Tmp() {
    Named out;
    Bytes images;
    for (unsigned k = 0; k < 3; ++k) {
        const Bytes img = Pattern(formats::tmpTileBytes, k);
        images.insert(images.end(), img.begin(), img.end());
    }
    // Values 0 to 2 pick one of the three images, which lie end to end, and image 1 is used twice;
    // 255 stands for a cell with no image, as in the all-255 map below.
    out.push_back({"template", formats::WriteTmp(Bytes{0, 1, 255, 2, 1, 255}, images)});
    out.push_back({"empty", formats::WriteTmp(Bytes(4, 255), {})});
    return out;
}

inline Named Wsa() {
    Named out;
    formats::WsaHeader h;
    h.width = 16;
    h.height = 10;
    h.period = 65536;
    formats::Palette pal;
    // The same three frames are written both times; only the flag given to finish differs.
    for (bool loop : {false, true}) {
        formats::WsaWriter w(h, pal);
        for (unsigned k = 0; k < 3; ++k) w.addFrame(Pattern(h.frameBytes(), k));
        out.push_back({loop ? "loop" : "once", w.finish(loop)});
    }
    return out;
}

}  // namespace seeds
