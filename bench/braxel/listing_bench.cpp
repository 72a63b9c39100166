// Listing a directory of 1,000 files of mixed types (each opened and its
// first bytes identified): braxel as a whole process, headless, from its
// start to its first screen and Esc, side by side with `file -b` on the same
// files as a whole process; and the listing alone, in this process.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/braxel/mixed_files.h"
#include "dirbrowser.h"
#include "pc/dos.h"
#include "pc/testing.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    pc::testing::TempDir dir{"braxel_listing"};
    fs::path path = dir.path();
    pc::testing::TempDir scripts{"braxel_listing_script"};
    std::string escape = scripts / "escape.txt";
    Folder() {
        bench::WriteMixedFiles(path);
        std::ofstream(escape) << "key Esc\n";
    }
};

Folder& folder() {
    static Folder f;
    return f;
}

void BM_BraxelListsTheFolder(benchmark::State& state) {
    pc::testing::ProcessOptions options;
    options.workingDirectory = folder().path.string();
    options.environment = {{"PC_VIDEO", "headless"}, {"PC_INPUT", folder().escape}};
    const std::string braxel = std::string(TOOLSET_BIN_DIR) + "/braxel";
    for (auto _ : state) {
        const auto run = pc::testing::runProcess(braxel, {}, options);
        if (run.exitCode != 0) {
            state.SkipWithError(("braxel failed: " + run.err).c_str());
            break;
        }
    }
}
BENCHMARK(BM_BraxelListsTheFolder)->UseRealTime()->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_FileCommand)->UseRealTime()->Unit(benchmark::kMillisecond);

// The listing alone: the folder read and every file identified.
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

}  // namespace
