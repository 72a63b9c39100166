#include "run_support.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "formats/pcx.h"
#include "formats/shp.h"

namespace convert_test {

std::vector<std::string> RunResult::lines() const {
    std::vector<std::string> out;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

Folder::Folder() = default;

Folder::~Folder() = default;

void Folder::write(const std::string& name, const Bytes& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Folder::write(const std::string& name, const std::string& text) const {
    write(name, Bytes(text.begin(), text.end()));
}

Bytes Folder::read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool Folder::has(const std::string& name) const { return std::filesystem::exists(path_ / name); }

std::vector<std::string> Folder::files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), path_).string());
    std::sort(out.begin(), out.end());
    return out;
}

RunResult Folder::run(const std::string& program, const std::vector<std::string>& args) const {
    pc::testing::ProcessOptions options;
    options.workingDirectory = path_.string();
    options.environment = {{"PC_VIDEO", "headless"}};
    options.errorToOutput = true;
    const auto result =
        pc::testing::runProcess(std::string(TOOLSET_BIN_DIR) + "/" + program, args, options);
    return {result.exitCode, result.out};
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
