// Listing a directory of 1,000 files of mixed types (each opened and its
// first bytes identified), side by side with `file -b` on the same files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dirbrowser.h"
#include "formats/bytes.h"
#include "mixwrite.h"
#include "pc/dos.h"
#include "pc/testing.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> fileOfKind(int i) {
    std::vector<uint8_t> data;
    switch (i % 8) {
    case 0: {  // text
        std::string t;
        for (int l = 0; l < 40; ++l)
            t += "line " + std::to_string(l) + " of file " + std::to_string(i) + "\r\n";
        data.assign(t.begin(), t.end());
        break;
    }
    case 1: {  // configuration
        const std::string t = "[Basic]\r\nName=File " + std::to_string(i) + "\r\n[Map]\r\nX=1\r\n";
        data.assign(t.begin(), t.end());
        break;
    }
    case 2: data.assign(768, uint8_t(i)); break;  // palette-sized
    case 3: data.assign(8192, 0xFF); break;       // map-sized
    case 4:                                       // archive
        data = mixwrite::buildMix(
            {{1, std::vector<uint8_t>(100, 1)}, {2, std::vector<uint8_t>(2000, 2)}});
        break;
    case 5: {  // picture header
        data.assign(20000, 0x80);
        const uint16_t sizeField = uint16_t(data.size() - 2);
        formats::SetU16(data, 0, sizeField);
        formats::SetU16(data, 2, 4);
        break;
    }
    case 6: data.assign(100000, uint8_t(0x90 + i % 16)); break;  // large, unknown
    default:
        for (int b = 0; b < 3000; ++b) data.push_back(uint8_t((b * 131 + i) & 0xFF));
        break;
    }
    return data;
}

struct Folder {
    pc::testing::TempDir dir{"braxel_listing"};
    fs::path path = dir.path();
    Folder() {
        for (int i = 0; i < 1000; ++i) {
            const auto data = fileOfKind(i);
            std::ofstream(path / ("F" + std::to_string(i) + ".DAT"), std::ios::binary)
                .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        }
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_ReadDirectory(benchmark::State& state) {
    const std::string dir = folder().path.string();
    std::string previous;
    pc::dos::currentDirectory(previous);
    pc::dos::changeDirectory(dir);
    DirListing listing;
    for (auto _ : state) {
        readDirectory(listing, "*.*", sortByType);
        benchmark::DoNotOptimize(listing.entries.data());
    }
    pc::dos::changeDirectory(previous);
    state.counters["files"] = double(listing.count());
}
BENCHMARK(BM_ReadDirectory)->Unit(benchmark::kMillisecond);

void BM_FileCommand(benchmark::State& state) {
    std::vector<std::string> args{"-b", "--"};
    for (const auto& entry : fs::directory_iterator(folder().path))
        args.push_back(entry.path().filename().string());
    std::sort(args.begin() + 2, args.end());
    pc::testing::ProcessOptions options;
    options.workingDirectory = folder().path.string();
    for (auto _ : state) {
        if (pc::testing::runProcess("file", args, options).exitCode != 0) {
            state.SkipWithError("file -b failed");
            break;
        }
    }
}
BENCHMARK(BM_FileCommand)->Unit(benchmark::kMillisecond);

}  // namespace
