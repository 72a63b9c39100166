/*
 * Wraps the line codecs in a PCX header and palette trailer, and checks that container when
 * reading. Encoding appends header, lines and trailer in file order. Decoding finds the trailer by
 * counting back from the file's end, tests the header against the rules, then walks the lines
 * through one shrinking span, since each line starts where the previous one's codes stopped.
 * ReadPictureFile loads the bytes for whichever decoder it is given.
 */
#include "formats/pcx.h"

#include <algorithm>
#include <cstring>

#include "formats/bytes.h"
#include "formats/file.h"

namespace formats {

std::array<uint8_t, kPcxHeaderSize> MakePcxHeader(uint16_t width, uint16_t height) {
    std::array<uint8_t, kPcxHeaderSize> h{};
    h[0] = 10;
    h[1] = 5;
    h[2] = 1;
    h[3] = 8;
    // Corners are inclusive and the minimum stays 0: width 320 is stored as 319, and DecodePcx
    // adds the 1 back.
    SetU16(h, 8, uint16_t(width - 1));
    SetU16(h, 10, uint16_t(height - 1));
    SetU16(h, 12, 20);
    SetU16(h, 14, 20);
    h[65] = 1;
    // Bytes per line equal the width even when it is odd; DecodePcx refuses any other value.
    SetU16(h, 66, width);
    SetU16(h, 68, 2);
    return h;
}

std::vector<uint8_t> EncodePcx(int width, int height, std::span<const uint8_t> pixels,
                               const Palette8& palette, PcxLineEncoder encoder) {
    std::vector<uint8_t> out;
    if (width < 1 || height < 1 || width > 65535 || height > 65535 ||
        pixels.size() < size_t(width) * size_t(height))
        return out;
    const size_t w = size_t(width);
    // Room for the longest file, but only the bytes written are touched:
    // the lines are encoded one at a time and appended.
    out.reserve(kPcxHeaderSize + MaxPcxLineEncoded(w) * size_t(height) + kPcxTrailerSize);
    const auto header = MakePcxHeader(uint16_t(width), uint16_t(height));
    out.insert(out.end(), header.begin(), header.end());
    // Sized for the worst case and reused for each line, since the encoder gets a bare pointer
    // with no length. Only the n bytes it reports are appended.
    std::vector<uint8_t> line(MaxPcxLineEncoded(w));
    for (size_t y = 0; y < size_t(height); ++y) {
        const size_t n = EncodePcxLine(encoder, pixels.subspan(y * w, w), line.data());
        out.insert(out.end(), line.begin(), line.begin() + std::ptrdiff_t(n));
    }
    out.push_back(kPcxPaletteMarker);
    out.insert(out.end(), palette.begin(), palette.end());
    return out;
}

PcxRules PcxRules::forShapes() { return PcxRules{}; }

PcxRules PcxRules::forPicture() {
    PcxRules r;
    r.requirePalette = true;
    r.exactWidth = 320;
    r.exactHeight = 200;
    r.maxWidth = 320;
    r.maxPixels = 64000;
    // Truncated data is accepted: the missing pixels become 0.
    r.requireWholeData = false;
    return r;
}

PictureError CheckPictureSize(int width, int height, const PcxRules& rules) {
    // A reader that wants one size names it for any other, x min past x max
    // included.
    if (rules.exactWidth && (width != rules.exactWidth || height != rules.exactHeight))
        return PictureError::wrongSize;
    // Comes before the casts to size_t, which would turn a negative dimension into a huge one.
    if (width < 1 || height < 1) return PictureError::wrongFormat;
    if (width > rules.maxWidth || size_t(width) * size_t(height) > rules.maxPixels)
        return PictureError::tooLarge;
    return PictureError::none;
}

PictureError DecodePcx(std::span<const uint8_t> file, const PcxRules& rules, IndexedPicture& out) {
    // Keeps the header reads in range and the trailer subtraction below from wrapping.
    if (file.size() < kPcxMinFileSize) return PictureError::wrongFormat;
    if (file[0] != 10 || file[1] != 5) return PictureError::notSuitable;
    // Eight bits in one plane, or one bit in eight planes; eight bits in
    // several planes is true colour and not ours.
    const uint8_t bits = file[3];
    const uint8_t planes = file[65];
    const int depth = bits == 1 ? planes : (planes == 1 ? bits : 0);
    if (depth != 8) return PictureError::not256Colours;
    // In a 1,000-byte file the marker is at 231, so encoded lines may occupy bytes 128 to 230 and
    // never run into the palette.
    const size_t trailer = file.size() - kPcxTrailerSize;
    if (rules.requirePalette && file[trailer] != kPcxPaletteMarker) return PictureError::noPalette;
    // The fields are widened to int before subtracting, so a minimum of 10 and a maximum of 0 give
    // -9, which the size check rejects.
    const int width = int(ReadU16(file, 8)) - int(ReadU16(file, 4)) + 1;
    const int height = int(ReadU16(file, 10)) - int(ReadU16(file, 6)) + 1;
    if (PictureError e = CheckPictureSize(width, height, rules); e != PictureError::none) return e;
    if (ReadU16(file, 66) != width) return PictureError::bytesPerLine;

    out.width = width;
    out.height = height;
    out.pixels.assign(size_t(width) * size_t(height), 0);
    out.hasPalette = file[trailer] == kPcxPaletteMarker;
    // Copied even when the marker is absent, so the palette means something only if hasPalette is
    // true.
    std::memcpy(out.palette.data(), file.data() + trailer + 1, out.palette.size());

    std::span<const uint8_t> data = file.subspan(kPcxHeaderSize, trailer - kPcxHeaderSize);
    const size_t w = size_t(width);
    for (size_t y = 0; y < size_t(height); ++y) {
        // The target is exactly one line: a run reaching past its end is cut there and the excess
        // dropped, not carried into the next line.
        PcxLineResult r = DecodePcxLine(data, std::span<uint8_t>(out.pixels).subspan(y * w, w));
        data = data.subspan(r.consumed);
        if (r.produced < w) {
            // Unlike the earlier failures, this one leaves out partly filled.
            if (rules.requireWholeData) return PictureError::tooShort;
            // The decoder may have scribbled past what it produced.
            std::fill(out.pixels.begin() + ptrdiff_t(y * w + r.produced), out.pixels.end(),
                      uint8_t(0));
            break;  // the rest of the picture stays 0
        }
    }
    return PictureError::none;
}

PictureError ReadPictureFile(std::string_view name, const PcxRules& rules, PictureDecoder decode,
                             IndexedPicture& out) {
    std::vector<uint8_t> file;
    // The buffer dies with this function, so decode must copy whatever it keeps into out.
    switch (LoadInput(name, rules.maxFileBytes, file)) {
    case LoadFailure::none: return decode(file, rules, out);
    case LoadFailure::cannotOpen: return PictureError::cannotOpen;
    case LoadFailure::notRegularFile: return PictureError::notRegularFile;
    case LoadFailure::tooLarge: return PictureError::tooLarge;
    case LoadFailure::readError: break;
    }
    return PictureError::readError;
}

PictureError ReadPcxFile(std::string_view name, const PcxRules& rules, IndexedPicture& out) {
    return ReadPictureFile(name, rules, DecodePcx, out);
}

}  // namespace formats
