// The editing modes on a full scenario (every record table full, 125
// triggers, every layer), headless: opening each panel, each chooser and the
// full-screen trigger list, the full redraw after a move and after an undo,
// and an undo or redo of one edit without the redraw.
//
// A chooser waits for a pick: the script answers each with Esc, so a chooser
// is timed from opening to closing again on the first key.
#include "chooser.h"
#include "defns.h"
#include "history.h"
#include "modes.h"
#include "parser.h"
#include "shell.h"
#include "shell_objects.h"

#include "scenario_gen.h"

#include <pc/dos.h>
#include <pc/machine.h>
#include <pc/testing.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace editor;

namespace {

const char* const stem = "full";
constexpr int chooserRuns = 300;  // iterations of each chooser benchmark
constexpr int escapes = 20 * chooserRuns;

// Once per run: the emulated PC driven by a script of Esc keys, a scratch
// folder with the scenario and the data files as the current directory,
// and the editor started on it.
void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    static const pc::testing::TempDir folder("talvenor_panels_bench");
    const std::string dir = folder.path();
    if (!fixtures::WriteScenario(dir, stem)) std::abort();
    std::error_code failed;
    for (const char* file : {"talvenor.pal", "talvenor.fon"})
        if (!std::filesystem::copy_file(std::filesystem::path(TOOLSET_BIN_DIR) / file,
                                        std::filesystem::path(dir) / file, failed))
            std::abort();
    {
        std::ofstream script(dir + "/escapes.txt");
        for (int i = 0; i < escapes; ++i) script << "key Esc\n";
    }
    pc::testing::setEnvironment("PC_VIDEO", "headless");
    pc::testing::setEnvironment("PC_INPUT", dir + "/escapes.txt");
    static char name[] = "editor_panels_bench";
    static char* argv[] = {name, nullptr};
    pc::startup(1, argv);
    pc::dos::changeDirectory(dir);
    warnsink = SilentWarn;
    InitEditState();
    if (OpenScenario(stem) != 0) std::abort();
    ShowFirstScreen();
}

void ToMapMode() {
    editmode = 0;
    FullRedraw(layers::map);
}

void BM_OpenPanel(benchmark::State& state) {
    Prepare();
    const int mode = int(state.range(0));
    cur_infantry = cur_vehicle = cur_building = 0;  // panels that show a record
    for (auto _ : state) {
        EnterMode(mode);
        editmode = 0;
    }
    ToMapMode();
}
BENCHMARK(BM_OpenPanel)->DenseRange(1, 9)->Unit(benchmark::kMicrosecond);

struct Chooser {
    const char* name;
    int (*choose)();
};

int TeamTypeList() { return ChooseTeamtype(teamtypes, num_teamtypes); }

const Chooser choosers[] = {{"owner", ChooseOwner},
                            {"infantry type", ChooseInfType},
                            {"unit type", ChooseVehicle},
                            {"structure type", ChooseBuilding},
                            {"unit action", ChooseUnitAction},
                            {"smudge", ChooseSmudge},
                            {"overlay", ChooseOverlay},
                            {"event", ChooseEvent},
                            {"action", ChooseAction},
                            {"trigger list", ChooseTrigger},
                            {"team-type list", TeamTypeList}};

void BM_Chooser(benchmark::State& state) {
    Prepare();
    const Chooser& chooser = choosers[state.range(0)];
    state.SetLabel(chooser.name);
    for (auto _ : state)
        if (chooser.choose() != -1) state.SkipWithError("a chooser picked without a click");
}
BENCHMARK(BM_Chooser)
    ->DenseRange(0, int(std::size(choosers)) - 1)
    ->Iterations(chooserRuns)
    ->Unit(benchmark::kMicrosecond);

// A unit moved to a free cell, or back, and the mode's full redraw and the
// panel filled again, as a right click does.
void BM_MoveAndRedraw(benchmark::State& state) {
    Prepare();
    EnterMode(5);
    cur_vehicle = 0;
    const int home = vehdata[0].cell, away = 0;
    for (auto _ : state) {
        VehStruct moved = vehdata[0];
        Edit(vehicles[moved.cell % 64][moved.cell / 64], NOCODE);
        moved.cell = moved.cell == home ? away : home;
        Edit(vehdata[0], moved);
        Edit(vehicles[moved.cell % 64][moved.cell / 64], static_cast<unsigned char>(0));
        FinishEdit();
        FullRedraw(layers::unitsOnTop);
        VehicleInfo();
    }
    while (UndoEdit()) {
    }
    ToMapMode();
    ForgetEdits();
}
BENCHMARK(BM_MoveAndRedraw)->Unit(benchmark::kMicrosecond);

EventMsg Key(unsigned int code) {
    EventMsg e;
    e.type = keyEventType;
    e.key = code;
    return e;
}

// Ctrl-Z and Ctrl-Y as the user gives them: the step, the full redraw and
// the panel filled again; each iteration is one of each.
void BM_UndoRedoWithRedraw(benchmark::State& state) {
    Prepare();
    EnterMode(5);
    cur_vehicle = 0;
    VehStruct changed = vehdata[0];
    changed.health = vehdata[0].health == 1 ? 2 : 1;
    Edit(vehdata[0], changed);
    FinishEdit();
    for (auto _ : state) {
        DispatchEvent(Key(keys::ctrlZ));
        DispatchEvent(Key(keys::ctrlY));
    }
    UndoEdit();
    ToMapMode();
    ForgetEdits();
}
BENCHMARK(BM_UndoRedoWithRedraw)->Unit(benchmark::kMicrosecond);

// The step alone, from a history of many steps: each iteration is one undo
// and one redo of a move (three changes).
void BM_UndoRedoStep(benchmark::State& state) {
    Prepare();
    for (int i = 0; i < 1000; ++i) {
        Edit(waypoints[i % 20], i);
        EndEdit();
    }
    VehStruct moved = vehdata[1];
    Edit(vehicles[moved.cell % 64][moved.cell / 64], NOCODE);
    moved.cell = 0;
    Edit(vehdata[1], moved);
    Edit(vehicles[0][0], static_cast<unsigned char>(1));
    EndEdit();
    for (auto _ : state) {
        UndoEdit();
        RedoEdit();
    }
    for (int i = 0; i < 1001; ++i) UndoEdit();
    ForgetEdits();
}
BENCHMARK(BM_UndoRedoStep)->Unit(benchmark::kMicrosecond);

}  // namespace
