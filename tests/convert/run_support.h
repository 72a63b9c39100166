// Running the converters as a user would: a fresh folder per test, files
// written into it, the program started there, its output and exit code.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pc/testing.h"

namespace convert_test {

using Bytes = std::vector<uint8_t>;

struct RunResult {
    int code = -1;
    std::string output;
    std::vector<std::string> lines() const;
};

class Folder {
public:
    Folder();
    ~Folder();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    void write(const std::string& name, const Bytes& bytes) const;
    void write(const std::string& name, const std::string& text) const;
    Bytes read(const std::string& name) const;
    bool has(const std::string& name) const;
    // Names of all files, sorted.
    std::vector<std::string> files() const;
    // Runs build/bin/<program> with arguments in this folder.
    RunResult run(const std::string& program, const std::vector<std::string>& args) const;

private:
    pc::testing::TempDir temp_{"convert_test"};
    std::filesystem::path path_ = temp_.path();
};

// Fixtures.
Bytes Ramp(size_t n, unsigned step = 1);    // i * step mod 256
Bytes GamePaletteBytes(unsigned seed = 1);  // 768 bytes of 0-63
Bytes PcxFile(int width, int height, const Bytes& pixels, const Bytes& palette8);
Bytes ShpFile(int width, int height, const std::vector<Bytes>& frames);

}  // namespace convert_test
