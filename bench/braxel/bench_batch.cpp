// braxel's forms for scripts timed as whole processes, each run paired with
// its peer on the same bytes: --extract-all of a large archive beside cp -r
// of the files it writes (and cp -r followed by a flush, since the export
// flushes its files before it puts them in place), --create beside cat of
// the files, --export-png of 500 pictures beside ImageMagick's convert of
// the same pictures from PCX to PNG, and --list of 500 entries. Reports the
// median of the per-run ratios.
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

#include "bench/pictures.h"
#include "bench/whole_runs.h"
#include "formats/cps.h"
#include "formats/palette.h"
#include "formats/pcx.h"
#include "formats/pcx_lines.h"
#include "mixwrite.h"
#include "pc/testing.h"

namespace {

namespace fs = std::filesystem;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: bench_braxel_batch [--mb SIZE] [--runs N] [--dir FOLDER] [--braxel P]\n"
                 "                          [--convert P]\n"
                 "  --mb SIZE     archive size for --extract-all and --create (default 512)\n"
                 "  --runs N      timed runs of each form, each paired with its peer (default 5)\n"
                 "  --dir FOLDER  where the files are made (default: the temporary folder); it\n"
                 "                needs room for five times the archive\n"
                 "  --braxel P    the program timed (default: the one built with this)\n"
                 "  --convert P   ImageMagick's convert (default /usr/bin/convert)\n");
}

struct Options {
    int megabytes = 512;
    int runs = 5;
    std::string dir = fs::temp_directory_path().string();
    std::string braxel = BRAXEL_PROGRAM;
    std::string convert = "/usr/bin/convert";
};

// Exits with 0 after --help, with 2 after anything it does not know.
Options parse(int argc, char** argv) {
    Options o;
    bench::ParseArguments(argc, argv, "bench_braxel_batch", usage,
                          {{.name = "--mb", .number = &o.megabytes},
                           {.name = "--runs", .number = &o.runs},
                           {.name = "--dir", .text = &o.dir},
                           {.name = "--braxel", .text = &o.braxel},
                           {.name = "--convert", .text = &o.convert}});
    return o;
}

struct Timed {
    double seconds = 0;
    bool ok = false;
};

// A failing child is reported at once with its own error text, but the benchmark goes on; the
// callers gather ok into the exit status.
Timed run(const std::string& program, const std::vector<std::string>& args,
          const fs::path& where = {}) {
    pc::testing::ProcessOptions options;
    options.workingDirectory = where.string();
    const auto child = pc::testing::runProcess(program, args, options);
    if (child.exitCode != 0)
        std::fprintf(stderr, "%s failed (%d): %s\n", program.c_str(), child.exitCode,
                     child.err.c_str());
    return {child.seconds, child.exitCode == 0};
}

// 500 entries of unknown data, the body in index order.
void makeLargeArchive(const fs::path& path, uint64_t bytes) {
    const int entries = 500;
    // Rounded down, so the archive can be slightly smaller than asked: 512 MB gives entries of
    // 1073741 bytes, 536870500 in all, 412 short.
    const uint32_t size = uint32_t(bytes / entries);
    std::vector<mixwrite::Record> records;
    // The ids run from 1 to 500. main relies on this when it builds the names of the extracted
    // files for cat.
    for (int i = 0; i < entries; ++i) records.push_back({i + 1, int32_t(uint32_t(i) * size), size});
    std::ofstream out(path, std::ios::binary);
    // Only the header and the index are built here, with no body. The entries follow one at a
    // time, so memory holds a single entry and not the whole archive.
    const std::vector<uint8_t> head =
        mixwrite::rawMix(uint16_t(entries), size * entries, records, {});
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
    std::vector<char> chunk(size);
    for (int i = 0; i < entries; ++i) {
        // The high bit is set in each byte, so no entry contains plain text. Adding the index
        // shifts the pattern from one entry to the next.
        for (size_t b = 0; b < chunk.size(); ++b) chunk[b] = char(0x80 | (b * 31 + size_t(i)));
        out.write(chunk.data(), std::streamsize(chunk.size()));
    }
}

formats::Palette benchPalette() {
    formats::Palette p;
    // The remainder keeps each component between 0 and 63, the range of a VGA palette: component
    // 10 is (70 + 3) % 64 = 9.
    for (size_t i = 0; i < p.rgb.size(); ++i) p.rgb[i] = uint8_t((i * 7 + i / 3) % 64);
    return p;
}

