// talvenor's entry, the one thing main calls.
#pragma once

#include <string>

namespace editor {

// After pc::startup: names the scenario (the first argument, else asked
// for), loads and shows it and runs the editor until QUIT. -h, -? and
// --help print the usage instead. Returns the exit code of a normal run; a
// failing start-up ends the program itself.
int TalvenorMain(int argc, char** argv);

// The stem a scenario name stands for: the name without its ".ini" (any
// case), so that the INI file itself can be named.
std::string ScenarioStem(const std::string& name);

}  // namespace editor
