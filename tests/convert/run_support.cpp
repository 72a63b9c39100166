/*
 * Runs a converter inside the test's folder with the headless video setting and its two output
 * streams joined, and builds repeatable palettes, byte patterns, PCX files and SHP files for the
 * tests to feed it.
 */
#include "run_support.h"

#include <algorithm>

#include "formats/pcx.h"
#include "formats/shp.h"

namespace convert_test {

RunResult Folder::run(const std::string& program, const std::vector<std::string>& args) const {
    pc::testing::ProcessOptions options;
    options.workingDirectory = path().string();
    options.environment = {{"PC_VIDEO", "headless"}};
    options.errorToOutput = true;
    return test_support::RunProgram(std::string(TOOLSET_BIN_DIR) + "/" + program, args, options);
}

Bytes Ramp(size_t n, unsigned step) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * step);
    return b;
}

Bytes GamePaletteBytes(unsigned seed) {
    Bytes p(768);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((i * seed + i / 3) % 64);
    return p;
}

Bytes PcxFile(int width, int height, const Bytes& pixels, const Bytes& palette8) {
    formats::Palette8 colours{};
    // A palette longer than 768 bytes is cut, and a shorter one leaves the remaining colours at
    // zero: 48 bytes set entries 0 to 15 only.
    std::copy_n(palette8.begin(), std::min<size_t>(768, palette8.size()), colours.begin());
    return formats::EncodePcx(width, height, pixels, colours, formats::PcxLineEncoder::variantA);
}

Bytes ShpFile(int width, int height, const std::vector<Bytes>& frames) {
    formats::ShpHeader h;
    h.width = uint16_t(width);
    h.height = uint16_t(height);
    formats::ShpWriter w(h);
    for (const Bytes& f : frames) w.addKeyFrame(f);
    return w.finish();
}

}  // namespace convert_test
