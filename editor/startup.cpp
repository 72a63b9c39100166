#include "startup.h"

#include "shell.h"

#include <pc/machine.h>

#include <string>

namespace editor {

int TalvenorMain(int argc, char** argv) {
    InitEditState();
    const std::string stem = argc > 1 ? std::string(argv[1]) : GetName();
    if (const int failure = OpenScenario(stem)) pc::exitProgram(failure);
    ShowFirstScreen();
    RunEditor();
    EndEditor();
    return 0;
}

}  // namespace editor
