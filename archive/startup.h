// The archive manager's main routine: banner, command line, configuration,
// the search for the game's archives, then one command-line operation or
// the browsers. It always ends the program itself.
#pragma once

[[noreturn]] void braxelMain(int argc, char** argv);
