// The data file BRAXEL.DAT, itself a MIX archive: lists of the entries of
// known archives, palettes and the template table, located through the
// [Data] section of the configuration.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inifile.h"

constexpr int maxKnownArchives = 10;
constexpr int maxPalettes = 20;
constexpr int maxTemplates = 216;

struct KnownEntry {
    std::string type = "???";  // 3 characters
    std::string name;          // up to 12
    std::string description;   // up to 32
};

struct KnownArchive {
    std::string name;    // up to 8 characters, stem of its keys
    int entry = 0;       // data-file index of its known-entry list
    int count = 0;       // number of files, 0 to 500
    int32_t lastId = 0;  // ID of its last index record
    std::string tag;     // "DAT", "TEM", "DES", "WIN", ...
    bool loaded = false;
    std::vector<KnownEntry> table;  // table[i] for index i in 1..count; 0 unused
};

struct DataPalette {
    std::string name;                    // up to 10 characters, may be empty
    std::array<uint8_t, 768> colours{};  // as stored: 256 x 3 six-bit components
};

struct ElDataRecord {
    uint8_t number = 0;
    uint8_t tiles = 0;
    uint8_t columns = 0;
    uint8_t rows = 0;
    int16_t desertEntry = -1;
    int16_t temperateEntry = -1;
    int16_t winterEntry = -1;
};

// Path of the data file; the start-up sets the program's directory and
// "BRAXEL.DAT", the key DataFile overrides it.
extern std::string dataPath;
// Known archive k is knownArchives[k - 1].
extern std::vector<KnownArchive> knownArchives;
// Palette number j is palettes[j - 1].
extern std::vector<DataPalette> palettes;
// Record k is elData[k] once loadTemplateTable succeeded.
extern std::vector<ElDataRecord> elData;

// Start-up: reads [Data], opens the data file, reads the palettes. Warnings
// are printed; an unusable data file ends the program.
void loadDataFile(const IniFile& ini);
// Forgets everything loadDataFile set up (for a fresh start in tests).
void clearDataFile();
// Reads the known-entry list of known archive k (1-based) unless loaded.
bool loadKnownList(int k);
// Reads the template table the first time it is needed.
bool loadTemplateTable();
bool templateTableLoaded();
// 1-based number of the palette of that name (case-blind), 0 for none.
int paletteNumber(std::string_view name);

// The readers of the two text entries, for the tests and the fuzzer.
// Fills table[1..count] (resized to count + 1); shows each bad line in a
// message box; returns the number of lines taken.
int parseKnownList(std::string_view text, const std::string& archiveName, int count,
                   std::vector<KnownEntry>& table);
// Fills table from the template lines; false when a line is beyond repair.
bool parseTemplateTable(std::string_view text, std::vector<ElDataRecord>& table);

// Splits text into lines ended by CR, LF, CR LF or LF CR.
std::vector<std::string_view> splitLines(std::string_view text);
