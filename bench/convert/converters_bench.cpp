// Each converter as a whole process, as a user runs it: a 320x200 picture
// each way, a 100-frame shape set each way, a 100-tile template. The work
// and the wait for the disk are told apart: "cpu_ms" is the process's own
// CPU time per run (start-up and conversion), "wait_ms" the rest of its wall
// time (chiefly the flushes that make the outputs durable). The flushes
// themselves are timed on their own beside, for the same outputs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "formats/cps.h"
#include "formats/indexed_png.h"
#include "formats/pcx.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "pc/dos.h"
#include "pc/testing.h"

namespace {

using bench::Kind;
namespace fs = std::filesystem;

void save(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string frameName(unsigned i) {
    return "fr" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".pcx";
}

// One folder with every input, made on first use and removed at exit.
class Inputs {
public:
    Inputs() {
        formats::Palette game;
        for (size_t i = 0; i < game.rgb.size(); ++i) game.rgb[i] = uint8_t((i * 7 + i / 3) % 64);
        save(dir_ / "TEMPERAT.PAL", formats::WritePalette(game));
        const auto colours = formats::PaletteToPcx(game);

        const auto picture = bench::Picture(Kind::mixed);
        save(dir_ / "pic.pcx",
             formats::EncodePcx(320, 200, picture, colours, formats::PcxLineEncoder::variantA));
        save(dir_ / "pic.png", formats::EncodeIndexedPng(320, 200, picture, colours));
        std::vector<uint8_t> cps;
        formats::WriteCps(picture, game, cps);
        save(dir_ / "pic.cps", cps);

        formats::ShpHeader header;
        header.width = 48;
        header.height = 40;
        formats::ShpWriter shp(header);
        for (unsigned i = 0; i < 100; ++i) {
            const auto frame = bench::Picture(Kind::flat, 48, 40, i + 1);
            shp.addKeyFrame(frame);
            save(dir_ / frameName(i),
                 formats::EncodePcx(48, 40, frame, colours, formats::PcxLineEncoder::variantA));
        }
        save(dir_ / "unit.shp", shp.finish());

        std::vector<uint8_t> cells(100), images;
        for (size_t i = 0; i < cells.size(); ++i) cells[i] = i % 9 == 4 ? 255 : uint8_t(i % 90);
        for (unsigned i = 0; i < 90; ++i) {
            auto tile = bench::Picture(Kind::dithered, 24, 24, i + 1);
            images.insert(images.end(), tile.begin(), tile.end());
        }
        save(dir_ / "clear.tmp", formats::WriteTmp(cells, images));
        fs::create_directory(dir_ / "out");
    }
    const fs::path& dir() const { return dir_; }

private:
    pc::testing::TempDir temp_{"convert_bench"};
    fs::path dir_ = temp_.path();
};

const Inputs& inputs() {
    static Inputs in;
    return in;
}

void RunConverter(benchmark::State& state, const std::string& program, const std::string& args) {
    const std::string path = std::string(TOOLSET_BIN_DIR) + "/" + program;
    std::vector<std::string> words;
    std::istringstream split(args);
    for (std::string word; split >> word;) words.push_back(word);
    pc::testing::ProcessOptions options;
    options.workingDirectory = inputs().dir().string();
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const auto run = pc::testing::runProcess(path, words, options);
        if (run.exitCode != 0) {
            state.SkipWithError(("failed: " + program + " " + args).c_str());
            break;
        }
        cpu += run.cpuSeconds;
        wall += run.seconds;
    }
    const double runs = double(std::max<int64_t>(state.iterations(), 1));
    state.counters["cpu_ms"] = cpu * 1000 / runs;
    state.counters["wait_ms"] = (wall - cpu) * 1000 / runs;
}

BENCHMARK_CAPTURE(RunConverter, vimbrel_pcx, "vimbrel", "pic.pcx out/pic.cps")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunConverter, vimbrel_png, "vimbrel", "pic.png out/pic.cps")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunConverter, northak_pcx, "northak", "pic.cps out/pic.pcx")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunConverter, northak_png, "northak", "pic.cps out/pic.png")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunConverter, tessarin_100_frames, "tessarin", "-n:100 fr out/unit.shp")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunConverter, orvantis_100_frames, "orvantis", "unit.shp out/unit")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunConverter, orvantis_100_frames_png, "orvantis", "unit.shp out/unit.png")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunConverter, caldrow_100_tiles, "caldrow", "-w:10 clear.tmp out/clear.pcx")
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The durable writing alone, in this process: one file of a converted
// picture's size, or a frame set of small files made durable together.
void Flush(benchmark::State& state) {
    const int files = int(state.range(0));
    const std::vector<uint8_t> bytes(size_t(state.range(1)), 0x5A);
    const fs::path dir = inputs().dir() / "out";
    for (auto _ : state) {
        pc::dos::ReplacementSet set;
        bool good = true;
        for (int i = 0; i < files && good; ++i) {
            const std::string name = (dir / ("flush" + std::to_string(i) + ".pcx")).string();
            good = set.begin(name) == pc::dos::ok &&
                   set.write(bytes.data(), bytes.size()) == pc::dos::ok &&
                   set.finish() == pc::dos::ok;
        }
        if (!good || set.commit() != pc::dos::ok) {
            state.SkipWithError("the outputs could not be written");
            break;
        }
    }
    state.SetLabel(std::to_string(files) + " x " + std::to_string(bytes.size()) + " bytes");
}
BENCHMARK(Flush)->Args({1, 64000})->Args({100, 2200})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
