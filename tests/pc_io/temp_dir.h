// A fresh folder per test, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "pc/testing.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Writes a file below the folder (creating its folders) and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    pc::testing::TempDir temp_{"pc_io"};
    std::filesystem::path path_ = temp_.path();
};
