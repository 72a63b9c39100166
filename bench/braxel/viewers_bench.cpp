// The picture viewers' costs: a full map screen at zoom 4 from a warm tile
// cache and a cold start that loads every template of a map, the SHP
// viewer's all-frames grid of 699 frames, and a CPS picture from the
// entry's bytes to its first shown screen.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "datafile.h"
#include "formats/cps.h"
#include "formats/shp.h"
#include "graphics.h"
#include "inifile.h"
#include "mix.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/testing.h"
#include "settings.h"
#include "tilecache.h"
#include "vesainfo.h"
#include "viewers/images.h"
#include "viewers/map.h"

namespace {

const std::string bin = TOOLSET_BIN_DIR;

// The machine, the sample data file and a palette, once.
void prepare() {
    // The lambda runs on the first call only. Each benchmark can therefore call prepare() at its
    // start, and the library can call a benchmark function several times without setting the
    // machine up again.
    static const bool ready = [] {
        // Writable because argv holds char*, which a string literal does not convert to, and
        // static so that the pointers stay valid after the lambda returns.
        static char name[] = "viewers_bench";
        static char* argv[] = {name, nullptr};
        pc::startup(1, argv);
        RegisterBuiltInFont();
        // The && means CheckMode101() runs only after DetectVesa() has returned true.
        settings.hiResAvailable = DetectVesa() && CheckMode101();
        IniFile ini;
        loadIni(bin + "/BRAXEL.INI", ini);
        dataPath = bin + "/BRAXEL.DAT";
        loadDataFile(ini);
        loadTemplateTable();
        return true;
    }();
    (void)ready;
}

// A map that uses every template of the sample theater, cell by cell.
std::vector<uint8_t> everyTemplateMap() {
    // Two bytes per cell, 4,096 cells: the template number, then the tile within it. Both bytes
    // stay 255 in a cell that is left empty.
    std::vector<uint8_t> map(8192, 255);
    const int templates = int(elData.size());
    for (int cell = 0; cell < 4096; ++cell) {
        // The extra step in the cycle leaves a gap. With 3 templates, cells 0 to 2 take templates
        // 0 to 2, cell 3 stays empty and cell 4 starts again at template 0. It also keeps the
        // divisor above zero: an empty elData gives a wholly empty map.
        const int t = cell % (templates + 1);
        if (t == templates) continue;
        map[size_t(cell * 2)] = uint8_t(t);
        // Successive uses of a template move through its tiles: cell 4 on a template of 3 tiles
        // gets tile 1. The max keeps the divisor at 1 for a template with no tiles.
        map[size_t(cell * 2 + 1)] = uint8_t(cell % std::max(1, int(elData[size_t(t)].tiles)));
    }
    return map;
}

void BM_MapScreenZoom4WarmCache(benchmark::State& state) {
    prepare();
    MixArchive archive;
    if (!openArchive(archive, bin + "/samples/temperat.mix"))
        return state.SkipWithError("no theater");
    OpenGraphics(settings.hiResAvailable);
    TileCache cache(archive, 1);
    cache.start();
    const std::vector<uint8_t> map = everyTemplateMap();
    // One draw outside the timed loop fills the cache, so the timed draws of the same view find
    // their tiles already loaded.
    DrawMapCells(map, cache, 0, 0, 4);
    for (auto _ : state) {
        DrawMapCells(map, cache, 0, 0, 4);
        benchmark::ClobberMemory();
    }
    CloseGraphics();
    closeArchive(archive);
}
BENCHMARK(BM_MapScreenZoom4WarmCache)->Unit(benchmark::kMicrosecond);

void BM_MapColdStartEveryTemplate(benchmark::State& state) {
    prepare();
    MixArchive archive;
    if (!openArchive(archive, bin + "/samples/temperat.mix"))
        return state.SkipWithError("no theater");
    OpenGraphics(settings.hiResAvailable);
    const std::vector<uint8_t> map = everyTemplateMap();
    for (auto _ : state) {
        // A fresh cache for each pass makes every draw a cold one. Its construction and
        // destruction fall inside the timing, while opening the archive and building the map do
        // not.
        TileCache cache(archive, 1);
        cache.start();
        DrawMapCells(map, cache, 0, 0, 4);
        benchmark::ClobberMemory();
    }
    CloseGraphics();
    closeArchive(archive);
}
BENCHMARK(BM_MapColdStartEveryTemplate)->Unit(benchmark::kMillisecond);

// Runs a viewer over the bytes once with only Esc to read; the key it ended
// with (27 unless it refused the data).
char viewOnce(ViewerFunction view, const std::string& path, uint32_t size) {
    pc::dos::Handle h = pc::dos::noHandle;
    pc::dos::open(path, pc::dos::Access::read, h);
    // Drops keys left from an earlier run, so that the Esc pushed next is the first one the viewer
    // reads.
    pc::keyboard::flush();
    pc::keyboard::push(pc::keyboard::key::Esc);
    ViewRequest request;
    request.file = h;
    request.size = size;
    request.allowed = "AH";
    request.title = "bench";
    request.type = "???";
    // The key is kept in a local so that the handle can be closed before returning. Opening and
    // closing the file happen on each call, so both count in the callers' timings.
    const char key = view(request);
    pc::dos::close(h);
    return key;
}

std::string writeTemp(const pc::testing::TempDir& dir, const std::vector<uint8_t>& bytes) {
    const std::string path = dir / "entry.bin";
    pc::dos::Handle h = pc::dos::noHandle;
    pc::dos::create(path, h);
    pc::dos::write(h, bytes.data(), bytes.size());
    pc::dos::close(h);
    return path;
}

void BM_ShpGridOf699Frames(benchmark::State& state) {
    prepare();
    formats::ShpHeader header;
    header.width = 8;
    header.height = 8;
    formats::ShpWriter writer(header);
    for (int f = 0; f < 699; ++f) {
        std::vector<uint8_t> px(64);
        // Each frame is a ramp starting at its own number and wrapping at 256: frame 0 holds 0 to
        // 63, frame 255 starts 255, 0, 1.
        for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(f + i);
        writer.addKeyFrame(px);
    }
    const std::vector<uint8_t> shp = writer.finish();
    const pc::testing::TempDir dir("viewers_bench");
    const std::string path = writeTemp(dir, shp);
    settings.shpAll = true;
    for (auto _ : state)
        if (viewOnce(ViewShp, path, uint32_t(shp.size())) != 27)
            return state.SkipWithError("refused");
    settings.shpAll = false;
}
BENCHMARK(BM_ShpGridOf699Frames)->Unit(benchmark::kMillisecond);

void BM_CpsToFirstScreen(benchmark::State& state) {
    prepare();
    std::vector<uint8_t> pixels(formats::cpsPixels);
    // Bands of 8 rows, 320 pixels wide, with a step every 12 columns. Pixel 2600 is row 8, column
    // 40: 1 * 5 + 40 / 12 gives 8.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 2560 * 5 + i % 320 / 12);
    std::vector<uint8_t> cps;
    if (formats::WriteCps(pixels, formats::Palette{}, cps) != formats::CpsError::none)
        return state.SkipWithError("no picture");
    const pc::testing::TempDir dir("viewers_bench");
    const std::string path = writeTemp(dir, cps);
    for (auto _ : state)
        if (viewOnce(ViewCps, path, uint32_t(cps.size())) != 27)
            return state.SkipWithError("refused");
}
BENCHMARK(BM_CpsToFirstScreen)->Unit(benchmark::kMillisecond);

}  // namespace
