// A program's life on the host, for every program of the tool set: start-up,
// text on standard output and error, and the way out. Programs that never
// show a screen (the converters) need only this and the file services;
// programs with a screen start through pc::startup (pc/machine.h), which
// does all of this too.
#pragma once

#include <string_view>

namespace pc {

// Call once at the top of main of a program without a screen: reads the
// host settings (PC_CDROM), makes standard output line-buffered and has the
// ending signals remove unfinished temporary files.
void startProcess(int argc, char** argv);

// Ends the program: removes unfinished temporary files, closes the window
// when one is open, restores nothing else. Never returns.
[[noreturn]] void exitProgram(int code);

namespace console {
void print(std::string_view text);
void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Standard error, for the forms that keep standard output for results.
void printError(std::string_view text);
// Flushes standard output; false when any of it could not be written
// (a full disk), so that a result a script never got is not a success.
bool outputWritten();
// True when standard error is a terminal (progress is shown only there).
bool errorIsTerminal();
}  // namespace console

}  // namespace pc
