// 256-colour PCX pictures: version 5, one 8-bit plane, run-length encoded
// lines, 769-byte palette trailer. Only that subset is written or accepted.
//
// The codecs work on memory; ReadPcxFile / WritePcxFile add the file side
// through the PC layer's DOS services. Palettes here are the file's own 8-bit
// components (red, green, blue per entry); converting to and from the game's
// 6-bit components is the caller's business.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

constexpr size_t kPcxHeaderSize = 128;
constexpr size_t kPcxTrailerSize = 769;  // marker 12 + 768 palette bytes
constexpr size_t kPcxMinFileSize = kPcxHeaderSize + kPcxTrailerSize + 1;
constexpr uint8_t kPcxPaletteMarker = 12;

using Palette8 = std::array<uint8_t, 768>;

// A picture of palette indices, rows top first, with an 8-bit palette.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height
    Palette8 palette{};
    bool hasPalette = false;
};

// The two line encoders in use. A emits runs of up to 63 bytes; B leaves the
// last byte of each run to stand on its own (the CPS-to-PCX flavour).
enum class PcxLineEncoder { variantA, variantB };

// Room an encoded line can take: a lone byte of 192 or more costs two.
constexpr size_t MaxPcxLineEncoded(size_t width) { return 2 * width; }

// Encode one line into out (MaxPcxLineEncoded(line.size()) bytes) and return
// the number of bytes written.
size_t EncodePcxLineA(std::span<const uint8_t> line, uint8_t* out);
size_t EncodePcxLineB(std::span<const uint8_t> line, uint8_t* out);
size_t EncodePcxLine(PcxLineEncoder encoder, std::span<const uint8_t> line, uint8_t* out);

struct PcxLineResult {
    size_t consumed = 0;  // source bytes used
    size_t produced = 0;  // pixels stored; line.size() when the line is whole
};

// Decodes one line of line.size() pixels. A run that passes the line end is
// cut there. Never reads past source nor writes past line: when the source
// runs out first the result has produced < line.size() and the pixels after
// the produced ones are undefined.
PcxLineResult DecodePcxLine(std::span<const uint8_t> source, std::span<uint8_t> line);

// The line codecs use byte shuffles where the processor has them and a
// portable form elsewhere; both give the same bytes. Tests and benchmarks
// pick one with this. False when the wanted form is not available here.
bool SelectPcxShuffles(bool wanted);

// The 128-byte header as written for a width x height picture.
std::array<uint8_t, kPcxHeaderSize> MakePcxHeader(uint16_t width, uint16_t height);

// A complete file: header, lines encoded one by one, palette trailer.
// width and height must be 1 to 65,535 and pixels hold width * height bytes.
std::vector<uint8_t> EncodePcx(int width, int height, std::span<const uint8_t> pixels,
                               const Palette8& palette, PcxLineEncoder encoder);

// What a reader accepts; the two converters that read PCX differ.
struct PcxRules {
    // Message flavour: the frames-to-SHP wording (names the file) or the
    // picture-to-CPS wording.
    enum class Wording { shapes, picture } wording = Wording::shapes;
    bool requirePalette = false;  // trailer marker must be 12
    int exactWidth = 0;           // 0: any width up to maxWidth
    int exactHeight = 0;          // 0: any height
    int maxWidth = 2048;
    size_t maxPixels = 65535;      // width * height beyond this is too large
    bool requireWholeData = true;  // data ending before the last line fails

    static PcxRules forShapes();
    static PcxRules forPicture();
};

enum class PictureError {
    none,
    cannotOpen,
    readError,
    wrongFormat,    // too small, not a PNG, corrupt
    notSuitable,    // manufacturer / version
    not256Colours,  // PCX colour depth
    notIndexed,     // PNG colour type
    noPalette,
    wrongSize,  // not the exact size the rules ask for
    tooLarge,
    bytesPerLine,
    tooShort,  // encoded data end before the last line
    cannotCreate,
    writeError,
};

// Applies the size part of the rules (shared with the PNG reader).
PictureError CheckPictureSize(int width, int height, const PcxRules& rules);

// Parses a PCX held in memory.
PictureError DecodePcx(std::span<const uint8_t> file, const PcxRules& rules, IndexedPicture& out);

// The one-line message for a reading or writing failure of file name.
std::string PcxErrorText(PictureError error, const PcxRules& rules, std::string_view name);

PictureError ReadPcxFile(std::string_view name, const PcxRules& rules, IndexedPicture& out);

// Writes atomically: an existing file is replaced only when the new one is
// complete; on failure nothing is left behind.
PictureError WritePcxFile(std::string_view name, int width, int height,
                          std::span<const uint8_t> pixels, const Palette8& palette,
                          PcxLineEncoder encoder);

// Reads a whole file into memory through the PC layer (shared by readers).
PictureError ReadWholeFile(std::string_view name, std::vector<uint8_t>& out);
// Writes bytes to name through a replace-on-commit temporary file.
PictureError WriteWholeFile(std::string_view name, std::span<const uint8_t> bytes);

}  // namespace formats
