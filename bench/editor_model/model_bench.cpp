// Saving and loading the full generated scenario (127 units, 127 infantry,
// 127 structures, 125 triggers, every layer).
#include <benchmark/benchmark.h>

#include "defns.h"
#include "parser.h"
#include "pc/testing.h"
#include "scenario_gen.h"
#include "shell_load.h"
#include "shell_save.h"

using namespace editor;

namespace {

// Parses the generated scenario into the editor's global state, which the two saving benchmarks
// then read, so each calls this before its timed loop. The text is built at the first call and
// kept, so later calls cost the parse alone.
void LoadFull() {
    static const std::string ini = fixtures::ScenarioIni();
    warnsink = SilentWarn;
    LoadScenarioText(ini.data(), long(ini.size()));
}

void BM_BuildIni(benchmark::State& state) {
    LoadFull();
    for (auto _ : state) benchmark::DoNotOptimize(BuildIni());
}
BENCHMARK(BM_BuildIni);

void BM_WriteIni(benchmark::State& state) {
    LoadFull();
    const pc::testing::TempDir dir("editor_model_bench");
    // WriteIni takes no path; it works from this global, so it is set before the loop.
    ininame = dir / "full.ini";
    for (auto _ : state) {
        if (WriteIni() != 0) state.SkipWithError("WriteIni failed");
    }
}
BENCHMARK(BM_WriteIni)->Unit(benchmark::kMicrosecond);

void BM_LoadScenarioText(benchmark::State& state) {
    for (auto _ : state) LoadFull();
}
BENCHMARK(BM_LoadScenarioText)->Unit(benchmark::kMicrosecond);

}  // namespace
