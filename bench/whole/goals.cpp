// The tool set's goals for whole processes, measured as a modder's shell
// loop runs the programs: each program side by side with its peer in one
// run (their runs alternate), as medians, printed as a table with the
// ratios. Peak memory is each process's own, read as it ends. "Waiting" is a
// program's wall time beyond its own CPU time: chiefly the flushes that make
// its outputs durable. Beside each program, in the same turns, what bounds
// it: its start alone, and the flushed replacement of files of its outputs'
// sizes done by a helper that does nothing else.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/braxel/mixed_files.h"
#include "bench/pictures.h"
#include "bench/shapes.h"
#include "bench/whole_runs.h"
#include "formats/cps.h"
#include "formats/palette.h"
#include "formats/pcx.h"
#include "pc/testing.h"
#include "scenario_gen.h"

namespace {

namespace fs = std::filesystem;
using pc::testing::ProcessOptions;
using pc::testing::ProcessResult;

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: bench_whole_goals [--runs N] [--replace-runs N] [--no-replace]\n"
                 "  --runs N          runs of each short program and of its peer (default 51)\n"
                 "  --replace-runs N  runs of the 512 MB archive replace (default 5)\n"
                 "  --no-replace      leave out the archive replace (it writes about 3 GB\n"
                 "                    per run in the temporary folder)\n");
}

struct Options {
    int runs = 51;
    int replaceRuns = 5;
    bool replace = true;
};

// Exits with 0 after --help, with 2 after anything it does not know.
Options parse(int argc, char** argv) {
    Options o;
    bench::ParseArguments(argc, argv, "bench_whole_goals", usage,
                          {{.name = "--runs", .number = &o.runs},
                           {.name = "--replace-runs", .number = &o.replaceRuns},
                           {.name = "--no-replace", .cleared = &o.replace}});
    return o;
}

void saveText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A program run: what to start, where, with which settings.
struct Command {
    std::string program;
    std::vector<std::string> args;
    ProcessOptions options;
    std::function<void()> before;  // untimed preparation (a fresh output folder)
};

bool failed = false;

ProcessResult run(const Command& c, bool measureMemory = false) {
    if (c.before) c.before();
    ProcessOptions options = c.options;
    options.measurePeakMemory = measureMemory;
    ProcessResult r = pc::testing::runProcess(c.program, c.args, options);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "%s ended with %d: %s\n", c.program.c_str(), r.exitCode,
                     r.err.c_str());
        failed = true;
    }
    return r;
}

// What bounds a program's time from below, timed in the same turns as it:
// the program started only to end at once (its usage text), and its outputs'
// flushed replacement done alone (bench_durable_replace with the outputs'
// sizes, less the same helper started with nothing to do).
struct Floor {
    const Command* start = nullptr;
    std::optional<Command> replace, replaceStart;
};

// Times of a program and of its peer, run in turn; waiting is the program's
// wall time beyond its own CPU time.
struct Pair {
    std::vector<double> program, peer, ratio, waiting, start, replace, replaceStart;
};

Pair alternate(const Command& program, const Command& peer, int runs, const Floor& floor = {}) {
    Pair p;
    run(program);  // caches warm for all
    run(peer);
    if (floor.replace) run(*floor.replace);
    for (int i = 0; i < runs; ++i) {
        const ProcessResult r = run(program);
        p.program.push_back(r.seconds);
        p.waiting.push_back(std::max(0.0, r.seconds - r.cpuSeconds));
        p.peer.push_back(run(peer).seconds);
        p.ratio.push_back(p.program.back() / p.peer.back());
        if (floor.start) p.start.push_back(run(*floor.start).seconds);
        if (floor.replace) {
            p.replace.push_back(run(*floor.replace).seconds);
            p.replaceStart.push_back(run(*floor.replaceStart).seconds);
        }
    }
    return p;
}

struct Row {
    std::string work, peer, goal, measured;
    bool met = false;
};
std::vector<Row> rows;

std::string format(const char* f, double a, double b = 0, double c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, f, a, b, c);
    return text;
}

// The start alone and the outputs' replacement alone, and what the two
// together come to beside the peer: the least the program could take.
std::string floorText(const Pair& p) {
    if (p.start.empty()) return ")";
    const double start = bench::Median(p.start);
    std::string text = format("; the start alone %.2f ms", start * 1000);
    double least = start;
    if (!p.replace.empty()) {
        const double replace =
            std::max(0.0, bench::Median(p.replace) - bench::Median(p.replaceStart));
        text += format("; its outputs' flushed replacement alone %.2f ms", replace * 1000);
        least += replace;
    }
    return text + format(", the least it can take: %.2fx)", least / bench::Median(p.peer));
}