// 500 CPS pictures of every kind in an archive, and the same pictures
// as PCX files for the peer.
void makePictures(const fs::path& archive, const fs::path& pcxFolder) {
    fs::create_directories(pcxFolder);
    const formats::Palette palette = benchPalette();
    std::vector<mixwrite::Entry> list;
    // The kinds take turns, and the seed i + 1 makes pictures of the same kind differ. Both
    // programs get the same pixels and palette, once as CPS in the archive and once as PCX.
    for (int i = 0; i < 500; ++i) {
        const std::vector<uint8_t> pixels =
            bench::Picture(bench::KindAt(i % bench::kKindCount), 320, 200, unsigned(i + 1));
        std::vector<uint8_t> cps;
        formats::WriteCps(pixels, palette, cps);
        list.push_back({0x1000 + i, cps});
        char name[32];
        // The file is named after the entry's id in eight hex digits, from 00001000.pcx to
        // 000011F3.pcx.
        std::snprintf(name, sizeof name, "%08X.pcx", unsigned(0x1000 + i));
        bench::SaveFile(pcxFolder / name,
                        formats::EncodePcx(320, 200, pixels, formats::PaletteToPcx(palette),
                                           formats::PcxLineEncoder::variantA));
    }
    bench::SaveFile(archive, mixwrite::buildMix(list));
}

// A path that does not exist is no error, so the first run can call this before there is anything
// to remove.
void removeAll(const fs::path& p) {
    std::error_code ignored;
    fs::remove_all(p, ignored);
}

// One ratio for each timed run. flushedRatios stays empty for the forms that are not compared with
// a flushed copy, and report then leaves that part out.
struct Row {
    const char* name;
    std::vector<double> ratios;
    std::vector<double> flushedRatios;
};

