#include "run_support.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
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

Folder::Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "convert_test_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    path_ = buffer.data();
}

Folder::~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void Folder::write(const std::string& name, const Bytes& bytes) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream out(path_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Folder::write(const std::string& name, const std::string& text) const { write(name, Bytes(text.begin(), text.end())); }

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

namespace {
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

RunResult Folder::run(const std::string& program, const std::vector<std::string>& args) const {
    std::string command = "cd " + quoted(path_.string()) + " && PC_VIDEO=headless " +
                          quoted(std::string(TOOLSET_BIN_DIR) + "/" + program);
    for (const std::string& a : args) command += " " + quoted(a);
    command += " 2>&1 </dev/null";
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> chunk;
    for (size_t n; (n = fread(chunk.data(), 1, chunk.size(), p)) > 0;) r.output.append(chunk.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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