// Program time over peer time: at most limit.
void addSlower(const std::string& work, const std::string& peer, double limit, const Pair& p) {
    const double r = bench::Median(p.ratio);
    const std::string times = format("%.2fx (%.2f ms / %.2f ms", r, bench::Median(p.program) * 1000,
                                     bench::Median(p.peer) * 1000);
    rows.push_back(
        {work, peer, format("<= %.1fx", limit),
         times + format("; %.2f ms of it waiting", bench::Median(p.waiting) * 1000) + floorText(p),
         r <= limit});
}

// Peer time over program time: at least limit.
void addFaster(const std::string& work, const std::string& peer, double limit, const Pair& p) {
    const double r = 1 / bench::Median(p.ratio);
    rows.push_back({work, peer, format(">= %.0fx faster", limit),
                    format("%.1fx faster (%.1f ms / %.1f ms)", r, bench::Median(p.program) * 1000,
                           bench::Median(p.peer) * 1000),
                    r >= limit});
}

// Everything the programs work on, made in one scratch folder.
class Fixtures {
public:
    Fixtures() {
        formats::Palette palette;
        for (size_t i = 0; i < palette.rgb.size(); ++i)
            palette.rgb[i] = uint8_t((i * 7 + i / 3) % 64);
        bench::SaveFile(dir_ / "TEMPERAT.PAL", formats::WritePalette(palette));
        const auto colours = formats::PaletteToPcx(palette);
        const auto picture = bench::Picture(bench::Kind::mixed);
        std::vector<uint8_t> cps;
        formats::WriteCps(picture, palette, cps);
        bench::SaveFile(dir_ / "pic.cps", cps);
        bench::SaveFile(dir_ / "pic.pcx", formats::EncodePcx(320, 200, picture, colours,
                                                             formats::PcxLineEncoder::variantA));
        formats::ShpHeader header;
        header.width = 320;
        header.height = 200;
        formats::ShpWriter one(header);
        one.addKeyFrame(picture);
        bench::SaveFile(dir_ / "one.shp", one.finish());
        bench::SaveFile(dir_ / "set.shp", bench::MakeShapeSet(699).file);
        fixtures::WriteScenario(dir_.string(), "full");
        fs::copy_file(fs::path(TOOLSET_BIN_DIR) / "samples" / "sample.mix", dir_ / "sample.mix");
        fs::create_directory(dir_ / "listing");
        bench::WriteMixedFiles(dir_ / "listing");
        saveText(dir_ / "escape.txt", "key Esc\n");
        saveText(dir_ / "save.txt", "key s\nkey q\n");
    }
    const fs::path& dir() const { return dir_; }
    std::string operator/(const char* name) const { return (dir_ / name).string(); }

private:
    pc::testing::TempDir temp_{"whole_goals"};
    fs::path dir_ = temp_.path();
};

std::string program(const char* name) { return std::string(TOOLSET_BIN_DIR) + "/" + name; }

Command in(const Fixtures& f, const char* name, std::vector<std::string> args,
           const char* script = nullptr) {
    Command c{program(name), std::move(args), {}, {}};
    c.options.workingDirectory = f.dir().string();
    c.options.environment = {{"PC_VIDEO", "headless"}};
    if (script) c.options.environment.emplace_back("PC_INPUT", f / script);
    return c;
}

Command trueCommand() { return Command{"/bin/true", {}, {}, {}}; }

// The helper replaces as many files as the program writes, of the sizes its
// outputs have after a run, beside them in the same folder.
Floor floorOf(const Fixtures& f, const Command& startOnly,
              const std::vector<std::string>& outputs) {
    Floor floor{&startOnly, {}, {}};
    if (outputs.empty()) return floor;
    Command replace{DURABLE_REPLACE, {}, {}, {}};
    replace.options.workingDirectory = f.dir().string();
    floor.replaceStart = replace;
    floor.replaceStart->args = {"0"};
    uintmax_t size = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        size = fs::file_size(f.dir() / outputs[i]);
        replace.args.push_back("floor" + std::to_string(i) + ".out");
    }
    replace.args.insert(replace.args.begin(), std::to_string(size));
    floor.replace = replace;
    return floor;
}

// The frames go to a fresh folder each time, untimed.
Command frameSet(const Fixtures& f) {
    Command c = in(f, "orvantis", {"set.shp", "frames/unit"});
    const fs::path frames = f.dir() / "frames";
    c.before = [frames] {
        fs::remove_all(frames);
        fs::create_directory(frames);
    };
    return c;
}

