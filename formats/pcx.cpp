#include "formats/pcx.h"

#include <algorithm>
#include <cstring>

#include "pc/dos.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace formats {
namespace {

constexpr uint8_t kRunFlag = 0xC0;

uint16_t word(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

void putWord(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Length of the leading stretch of line (from j) made of bytes that go out as
// they are: below 192 and unlike their successor inside the line. Both
// encoders treat such bytes the same way, so they can be copied in bulk.
size_t plainStretch(const uint8_t* line, size_t j, size_t width) {
    size_t start = j;
#if defined(__SSE2__)
    const __m128i limit = _mm_set1_epi8(char(0xBF));
    while (j + 17 <= width) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + j));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + j + 1));
        __m128i same = _mm_cmpeq_epi8(a, b);
        __m128i high = _mm_xor_si128(_mm_cmpeq_epi8(_mm_min_epu8(a, limit), a), _mm_set1_epi8(-1));
        int mask = _mm_movemask_epi8(_mm_or_si128(same, high));
        if (mask != 0) return j - start + size_t(__builtin_ctz(unsigned(mask)));
        j += 16;
    }
#endif
    while (j < width && line[j] < kRunFlag && (j + 1 == width || line[j + 1] != line[j])) ++j;
    return j - start;
}

// A byte that is not part of a run: values of 192 and above need the
// one-count run prefix so the decoder does not take them for a count.
inline size_t putSingle(uint8_t value, uint8_t* out) {
    out[0] = 0xC1;
    size_t o = value >= kRunFlag ? 1 : 0;
    out[o] = value;
    return o + 1;
}

// Number of bytes from j on equal to line[j], at most limit.
inline size_t runLength(const uint8_t* line, size_t j, size_t width, size_t limit) {
    size_t end = j + limit < width ? j + limit : width;
    uint8_t v = line[j];
    size_t p = j + 1;
    while (p < end && line[p] == v) ++p;
    return p - j;
}

template <bool kLeaveLast>
size_t encodeLine(std::span<const uint8_t> span, uint8_t* out) {
    const uint8_t* line = span.data();
    const size_t width = span.size();
    size_t j = 0;
    size_t o = 0;
    while (j < width) {
        size_t plain = plainStretch(line, j, width);
        if (plain) {
            std::memcpy(out + o, line + j, plain);
            o += plain;
            j += plain;
            if (j == width) break;
        }
        // Variant A: up to 63 equal bytes in one run. Variant B: a run of
        // n equal bytes counts n - 1 (at most 63) and leaves the last one.
        size_t n = kLeaveLast ? runLength(line, j, width, 64) - 1 : runLength(line, j, width, 63);
        if (n > (kLeaveLast ? 0 : 1)) {
            out[o] = uint8_t(kRunFlag + n);
            out[o + 1] = line[j];
            o += 2;
            j += n;
        } else {
            o += putSingle(line[j], out + o);
            j += 1;
        }
    }
    return o;
}

}  // namespace

size_t EncodePcxLineA(std::span<const uint8_t> line, uint8_t* out) { return encodeLine<false>(line, out); }

size_t EncodePcxLineB(std::span<const uint8_t> line, uint8_t* out) { return encodeLine<true>(line, out); }

size_t EncodePcxLine(PcxLineEncoder encoder, std::span<const uint8_t> line, uint8_t* out) {
    return encoder == PcxLineEncoder::variantA ? EncodePcxLineA(line, out) : EncodePcxLineB(line, out);
}

PcxLineResult DecodePcxLine(std::span<const uint8_t> source, std::span<uint8_t> line) {
    const uint8_t* src = source.data();
    const size_t srcSize = source.size();
    uint8_t* dst = line.data();
    const size_t width = line.size();
    size_t s = 0;
    size_t d = 0;
    while (d < width && s < srcSize) {
#if defined(__SSE2__)
        // Stretches of plain pixels go across sixteen at a time.
        while (d + 16 <= width && s + 16 <= srcSize) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + s));
            __m128i high = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(char(kRunFlag))), v);
            int mask = _mm_movemask_epi8(high);
            size_t plain = mask ? size_t(__builtin_ctz(unsigned(mask))) : 16;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + d), v);  // extra bytes are overwritten below
            s += plain;
            d += plain;
            if (plain < 16) break;
        }
        if (d >= width || s >= srcSize) break;
