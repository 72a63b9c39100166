// The command-line forms for scripts: list an archive, extract every entry,
// build an archive back from a folder, export every picture as PNG. They
// never open a screen and never wait for a key; results go to standard
// output, warnings and errors to standard error.
#pragma once

#include <string_view>

// --help, in any case: the full usage wherever it stands.
bool isHelpWord(std::string_view argument);
// True when the arguments, after any switches, go on with a word that
// starts with "--" (--list, --extract-all, --create, --export-png) and
// none of them is --help.
bool isBatchCommandLine(int argc, char** argv);
// Runs the form the arguments ask for and ends the program: exit code 0
// done, 1 a failure, 2 wrong arguments (the usage is shown).
[[noreturn]] void runBatch(int argc, char** argv);
