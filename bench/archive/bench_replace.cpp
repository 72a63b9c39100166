// Replacing an entry with data of another size in a large archive, timed as
// whole runs side by side with cp of the same archive over an earlier copy
// (and cp followed by a sync of the copy, since the rewrite flushes its
// result to disk before it puts it in place). Reports the wall time and peak
// memory of each child process.
//
//   bench_archive_replace [--mb SIZE] [--runs N] [--dir FOLDER]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mix.h"
#include "pc/testing.h"
#include "report.h"
#include "rewrite.h"

namespace {

namespace fs = std::filesystem;

struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    int status = 0;
};

Run runChild(const std::vector<std::string>& args) {
    pc::testing::ProcessOptions options;
    options.measurePeakMemory = true;
    const auto child = pc::testing::runProcess(args[0], {args.begin() + 1, args.end()}, options);
    return Run{child.seconds, child.peakMemoryKb, child.exitCode};
}

void writePattern(std::ofstream& out, uint64_t bytes, uint8_t seed) {
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(seed + i * 31);
    while (bytes > 0) {
        const size_t n = size_t(std::min<uint64_t>(bytes, chunk.size()));
        out.write(chunk.data(), std::streamsize(n));
        bytes -= n;
    }
}

void writeLe(std::ofstream& out, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.put(char(v >> (8 * i)));
}

void makeArchive(const std::string& path, int entries, uint32_t entrySize) {
    std::ofstream out(path, std::ios::binary);
    writeLe(out, uint32_t(entries), 2);
    writeLe(out, uint32_t(entries) * entrySize, 4);
    for (int i = 0; i < entries; ++i) {
        writeLe(out, uint32_t(i + 1), 4);
        writeLe(out, uint32_t(i) * entrySize, 4);
        writeLe(out, entrySize, 4);
    }
    for (int i = 0; i < entries; ++i) writePattern(out, entrySize, uint8_t(i));
}

void makeInput(const std::string& path, uint64_t size, uint8_t seed) {
    std::ofstream out(path, std::ios::binary);
    writePattern(out, size, seed);
}

int childReplace(const char* archivePath, int index, const char* input) {
    interactive = false;
    MixArchive archive;
    if (!openArchive(archive, archivePath)) return 1;
    const bool ok = replaceEntry(archive, index, input);
    closeArchive(archive);
    return ok ? 0 : 1;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child-replace") == 0)
        return childReplace(argv[2], std::atoi(argv[3]), argv[4]);

    int megabytes = 512, runs = 7;
    std::string base = fs::temp_directory_path().string();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mb") == 0) megabytes = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--dir") == 0) base = argv[i + 1];
    }
    std::optional<pc::testing::TempDir> temp;
    try {
        temp.emplace("bench_archive_replace", base);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s in %s\n", e.what(), base.c_str());
        return 1;
    }
    const fs::path dir = temp->path();
    const int entries = 64;
    const uint32_t entrySize = uint32_t(uint64_t(megabytes) * 1024 * 1024 / entries);
    const std::string archive = (dir / "big.mix").string();
    const std::string copy = (dir / "copy.mix").string();
    const std::string syncedCopy = (dir / "synced.mix").string();
    const std::string grown = (dir / "grown.bin").string(), shrunk = (dir / "shrunk.bin").string();
    makeArchive(archive, entries, entrySize);
    makeInput(grown, entrySize + 12345, 7);
    makeInput(shrunk, entrySize - 777, 9);
    const std::string self = argv[0];

    std::printf("archive of %d MB, %d entries; replacing entry %d with data of another size\n",
                megabytes, entries, entries / 2);
    std::printf("%4s %10s %12s %12s %10s %10s %10s\n", "run", "cp s", "cp+sync s", "replace s",
                "cp KB", "repl. KB", "ratio");
    std::vector<double> cpTimes, syncTimes, replaceTimes;
    long cpRss = 0, replaceRss = 0;
    bool failed = false;
    for (int r = 0; r < runs; ++r) {
        // Each copy overwrites its own earlier copy, as the rewrite replaces
        // the old archive; the second also waits for the data to reach the
        // disk, as the rewrite does before the rename.
        const Run cp = runChild({"cp", archive, copy});
        const Run copied = runChild({"cp", archive, syncedCopy});
        const Run synced = runChild({"sync", syncedCopy});
        const double cpSyncSeconds = copied.seconds + synced.seconds;
        const Run replace = runChild({self, "--child-replace", archive, std::to_string(entries / 2),
                                      r % 2 ? shrunk : grown});
        failed |= replace.status != 0 || cp.status != 0 || copied.status != 0 || synced.status != 0;
        cpTimes.push_back(cp.seconds);
        syncTimes.push_back(cpSyncSeconds);
        replaceTimes.push_back(replace.seconds);
        cpRss = std::max(cpRss, cp.maxRssKb);
        replaceRss = std::max(replaceRss, replace.maxRssKb);
        std::printf("%4d %10.3f %12.3f %12.3f %10ld %10ld %10.2f\n", r + 1, cp.seconds,
                    cpSyncSeconds, replace.seconds, cp.maxRssKb, replace.maxRssKb,
                    replace.seconds / cpSyncSeconds);
    }
    std::printf(
        "median: cp %.3f s, cp+sync %.3f s, replace %.3f s; replace / cp+sync = %.2f, "
        "replace / cp = %.2f\n",
        median(cpTimes), median(syncTimes), median(replaceTimes),
        median(replaceTimes) / median(syncTimes), median(replaceTimes) / median(cpTimes));
    std::printf("peak memory: cp %ld KB, replace %ld KB (archive %d MB)\n", cpRss, replaceRss,
                megabytes);
    return failed ? 1 : 0;
}
