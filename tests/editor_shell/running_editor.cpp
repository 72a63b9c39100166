/*
 * Starts an editor inside the test process on two files written to a temporary folder and shows
 * its first screen. The old current directory is noted before the change, since the scenario is
 * opened by its bare name.
 */
#include "running_editor.h"

#include "defns.h"
#include "modes.h"
#include "parser.h"
#include "shell.h"

#include <pc/dos.h>
#include <pc/kit.h>
#include <pc/machine.h>

#include <gtest/gtest.h>

#include <fstream>

using namespace editor;

namespace fs = std::filesystem;

RunningEditor::RunningEditor(const std::string& ini, const std::string& bin) {
    static char name[] = "talvenor";
    static char* argv[] = {name, nullptr};
    pc::startup(1, argv);
    std::ofstream(dir_ / "s.ini", std::ios::binary) << ini;
    std::ofstream(dir_ / "s.bin", std::ios::binary) << bin;
    pc::dos::currentDirectory(previous_);
    EXPECT_EQ(pc::dos::changeDirectory(dir_.string()), 0);
    warnsink = SilentWarn;
    InitEditState();
    EXPECT_EQ(OpenScenario("s"), 0);
    ShowFirstScreen();
}

// This body runs before temp_ is destroyed, so the folder is no longer current by then.
RunningEditor::~RunningEditor() {
    EndEditor();
    pc::dos::changeDirectory(previous_);
}

std::string RunningEditor::Read(const std::string& name) const { return temp_.readText(name); }

int ScreenAt(int x, int y) {
    return pc::kit::screen()[size_t(y) * pc::kit::screenWidth + size_t(x)];
}
