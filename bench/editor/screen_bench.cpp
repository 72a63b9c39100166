// The editor's screen work on a full scenario (127 units, 127 infantry, 127
// structures, 125 triggers, every layer), headless: start-up to the first
// complete screen, and the full redraw after an edit.
#include "defns.h"
#include "modes.h"
#include "parser.h"
#include "shell.h"

#include "scenario_gen.h"

#include <pc/dos.h>
#include <pc/machine.h>
#include <pc/testing.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace editor;

namespace {

const char* const stem = "full";

// Once per run: the emulated PC, a scratch folder with the scenario and the
// data files, entered as the current directory.
void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    pc::testing::setEnvironment("PC_VIDEO", "headless");
    static char name[] = "editor_screen_bench";
    static char* argv[] = {name, nullptr};
    pc::startup(1, argv);
    static const pc::testing::TempDir folder("talvenor_bench");
    const char* dir = folder.path().c_str();
    if (!fixtures::WriteScenario(dir, stem)) std::abort();
    std::error_code failed;
    for (const char* file : {"talvenor.pal", "talvenor.fon"})
        if (!std::filesystem::copy_file(std::filesystem::path(TOOLSET_BIN_DIR) / file,
                                        std::filesystem::path(dir) / file, failed))
            std::abort();
    pc::dos::changeDirectory(dir);
    warnsink = SilentWarn;
}

void StartEditor() {
    InitEditState();
    if (OpenScenario(stem) != 0) std::abort();
    ShowFirstScreen();
}

void BM_StartupToFirstScreen(benchmark::State& state) {
    Prepare();
    for (auto _ : state) StartEditor();
    state.counters["units"] = num_vehicles;
    state.counters["triggers"] = num_triggers;
}
BENCHMARK(BM_StartupToFirstScreen)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state) {
    Prepare();
    StartEditor();
    for (auto _ : state) FullRedraw(layers::map);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The parts of the redraw: the clean map image put back, and the overview
// with the layers over it.
void BM_PutMapImage(benchmark::State& state) {
    Prepare();
    StartEditor();
    for (auto _ : state) DrawMap();
}
BENCHMARK(BM_PutMapImage)->Unit(benchmark::kMicrosecond);

void BM_OverviewAndLayers(benchmark::State& state) {
    Prepare();
    StartEditor();
    for (auto _ : state) DrawScenario();
}
BENCHMARK(BM_OverviewAndLayers)->Unit(benchmark::kMicrosecond);

}  // namespace
