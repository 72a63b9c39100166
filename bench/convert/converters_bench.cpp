// Each converter as a whole process, as a user runs it: a 320x200 picture
// each way, a 100-frame shape set each way, a 100-tile template.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "formats/cps.h"
#include "formats/indexed_png.h"
#include "formats/pcx.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "pc/testing.h"
#include "pictures.h"

namespace {

using convert_bench::Texture;
namespace fs = std::filesystem;

void save(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// One folder with every input, made on first use and removed at exit.
class Inputs {
public:
    Inputs() {
        formats::Palette game;
        for (size_t i = 0; i < game.rgb.size(); ++i) game.rgb[i] = uint8_t((i * 7 + i / 3) % 64);
        save(dir_ / "TEMPERAT.PAL", formats::WritePalette(game));
        const auto colours = formats::PaletteToPcx(game);

        const auto picture = convert_bench::Picture(Texture::flat);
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
            const auto frame = convert_bench::Picture(Texture::flat, 48, 40, i + 1);
            shp.addKeyFrame(frame);
            save(dir_ / ("fr" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".pcx"),
                 formats::EncodePcx(48, 40, frame, colours, formats::PcxLineEncoder::variantA));
        }
        save(dir_ / "unit.shp", shp.finish());

        std::vector<uint8_t> cells(100), images;
        for (size_t i = 0; i < cells.size(); ++i) cells[i] = i % 9 == 4 ? 255 : uint8_t(i % 90);
        for (unsigned i = 0; i < 90; ++i) {
            auto tile = convert_bench::Picture(Texture::dithered, 24, 24, i + 1);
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
    for (auto _ : state) {
        if (pc::testing::runProcess(path, words, options).exitCode != 0) {
            state.SkipWithError(("failed: " + program + " " + args).c_str());
            break;
        }
    }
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

}  // namespace
