// The archive manager's main routine: banner, command line, configuration,
// the search for the game's archives, then one command-line operation or
// the browsers. Also the program's ways out.
#pragma once

#include <string>
#include <string_view>

// Program-wide settings (the configuration keys and switches change them).
struct Settings {
    std::string iniPath;  // the data file's path is dataPath (datafile.h)
    bool hiResAvailable = false;
    bool lowResForced = false;
    bool singlePageForced = false;
    bool singlePageVesa = false;
    bool listByPosition = true;    // archive browser order
    bool lastColumnOffset = true;  // last column: offset, else file ID
    bool cpsZoom = false;
    int cpsPalette = 1;
    int mapZoom = 4;
    bool shpAll = false;
    bool shpShadows = false;
    bool shpZoom = false;
    int shpPalette = 1;
    bool tmpZoom = false;
    int tmpPalette = 1;
    std::string theaterDir, conquerDir;
    bool theaterFound = false, conquerFound = false;
    char cdDrive = 'C';
    bool clearOnError = false;
};
extern Settings settings;

// Prints message and detail (each when not empty) and an empty line, then
// ends the program with exit code 1.
[[noreturn]] void errorExit(std::string_view message, std::string_view detail = {});
// Prints message (when not empty) and the usage text; ends with exit code
// 2, or 0 when the usage was asked for.
[[noreturn]] void usageExit(std::string_view message, bool asked = false);
// The report for an unexpected run-time error (I/O failures where the
// program cannot go on): text mode, the error's kind, text and code.
[[noreturn]] void runtimeError(int code);

// The text lines of the usage screen.
const char* const* usageLines();

// The whole program: returns the exit code.
int braxelMain(int argc, char** argv);
