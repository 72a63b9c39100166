// talvenor: the scenario editor. talvenor [STEM] edits STEM.ini with the
// map STEM.bin; without a stem it asks for one.
#include "defns.h"
#include "shell.h"

#include <pc/machine.h>

#include <string>

int main(int argc, char** argv)
{
    pc::startup(argc, argv);
    InitEditState();
    const std::string stem = argc > 1 ? std::string(argv[1]) : GetName();
    if (const int failure = LoadScenario(stem + ".ini", stem + ".bin"))
        pc::exitProgram(failure);
    if (num_triggers > 1)
        cur_trigger = 1;
    if (const int failure = AllocWidgets())
        pc::exitProgram(failure);
    StartGraphics();
    BuildMapScreen();
    DrawScenario();
    RunEditor();
    EndEditor();
    pc::exitProgram(0);
}
