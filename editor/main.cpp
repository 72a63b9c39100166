// talvenor: the scenario editor. talvenor [STEM[.ini]] edits STEM.ini with the
// map STEM.bin; without a stem it asks for one.
#include "startup.h"

#include <pc/machine.h>

int main(int argc, char** argv) {
    pc::startup(argc, argv);
    pc::exitProgram(editor::TalvenorMain(argc, argv));
}