#endif
        uint8_t b = src[s++];
        if (b < kRunFlag) {
            dst[d++] = b;
            continue;
        }
        if (s >= srcSize) break;  // a count without its value
        uint8_t v = src[s++];
        size_t n = b - kRunFlag;
        if (n > width - d) n = width - d;
        std::memset(dst + d, v, n);
        d += n;
    }
    return {s, d};
}

std::array<uint8_t, kPcxHeaderSize> MakePcxHeader(uint16_t width, uint16_t height) {
    std::array<uint8_t, kPcxHeaderSize> h{};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    putWord(&h[8], uint16_t(width - 1));
    putWord(&h[10], uint16_t(height - 1));
    putWord(&h[12], 20);
    putWord(&h[14], 20);
    h[65] = 1;
    putWord(&h[66], width);
    putWord(&h[68], 2);
    return h;
}

std::vector<uint8_t> EncodePcx(int width, int height, std::span<const uint8_t> pixels,
                               const Palette8& palette, PcxLineEncoder encoder) {
    std::vector<uint8_t> out;
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        pixels.size() < size_t(width) * size_t(height))
        return out;
    const size_t w = size_t(width);
    out.resize(kPcxHeaderSize + MaxPcxLineEncoded(w) * size_t(height) + kPcxTrailerSize);
    auto header = MakePcxHeader(uint16_t(width), uint16_t(height));
    std::memcpy(out.data(), header.data(), header.size());
    size_t o = kPcxHeaderSize;
    for (size_t y = 0; y < size_t(height); ++y)
        o += EncodePcxLine(encoder, pixels.subspan(y * w, w), out.data() + o);
    out[o++] = kPcxPaletteMarker;
    std::memcpy(out.data() + o, palette.data(), palette.size());
    o += palette.size();
    out.resize(o);
    return out;
}

PcxRules PcxRules::forShapes() { return PcxRules{}; }

PcxRules PcxRules::forPicture() {
    PcxRules r;
    r.wording = Wording::picture;
    r.requirePalette = true;
    r.exactWidth = 320;
    r.exactHeight = 200;
    r.maxWidth = 320;
    r.maxPixels = 64000;
    r.requireWholeData = false;
    return r;
}

PictureError CheckPictureSize(int width, int height, const PcxRules& rules) {
    if (width < 1 || height < 1) return PictureError::wrongFormat;
    if (rules.exactWidth && (width != rules.exactWidth || height != rules.exactHeight))
        return PictureError::wrongSize;
    if (width > rules.maxWidth || size_t(width) * size_t(height) > rules.maxPixels)
        return PictureError::tooLarge;
    return PictureError::none;
}

