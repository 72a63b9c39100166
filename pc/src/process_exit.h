// What the emulated machine adds to the way out of a program.
#pragma once

namespace pc::process {

// Runs as the program ends through exitProgram, after the temporary files
// are removed (the machine closes its window there). Null: nothing.
void setExitHook(void (*hook)());

}  // namespace pc::process
