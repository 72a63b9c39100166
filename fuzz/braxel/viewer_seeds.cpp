// Writes seed inputs for fuzz_viewers into the folder given: one entry of
// each picture type for its viewer, with a few keys.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/cps.h"
#include "formats/palette.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "formats/wsa.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Writes the layout fuzz_viewers reads: viewer byte, key count, keys, entry. The target takes the
// count modulo 9, so more than eight keys would shift where the entry starts.
void write(const fs::path& dir, int n, uint8_t viewer, const Bytes& keys, const Bytes& entry) {
    std::ofstream out(dir / ("seed" + std::to_string(n)), std::ios::binary);
    Bytes input = {viewer, uint8_t(keys.size())};
    input.insert(input.end(), keys.begin(), keys.end());
    input.insert(input.end(), entry.begin(), entry.end());
    out.write(reinterpret_cast<const char*>(input.data()), std::streamsize(input.size()));
}

// Gives a repeatable pattern of values 0 to 96; the seed shifts the start, so seed 1 begins 13,
// 20, 27 and frames with different seeds differ.
Bytes pixels(size_t n, int seed) {
    Bytes p(n);
    for (size_t i = 0; i < n; ++i) p[i] = uint8_t((i * 7 + size_t(seed) * 13) % 97);
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 1;
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    formats::Palette palette;
    for (size_t i = 0; i < palette.rgb.size(); ++i) palette.rgb[i] = uint8_t(i % 64);

    Bytes cps;
    formats::WriteCps(pixels(formats::cpsPixels, 1), palette, cps);
    // The highest image number besides 255 is 3, hence the four 576-byte images below.
    Bytes cells = {0, 1, 255, 3, 1, 0};
    const Bytes tmp = formats::WriteTmp(cells, pixels(4 * 576, 2));
    formats::ShpHeader sh;
    sh.width = 12;
    sh.height = 9;
    formats::ShpWriter shp(sh);
    shp.addKeyFrame(pixels(108, 3));
    shp.addDeltaAgainstKey(pixels(108, 4), 0);
    shp.addDeltaAgainstPrevious(pixels(108, 5));
    formats::WsaHeader wh;
    // The frame reaches 330 across and 210 down, past both edges of a 320x200 screen.
    wh.x = 300;
    wh.y = 190;
    wh.width = 30;
    wh.height = 20;
    wh.period = 0;
    formats::WsaWriter wsa(wh, palette);
    // 600 is 30 x 20, the frame size set in the header.
    for (int f = 0; f < 3; ++f) wsa.addFrame(pixels(600, f));
    Bytes map(8192, 255);
    // Fills the first 200 two-byte cells; the rest keep 255 in both bytes.
    for (size_t c = 0; c < 200; ++c) map[c * 2] = uint8_t(c % 3), map[c * 2 + 1] = uint8_t(c % 5);

    int n = 0;
    // Keys are indices into the target's key table, so 4 is F2. Bit 7 of the viewer byte asks for
    // 320x200, making 0x81 viewer 1 in that mode.
    write(dir, n++, 0, {4}, formats::WritePalette(palette));
    write(dir, n++, 1, {5, 6, 4}, cps);
    write(dir, n++, 0x81, {6}, cps);
    write(dir, n++, 2, {3, 3, 2, 5, 6, 4}, tmp);
    write(dir, n++, 3, {3, 7, 1, 8, 5, 4}, shp.finish());
    write(dir, n++, 4, {6, 4}, wsa.finish(true));
    write(dir, n++, 5, {1, 3, 5, 9, 4}, map);
    write(dir, n++, 0x85, {5, 5, 1, 9}, map);
    return 0;
}
