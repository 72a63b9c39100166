// talvenor: the scenario editor. talvenor [STEM] edits STEM.ini with the
// map STEM.bin; without a stem it asks for one.
#include "shell.h"

#include <pc/machine.h>

#include <string>

int main(int argc, char** argv) {
    pc::startup(argc, argv);
    InitEditState();
    const std::string stem = argc > 1 ? std::string(argv[1]) : GetName();
    if (const int failure = OpenScenario(stem)) pc::exitProgram(failure);
    ShowFirstScreen();
    RunEditor();
    EndEditor();
    pc::exitProgram(0);
}
