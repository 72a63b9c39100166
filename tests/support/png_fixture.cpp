/*
 * Assembles a complete PNG file in memory from a PngFixture. BuildPng writes the signature and
 * then the chunks in order, and putChunk gives each its length and checksum. The pixel data first
 * passes through scanlines, which packs samples into rows, pass by pass, and then through
 * storedZlib, which wraps those rows without compressing them. The fixture's fields are not
 * checked, so samples must hold width * height * channels bytes.
 */
#include "tests/support/png_fixture.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace test_support {
namespace {

using Bytes = std::vector<uint8_t>;

void putBig32(Bytes& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// The inversions on entry and exit cancel between calls, so passing an earlier result as crc
// continues that checksum over further bytes.
uint32_t crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
    putBig32(out, uint32_t(data.size()));
    // Taken after the length is written, because the checksum covers the type and data but not the
    // length.
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
Bytes storedZlib(const Bytes& data) {
    Bytes out{0x78, 0x01};
    size_t at = 0;
    // Runs at least once, so empty data still yields a final block of length 0. A block's length
    // has 16 bits: 70000 bytes become a block of 65535 with flag 0 and one of 4465 with flag 1.
    do {
        const size_t n = std::min<size_t>(data.size() - at, 65535);
        out.push_back(at + n == data.size() ? 1 : 0);
        out.insert(out.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(~n), uint8_t(~n >> 8)});
        out.insert(out.end(), data.begin() + ptrdiff_t(at), data.begin() + ptrdiff_t(at + n));
        at += n;
    } while (at < data.size());
    // Adler-32 of the uncompressed data, stored high byte first, unlike the block lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, b << 16 | a);
    return out;
}

struct Pass {
    int x0, y0, dx, dy;
};
constexpr Pass kWhole[] = {{0, 0, 1, 1}};
constexpr Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The filtered scanlines (filter type 0) of every pass in order; a pass
// without pixels has no lines.
Bytes scanlines(const PngFixture& f) {
    const int channels = f.colour == PngFixture::Colour::rgb ? 3 : 1;
    Bytes out;
    auto passes = f.interlaced ? std::span<const Pass>(kAdam7) : std::span<const Pass>(kWhole);
    for (const Pass& p : passes) {
        for (int y = p.y0; y < f.height; y += p.dy) {
            // Without this, a pass with no columns would still emit filter bytes. At width 4, the
            // second Adam7 pass starts at x = 4 and is skipped.
            if (p.x0 >= f.width) break;
            out.push_back(0);
            unsigned bits = 0, filled = 0;
            for (int x = p.x0; x < f.width; x += p.dx) {
                for (int c = 0; c < channels; ++c) {
                    const uint8_t v =
                        f.samples[size_t(y * f.width + x) * size_t(channels) + size_t(c)];
                    // The mask keeps an oversized sample from spilling into its neighbours. The
                    // allowed depths divide 8, so filled reaches exactly 8.
                    bits = bits << f.bitDepth | (v & ((1u << f.bitDepth) - 1));
                    filled += unsigned(f.bitDepth);
                    if (filled == 8) {
                        out.push_back(uint8_t(bits));
                        bits = filled = 0;
                    }
                }
            }
            // Pads a partial last byte with zeros on the right: 1-bit samples 1, 0, 1 become 0xA0.
            if (filled > 0) out.push_back(uint8_t(bits << (8 - filled)));
        }
    }
    return out;
}

}  // namespace

std::vector<uint8_t> BuildPng(const PngFixture& f) {
    Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    putBig32(header, uint32_t(f.width));
    putBig32(header, uint32_t(f.height));
    header.insert(header.end(),
                  {uint8_t(f.bitDepth), uint8_t(f.colour), 0, 0, uint8_t(f.interlaced ? 1 : 0)});
    putChunk(out, "IHDR", header);
    if (f.colour == PngFixture::Colour::indexed) putChunk(out, "PLTE", f.palette);
    putChunk(out, "IDAT", storedZlib(scanlines(f)));
    putChunk(out, "IEND", {});
    return out;
}

}  // namespace test_support