void report(const Row& row, const char* peer) {
    std::printf("%-14s median / %s = %.2f", row.name, peer, bench::Median(row.ratios));
    if (!row.flushedRatios.empty())
        std::printf(", / (%s + flush) = %.2f", peer, bench::Median(row.flushedRatios));
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // Optional, so that a folder that cannot be made is caught here, while one that is made lasts
    // to the end of main.
    std::optional<pc::testing::TempDir> temp;
    try {
        temp.emplace("bench_braxel_batch", o.dir);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s in %s\n", e.what(), o.dir.c_str());
        return 1;
    }
    const fs::path dir = temp->path();
    bool ok = true;

    // --extract-all beside cp -r of the files it writes.
    const fs::path big = dir / "big.mix", files = dir / "files";
    makeLargeArchive(big, uint64_t(o.megabytes) << 20);
    // This first extraction is not timed. It makes the files that cp copies, cat joins and
    // --create packs.
    ok &= run(o.braxel, {"--extract-all", big.string(), files.string()}).ok;
    Row extract{"--extract-all", {}, {}};
    std::printf("%d MB in 500 entries\n%4s %9s %9s %9s\n", o.megabytes, "run", "cp -r s", "sync s",
                "braxel s");
    for (int r = 0; r < o.runs; ++r) {
        // Both targets must be gone before each run. cp -r into a folder that exists would put the
        // copy inside it, and braxel would meet the files of the run before.
        removeAll(dir / "cp");
        removeAll(dir / "out");
        const Timed cp = run("cp", {"-r", files.string(), (dir / "cp").string()});
        // Without a path sync flushes everything, so the data cp has just written does not reach
        // the disk during braxel's time.
        const Timed flush = run("sync", {});
        const Timed braxel = run(o.braxel, {"--extract-all", big.string(), (dir / "out").string()});
        ok &= cp.ok && flush.ok && braxel.ok;
        extract.ratios.push_back(braxel.seconds / cp.seconds);
        extract.flushedRatios.push_back(braxel.seconds / (cp.seconds + flush.seconds));
        std::printf("%4d %9.3f %9.3f %9.3f\n", r + 1, cp.seconds, flush.seconds, braxel.seconds);
    }
    // The copies are as large as the archive, so they go before the next part needs the room.
    removeAll(dir / "cp");
    removeAll(dir / "out");

    // --create beside cat of the same files into one.
    std::vector<std::string> catArgs = {"-c", "cat \"$@\" > " + (dir / "cat.bin").string(), "sh"};
    // The sh that ends the first arguments becomes $0, which leaves the paths added here as the
    // "$@" that cat reads. The names are the ids in hex, so entry 10 is 0000000A.bin, and they
    // come in index order.
    for (int i = 1; i <= 500; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%08X.bin", unsigned(i));
        catArgs.push_back((files / name).string());
    }
    Row create{"--create", {}, {}};
    std::printf("%4s %9s %9s\n", "run", "cat s", "braxel s");
    // From the second run on both results already exist: the shell's redirection empties its file,
    // and braxel is given --force.
    for (int r = 0; r < o.runs; ++r) {
        const Timed cat = run("/bin/sh", catArgs);
        const Timed braxel =
            run(o.braxel, {"--create", (dir / "new.mix").string(), files.string(), "--force"});
        ok &= cat.ok && braxel.ok;
        create.ratios.push_back(braxel.seconds / cat.seconds);
        std::printf("%4d %9.3f %9.3f\n", r + 1, cat.seconds, braxel.seconds);
    }
    // The large files are finished with here; the parts below use only the pictures.
    removeAll(files);
    fs::remove(big);
    fs::remove(dir / "new.mix");
    fs::remove(dir / "cat.bin");

    // --export-png beside convert, PCX to PNG, one process for all files.
    const fs::path pictures = dir / "pictures.mix", pcx = dir / "pcx";
    makePictures(pictures, pcx);
    std::vector<std::string> convertArgs;
    for (const auto& f : fs::directory_iterator(pcx)) convertArgs.push_back(f.path().string());
    // A folder is listed in no fixed order, so the paths are sorted to give convert the same
    // command line every time.
    std::sort(convertArgs.begin(), convertArgs.end());
    // Sets the file name without its extension as a property of each picture and builds the output
    // path from it, so one process writes 00001000.png and the rest under their own names.
    convertArgs.insert(convertArgs.end(),
                       {"-set", "filename:f", "%t", (dir / "im" / "%[filename:f].png").string()});
    // A missing convert is no failure: the loop below does not run, the row is left out of the
    // report, and the exit status is not touched.
    const bool haveConvert = fs::exists(o.convert);
    Row exportRow{"--export-png", {}, {}};
    std::printf("500 pictures of 320x200\n%4s %9s %9s\n", "run", "convert s", "braxel s");
    for (int r = 0; r < o.runs && haveConvert; ++r) {
        removeAll(dir / "im");
        removeAll(dir / "png");
        // convert does not make its output folder, so it is made here, outside the timed run.
        fs::create_directories(dir / "im");
        const Timed convert = run(o.convert, convertArgs);
        const Timed braxel =
            run(o.braxel, {"--export-png", pictures.string(), (dir / "png").string()});
        ok &= convert.ok && braxel.ok;
        exportRow.ratios.push_back(braxel.seconds / convert.seconds);
        std::printf("%4d %9.3f %9.3f\n", r + 1, convert.seconds, braxel.seconds);
    }
    if (!haveConvert) std::printf("no %s: the export's peer is missing\n", o.convert.c_str());

    // --list of 500 entries as a whole run, beside true.
    std::vector<double> list, nothing;
    // A run this short is mostly the start of a process, so at least 21 are taken, whatever --runs
    // says, to steady the median. true does nothing and so shows what starting alone costs; its
    // time is printed beside the other and not subtracted.
    for (int r = 0; r < std::max(o.runs, 21); ++r) {
        const Timed t = run("true", {});
        const Timed l = run(o.braxel, {"--list", pictures.string()});
        ok &= t.ok && l.ok;
        nothing.push_back(t.seconds);
        list.push_back(l.seconds);
    }

    std::printf("\n");
    // The summary waits until all the parts are done, so the medians stand together below the
    // tables of single runs.
    report(extract, "cp -r");
    report(create, "cat");
    if (haveConvert) report(exportRow, "convert");
    std::printf("%-14s median %.2f ms a run (true: %.2f ms), 500 entries\n", "--list",
                bench::Median(list) * 1000, bench::Median(nothing) * 1000);
    if (!ok) std::fprintf(stderr, "a run failed\n");
    return ok ? 0 : 1;
}
