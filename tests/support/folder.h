// A fresh folder per test, removed with everything in it afterwards, and
// whole files written and read back byte for byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pc/testing.h"

namespace test_support {

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::filesystem::path& path);  // empty when missing
std::string ReadText(const std::filesystem::path& path);
// Creates the folders on the way.
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);

class Folder {
public:
    explicit Folder(std::string_view prefix = "toolset_test") : temp_(prefix) {}

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

    // Writes a file below the folder and returns its path.
    std::string write(const std::string& name, const Bytes& bytes) const;
    std::string write(const std::string& name, std::string_view text) const;
    std::string write(const std::string& name, const char* text) const {
        return write(name, std::string_view(text));
    }
    Bytes read(const std::string& name) const { return ReadBytes(path_ / name); }
    std::string readText(const std::string& name) const { return ReadText(path_ / name); }
    bool has(const std::string& name) const { return std::filesystem::exists(path_ / name); }
    // Names of all files below the folder, relative to it, sorted.
    std::vector<std::string> files() const;

private:
    pc::testing::TempDir temp_;
    std::filesystem::path path_ = temp_.path();
};

}  // namespace test_support
