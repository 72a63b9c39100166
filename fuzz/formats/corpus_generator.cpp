// Writes the seed inputs of one format fuzz target into the folder given as
// the first argument; the folder's name says which target it is for.
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/file.h"
#include "fuzz/formats/seeds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: formats_corpus FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string name = std::filesystem::path(dir).filename().string();
    seeds::Named files;
    auto has = [&](const char* kind) { return name.find(kind) != std::string::npos; };
    if (has("backcopy")) files = seeds::BackCopy();
    else if (has("compact")) files = seeds::Compact();
    else if (has("xordelta")) files = seeds::XorDelta();
    else if (has("cps")) files = seeds::Cps();
    else if (has("shp")) files = seeds::Shp();
    else if (has("tmp")) files = seeds::Tmp();
    else if (has("wsa")) files = seeds::Wsa();
    for (const auto& [file, bytes] : files) {
        if (formats::SaveFile(dir + "/" + file, bytes) != 0) {
            std::fprintf(stderr, "formats_corpus: cannot write %s/%s\n", dir.c_str(), file.c_str());
            return 1;
        }
    }
    return 0;
}
