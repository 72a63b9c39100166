// talvenor's entry, the one thing main calls.
#pragma once

namespace editor {

// After pc::startup: names the scenario (the first argument, else asked
// for), loads and shows it and runs the editor until QUIT. Returns the exit
// code of a normal run; a failing start-up ends the program itself.
int TalvenorMain(int argc, char** argv);

}  // namespace editor