void measureConverters(const Fixtures& f, int runs) {
    const Command northak = in(f, "northak", {"pic.cps", "out.pcx"});
    const Command vimbrel = in(f, "vimbrel", {"pic.pcx", "out.cps"});
    const Command orvantis = in(f, "orvantis", {"one.shp", "one"});
    const Command usage = in(f, "northak", {"--help"});
    for (const Command* c : {&northak, &vimbrel, &orvantis}) run(*c);  // outputs to size
    addSlower("northak on one 320x200 picture", "true", 1.5,
              alternate(northak, trueCommand(), runs, floorOf(f, usage, {"out.pcx"})));
    addSlower("vimbrel on one 320x200 picture", "true", 1.5,
              alternate(vimbrel, trueCommand(), runs, floorOf(f, usage, {"out.cps"})));
    addSlower("orvantis (1 frame) on one 320x200 picture", "true", 1.5,
              alternate(orvantis, trueCommand(), runs, floorOf(f, usage, {"one000.PCX"})));

    std::vector<double> wall, toCpu;
    const Command frames = frameSet(f);
    for (int i = 0; i < std::max(3, runs / 5); ++i) {
        const ProcessResult r = run(frames);
        wall.push_back(r.seconds);
        toCpu.push_back(r.seconds / std::max(r.cpuSeconds, 1e-6));
    }
    const double w = bench::Median(wall), ratio = bench::Median(toCpu);
    rows.push_back({"orvantis on a 699-frame set to PCX", "its own CPU time",
                    "wall <= 1.5x CPU, < 0.5 s", format("%.2fx CPU, %.3f s", ratio, w),
                    ratio <= 1.5 && w < 0.5});

    long peak = 0;
    std::string which;
    for (const Command* c : {&northak, &vimbrel, &orvantis, &frames}) {
        const long kb = run(*c, true).peakMemoryKb;
        if (kb > peak)
            peak = kb, which = fs::path(c->program).filename().string() + " " + c->args[0];
    }
    rows.push_back({"peak memory of any converter run", "-", "<= 3 MB",
                    format("%.2f MB", double(peak) / 1024) + " (" + which + ")", peak <= 3 * 1024});
}

void measureScreens(const Fixtures& f, int runs) {
    const Command braxelUsage = in(f, "braxel", {"-h"});
    addSlower("braxel headless to its first screen and Esc, sample archive", "true", 2.0,
              alternate(in(f, "braxel", {"sample.mix"}, "escape.txt"), trueCommand(), runs,
                        floorOf(f, braxelUsage, {})));
    // The backup at the start and the save: two replaced files.
    const Command talvenorUsage = in(f, "talvenor", {"-h"});
    const Command talvenor = in(f, "talvenor", {"full"}, "save.txt");
    run(talvenor);
    addSlower("talvenor headless, a full scenario, save and quit", "true", 3.0,
              alternate(talvenor, trueCommand(), runs,
                        floorOf(f, talvenorUsage, {"original.ini", "full.ini"})));
    Command listing = in(f, "braxel", {}, "escape.txt");
    listing.options.workingDirectory = (f.dir() / "listing").string();
    std::vector<std::string> names{"-b", "--"};
    for (int i = 0; i < 1000; ++i) names.push_back("F" + std::to_string(i) + ".DAT");
    Command file{"file", names, {}, {}};
    file.options.workingDirectory = listing.options.workingDirectory;
    addFaster("listing 1,000 mixed files (braxel headless in that folder)", "file -b on them", 30,
              alternate(listing, file, std::max(3, runs / 10)));
}

// The replace benchmark prints its medians; its line with the flush is taken.
void measureReplace(int runs) {
    const ProcessResult r =
        pc::testing::runProcess(REPLACE_BENCH, {"--mb", "512", "--runs", std::to_string(runs)});
    const std::string key = "(cp + flush) = ";
    const size_t at = r.out.find(key);
    if (r.exitCode != 0 || at == std::string::npos) {
        std::fprintf(stderr, "bench_archive_replace failed: %s%s\n", r.out.c_str(), r.err.c_str());
        failed = true;
        return;
    }
    const double ratio = std::strtod(r.out.c_str() + at + key.size(), nullptr);
    rows.push_back({"replace an entry (other size) in a 512 MB archive", "cp of it and a flush",
                    "<= 1.2x", format("%.2fx", ratio), ratio <= 1.2});
}

void printTable() {
    std::printf("| Work | Peer in the same run | Goal | Measured | |\n|---|---|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %s | %s | %s |\n", r.work.c_str(), r.peer.c_str(), r.goal.c_str(),
                    r.measured.c_str(), r.met ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    const Fixtures fixtures;
    std::fprintf(stderr, "measuring: %d runs of each program and its peer...\n", o.runs);
    measureConverters(fixtures, o.runs);
    measureScreens(fixtures, o.runs);
    if (o.replace) measureReplace(o.replaceRuns);
    printTable();
    if (failed) std::fprintf(stderr, "a run failed: its figures do not count\n");
    return failed ? 1 : 0;
}
