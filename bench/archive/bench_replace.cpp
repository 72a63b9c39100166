// Replacing an entry with data of another size in a large archive: braxel -r
// as a whole process, each run paired with a cp of the same archive over an
// earlier copy and with that cp followed by a flush of the copy (the rewrite
// flushes its result before it puts it in place). Reports the median of the
// per-run ratios and braxel's own peak memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/whole_runs.h"
#include "formats/bytes.h"
#include "pc/testing.h"

namespace {

namespace fs = std::filesystem;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: bench_archive_replace [--mb SIZE] [--runs N] [--dir FOLDER] "
                 "[--braxel PROGRAM]\n"
                 "  --mb SIZE     archive size in MB (default 512)\n"
                 "  --runs N      timed runs, each braxel -r paired with cp (default 7)\n"
                 "  --dir FOLDER  where the archive and its copies are made (default: the\n"
                 "                temporary folder); it needs room for three archives\n"
                 "  --braxel P    the program timed (default: the one built with this)\n");
}

struct Options {
    int megabytes = 512;
    int runs = 7;
    std::string dir = fs::temp_directory_path().string();
    std::string braxel = BRAXEL_PROGRAM;
};

// Exits with 0 after --help, with 2 after anything it does not know.
Options parse(int argc, char** argv) {
    Options o;
    // The table holds pointers into o, so parsing fills the options in place and whatever is not
    // given keeps its default.
    bench::ParseArguments(argc, argv, "bench_archive_replace", usage,
                          {{.name = "--mb", .number = &o.megabytes},
                           {.name = "--runs", .number = &o.runs},
                           {.name = "--dir", .text = &o.dir},
                           {.name = "--braxel", .text = &o.braxel}});
    return o;
}

struct Run {
    double seconds = 0;
    long peakKb = 0;
    int status = 0;
};

// cp, sync and braxel all go through here, so their times include the same cost of starting a
// process and can be compared.
Run runChild(const std::string& program, const std::vector<std::string>& args) {
    pc::testing::ProcessOptions options;
    options.measurePeakMemory = true;
    const auto child = pc::testing::runProcess(program, args, options);
    return Run{child.seconds, child.peakMemoryKb, child.exitCode};
}

// Writes one prepared chunk of 1 MiB over and over, the last time only in part: 2.5 MiB is two
// whole chunks and 524288 bytes of a third. The product alone repeats every 256 bytes; the shift
// adds 1 for each further 4096, so that neighbouring pages differ. The seed makes the data of
// different entries differ.
void writePattern(std::ofstream& out, uint64_t bytes, uint8_t seed) {
    std::vector<char> chunk(1 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = char(seed + i * 31 + (i >> 12));
    while (bytes > 0) {
        const size_t n = size_t(std::min<uint64_t>(bytes, chunk.size()));
        out.write(chunk.data(), std::streamsize(n));
        bytes -= n;
    }
}

// Lays out a 16-bit entry count, a 32-bit body size, then 12 bytes for each entry: id, offset,
// size. Offsets count from the start of the body, so with 64 entries of 8 MiB entry 32 lies at
// 268435456. The body size is a 32-bit product, so all the entries together must stay below 4 GiB.
void makeArchive(const std::string& path, int entries, uint32_t entrySize) {
    std::vector<uint8_t> head;
    formats::PutU16(head, uint16_t(entries));
    formats::PutU32(head, uint32_t(entries) * entrySize);
    for (int i = 0; i < entries; ++i) {
        formats::PutU32(head, uint32_t(i + 1));
        formats::PutU32(head, uint32_t(i) * entrySize);
        formats::PutU32(head, entrySize);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    for (int i = 0; i < entries; ++i) writePattern(out, entrySize, uint8_t(i));
}

void makeInput(const std::string& path, uint64_t size, uint8_t seed) {
    std::ofstream out(path, std::ios::binary);
    writePattern(out, size, seed);
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // Optional, so that the constructor can run inside the try while the folder itself lives until
    // main returns.
    std::optional<pc::testing::TempDir> temp;
    try {
        temp.emplace("bench_archive_replace", o.dir);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s in %s\n", e.what(), o.dir.c_str());
        return 1;
    }
    const fs::path dir = temp->path();
    const int entries = 64;
    // Multiplied in 64 bits, since 2048 MB would already overflow an int. The default of 512 MB
    // gives entries of 8388608 bytes.
    const uint32_t entrySize = uint32_t(uint64_t(o.megabytes) * 1024 * 1024 / entries);
    const std::string archive = (dir / "big.mix").string();
    const std::string copy = (dir / "copy.mix").string();
    const std::string grown = (dir / "grown.bin").string(), shrunk = (dir / "shrunk.bin").string();
    makeArchive(archive, entries, entrySize);
    // Neither input has the entry's first size: at the default they are 8400953 and 8387831 bytes.
    makeInput(grown, entrySize + 12345, 7);
    makeInput(shrunk, entrySize - 777, 9);
    // The first copy, so that every timed cp replaces an earlier one as the
    // rewrite replaces the old archive.
    runChild("cp", {archive, copy});

    std::printf("archive of %d MB, %d entries; braxel -r of entry %d with data of another size\n",
                o.megabytes, entries, entries / 2);
    std::printf("%4s %8s %8s %9s %10s %8s %10s\n", "run", "cp s", "flush s", "braxel s",
                "braxel KB", "/ cp", "/ cp+flush");
    std::vector<double> toCp, toFlushed;
    long peakKb = 0;
    bool failed = false;
    for (int r = 0; r < o.runs; ++r) {
        const Run cp = runChild("cp", {archive, copy});
        // Besides giving the second time to compare with, this writes out what cp left in memory,
        // so that braxel does not have to share the disk with it.
        const Run flush = runChild("sync", {copy});
        // The archive is changed in place and keeps its change for the next run. Grown and shrunk
        // data take turns, so each run really replaces the entry with data of another size. The
        // entry is the middle one, i32, with half of the body behind it.
        const Run replace = runChild(
            o.braxel, {archive, "-r", "i" + std::to_string(entries / 2), r % 2 ? shrunk : grown});
        // A failed run does not stop the others, and its times still enter the medians; it shows
        // in the message at the end and in the exit status.
        failed |= replace.status != 0 || cp.status != 0 || flush.status != 0;
        // Dividing within a run lets a slow spell of the disk weigh on both sides. With cp at 0.3
        // s, the flush at 0.5 s and braxel at 0.6 s the ratios are 2.00 and 0.75.
        toCp.push_back(replace.seconds / cp.seconds);
        toFlushed.push_back(replace.seconds / (cp.seconds + flush.seconds));
        // The highest peak of all the runs is kept, not the median, since memory is reported as a
        // bound.
        peakKb = std::max(peakKb, replace.peakKb);
        std::printf("%4d %8.3f %8.3f %9.3f %10ld %8.2f %10.2f\n", r + 1, cp.seconds, flush.seconds,
                    replace.seconds, replace.peakKb, toCp.back(), toFlushed.back());
    }
    std::printf("median of %d runs: braxel -r / cp = %.2f, braxel -r / (cp + flush) = %.2f\n",
                o.runs, bench::Median(toCp), bench::Median(toFlushed));
    std::printf("peak memory of braxel: %ld KB (archive %d MB)\n", peakKb, o.megabytes);
    if (failed) std::fprintf(stderr, "a run failed\n");
    return failed ? 1 : 0;
}
