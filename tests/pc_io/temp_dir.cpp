/*
 * Writes and reads whole files below a test's folder in binary mode, so bytes pass unchanged.
 */
#include "temp_dir.h"

#include <fstream>
#include <sstream>

TempDir::TempDir() = default;

TempDir::~TempDir() = default;

std::string TempDir::write(const std::string& name, const std::string& bytes) const {
    auto p = path_ / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
}

std::string TempDir::read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
