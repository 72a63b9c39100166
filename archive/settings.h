// Program-wide settings: the configuration keys and the command-line
// switches change them, the browsers and the viewers read them.
#pragma once

#include <string>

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
    // Once a full-screen browser has run, a fatal error clears the screen.
    bool clearOnError = false;
};
extern Settings settings;
