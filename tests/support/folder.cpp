/*
 * Reads and writes whole files in binary mode, so line ends pass unchanged. Both write functions
 * end in WriteText, and the folder's members add its path and return the full name.
 */
#include "tests/support/folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace test_support {

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A stream that failed to open is at its end at once, which gives an empty result.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    WriteText(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void WriteText(const std::filesystem::path& path, std::string_view text) {
    // A bare file name has an empty parent path, and there is no folder to create.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
}

std::string Folder::write(const std::string& name, const Bytes& bytes) const {
    WriteBytes(path_ / name, bytes);
    return (path_ / name).string();
}

std::string Folder::write(const std::string& name, std::string_view text) const {
    WriteText(path_ / name, text);
    return (path_ / name).string();
}

std::vector<std::string> Folder::files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(path_))
        if (e.is_regular_file()) out.push_back(std::filesystem::relative(e.path(), path_).string());
    // Directory iteration has no specified order; sorting lets callers compare with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace test_support