PictureError DecodePcx(std::span<const uint8_t> file, const PcxRules& rules, IndexedPicture& out) {
    if (file.size() < kPcxMinFileSize) return PictureError::wrongFormat;
    if (file[0] != 10 || file[1] != 5) return PictureError::notSuitable;
    // Eight bits in one plane, or one bit in eight planes; eight bits in
    // several planes is true colour and not ours.
    const uint8_t bits = file[3];
    const uint8_t planes = file[65];
    const int depth = bits == 1 ? planes : (planes == 1 ? bits : 0);
    if (depth != 8) return PictureError::not256Colours;
    const size_t trailer = file.size() - kPcxTrailerSize;
    if (rules.requirePalette && file[trailer] != kPcxPaletteMarker) return PictureError::noPalette;
    const int width = int(word(file, 8)) - int(word(file, 4)) + 1;
    const int height = int(word(file, 10)) - int(word(file, 6)) + 1;
    if (PictureError e = CheckPictureSize(width, height, rules); e != PictureError::none) return e;
    if (word(file, 66) != width) return PictureError::bytesPerLine;

    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    out.hasPalette = file[trailer] == kPcxPaletteMarker;
    std::memcpy(out.palette.data(), file.data() + trailer + 1, out.palette.size());

    std::span<const uint8_t> data = file.subspan(kPcxHeaderSize, trailer - kPcxHeaderSize);
    const size_t w = size_t(width);
    for (size_t y = 0; y < size_t(height); ++y) {
        PcxLineResult r = DecodePcxLine(data, std::span<uint8_t>(out.pixels).subspan(y * w, w));
        data = data.subspan(r.consumed);
        if (r.produced < w) {
            if (rules.requireWholeData) return PictureError::tooShort;
            // The decoder may have scribbled past what it produced.
            std::fill(out.pixels.begin() + ptrdiff_t(y * w + r.produced), out.pixels.end(), uint8_t(0));
            break;  // the rest of the picture stays 0
        }
    }
    return PictureError::none;
}

std::string PcxErrorText(PictureError error, const PcxRules& rules, std::string_view name) {
    const bool shapes = rules.wording == PcxRules::Wording::shapes;
    const std::string n(name);
    switch (error) {
    case PictureError::none: return {};
    case PictureError::cannotOpen:
        return shapes ? "Could not open PCX file : " + n + " !" : "Could not open PCX file !";
    case PictureError::readError:
        return shapes ? "Error reading PCX file : " + n + " !" : "Error reading PCX file !";
    case PictureError::wrongFormat: return shapes ? "Wrong PCX file format !" : "Wrong file format !";
    case PictureError::notSuitable: return "This is not a suitable PCX file !";
    case PictureError::not256Colours: return "This is not a 256 color PCX !";
    case PictureError::notIndexed: return "This is not a 256 color PCX !";
    case PictureError::noPalette: return "Palette not found !";
    case PictureError::wrongSize: return "Only 320x200 images supported";
    case PictureError::tooLarge: return "PCX image too large !";
    case PictureError::bytesPerLine: return "Wrong number of bytes per line !";
    case PictureError::tooShort: return "PCX file too short !";
    case PictureError::cannotCreate: return "Could not write PCX file !";
    case PictureError::writeError: return "Error writing PCX file !";
    }
    return {};
}

PictureError ReadWholeFile(std::string_view name, std::vector<uint8_t>& out) {
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::open(name, pc::dos::Access::read, h) != pc::dos::ok) return PictureError::cannotOpen;
    int64_t size = 0;
    int rc = pc::dos::size(h, size);
    if (rc == pc::dos::ok && size >= 0) {
        out.resize(size_t(size));
        rc = pc::dos::readExact(h, out.data(), out.size());
    }
    pc::dos::close(h);
    return rc == pc::dos::ok ? PictureError::none : PictureError::readError;
}

PictureError WriteWholeFile(std::string_view name, std::span<const uint8_t> bytes) {
    pc::dos::ReplaceFile file;
    if (file.begin(name) != pc::dos::ok) return PictureError::cannotCreate;
    if (file.write(bytes.data(), bytes.size()) != pc::dos::ok || file.commit() != pc::dos::ok) {
        file.abort();
        return PictureError::writeError;
    }
    return PictureError::none;
}

PictureError ReadPcxFile(std::string_view name, const PcxRules& rules, IndexedPicture& out) {
    std::vector<uint8_t> file;
    if (PictureError e = ReadWholeFile(name, file); e != PictureError::none) return e;
    return DecodePcx(file, rules, out);
}

PictureError WritePcxFile(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                          const Palette8& palette, PcxLineEncoder encoder) {
    std::vector<uint8_t> bytes = EncodePcx(width, height, pixels, palette, encoder);
    if (bytes.empty()) return PictureError::writeError;
    return WriteWholeFile(name, bytes);
}

}  // namespace formats
