// Generated scenarios for the editor's tests, benchmarks and fuzz seeds.
// The INI is written in the form the editor itself saves (headers in
// capitals, keys numbered in cell order, one empty line between sections),
// so loading and saving it again gives the same bytes.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace fixtures {

// How many entries each section gets. Cells are computed from the entry number without a limit, so
// larger counts can leave the 4096 cells of the map: the last unit that fits is number 130 (65 +
// 31 * 130 = 4095) and the last structure is number 129.
struct ScenarioOptions {
    int units = 127;
    int infantry = 127;
    int structures = 127;
    int triggers = 125;
    int teamtypes = 12;
    int overlays = 180;
    int smudges = 90;
    int celltriggers = 80;
    int waypoints = 28;
    int base = 40;
    int theatre = 1;  // 1 TEMPERATE, 2 WINTER, 3 DESERT
};

namespace detail {

// ScenarioIni walks these tables with fixed moduli, so a table and its modulus have to change
// together. Objects use houses[... % 10] and so never get the closing "None", while triggers use %
// 11 and do. Where a table is read as 1 + i % n, its leading "None" is skipped.
inline const char* const houses[] = {"GoodGuy", "BadGuy", "Special", "Neutral", "Multi1", "Multi2",
                                     "Multi3",  "Multi4", "Multi5",  "Multi6",  "None"};
// The ground units: the reader takes the aircraft for illegal types.
inline const char* const units[] = {"None", "VICE", "FTNK", "STNK", "LTNK", "MTNK", "HTNK", "MHQ",
                                    "LST",  "MLRS", "ARTY", "HARV", "MCV",  "JEEP", "BGGY", "BIKE",
                                    "MSAM", "APC",  "BOAT", "TRIC", "TREX", "RAPT", "STEG"};
inline const char* const soldiers[] = {"None", "E1",   "E2",      "E3",     "E4", "E5", "E6",
                                       "RMBO", "CHAN", "MOEBIUS", "DELPHI", "C1", "C2", "C3",
                                       "C4",   "C5",   "C6",      "C7",     "C8", "C9", "C10"};
inline const char* const buildingsLead[] = {
    "None", "TMPL", "EYE",  "WEAP", "GTWR", "ATWR", "OBLI", "GUN",  "FACT", "PROC", "SILO", "HPAD",
    "HQ",   "SAM",  "AFLD", "NUKE", "NUK2", "BIO",  "HOSP", "PYLE", "HAND", "ARCO", "FIX"};
inline const char* const overlayNames[] = {
    "None", "CONC", "SBAG", "CYCL", "BRIK", "BARB", "WOOD", "TI1",    "TI2",   "TI3",
    "TI4",  "TI5",  "TI6",  "TI7",  "TI8",  "TI9",  "TI10", "TI11",   "TI12",  "V12",
    "V13",  "V14",  "V15",  "V16",  "V17",  "V18",  "FPLS", "WCRATE", "SCRATE"};
inline const char* const smudgeNames[] = {"None", "SC1", "SC2", "SC3", "SC4", "SC5", "SC6",
                                          "CR1",  "CR2", "CR3", "CR4", "CR5", "CR6"};
inline const char* const actionNames[] = {
    "None",       "Guard",  "Area Guard",   "Harvest", "Sticky",  "Sleep",  "Hunt",
    "Timed Hunt", "Return", "Attack",       "Move",    "Retreat", "Enter",  "Capture",
    "Stop",       "Ambush", "Construction", "Selling", "Repair",  "Rescue", "Missile"};
inline const char* const eventNames[] = {
    "None",          "Player Enters", "Discovered",   "Attacked",   "Destroyed", "Any",
    "House Discov.", "Units Destr.",  "Bldgs Destr.", "All Destr.", "Credits",   "Time",
    "# Bldgs Dstr.", "# Units Dstr.", "No Factories", "Civ. Evac.", "Built It"};
inline const char* const trigActionNames[] = {"None",
                                              "Win",
                                              "Production",
                                              "Create Team",
                                              "Dstry Team",
                                              "All to Hunt",
                                              "Reinforce.",
                                              "DZ at 'Z'",
                                              "Airstrike",
                                              "Nuclear Missile",
                                              "Ion Cannon",
                                              "Dstry Trig 'XXXX'",
                                              "Dstry Trig 'YYYY'",
                                              "Dstry Trig 'ZZZZ'",
                                              "Autocreate",
                                              "Cap=Win/Des=Lose",
                                              "Allow Win",
                                              "Lose"};

// Codes 0 to 22 come from the table, 23 to 59 become V01 to V37, and 60 is MISS. Callers pass 1 +
// i % 60, which covers 1 to 60.
inline std::string Building(int code) {
    if (code <= 22) return buildingsLead[code];
    if (code == 60) return "MISS";
    char name[8];
    std::snprintf(name, sizeof name, "V%02d", code - 22);
    return name;
}

// Declared apart from its definition to carry the attribute, which lets the compiler check the
// arguments against the format. Strings must be passed with c_str().
inline std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 characters is cut off without an error.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return line;
}

inline std::string TriggerName(int i) { return Format("trg%03d", i); }
inline std::string TeamName(int i) { return Format("team%02d", i); }

// An object's trigger: every fourth has none.
inline std::string ObjectTrigger(int i, int triggers) {
    // The test for zero comes first because the next line divides by triggers.
    if (triggers == 0 || i % 4 == 0) return "None";
    // Stays within the names that [TRIGGERS] defines, 1 to triggers: with 125 triggers, 5 gives
    // trg006 and 125 wraps round to trg001.
    return TriggerName(1 + i % triggers);
}

}  // namespace detail

// Cells of the generated objects (increasing with the key).
inline int UnitCell(int i) { return 65 + 31 * i; }
// Units and structures never share a cell: both step by 31, but from starts that lie two apart.
inline int StructureCell(int i) { return 67 + 31 * i; }
// Five soldiers share a cell and InfantrySub tells them apart: number 7 stands in cell 66 + 150 =
// 216 at place 2.
inline int InfantryCell(int i) { return 66 + 150 * (i / 5); }
inline int InfantrySub(int i) { return i % 5; }

// Builds the whole INI as one string from the options alone, so equal options give equal bytes.
// The order of sections and the number formats are part of the saved form that tests compare, so a
// change to either breaks the round trip.
inline std::string ScenarioIni(const ScenarioOptions& o = {}) {
    using namespace detail;
    const char* theatres[] = {"TEMPERATE", "TEMPERATE", "WINTER", "DESERT"};
    std::string s;
    auto line = [&](const std::string& text) { s += text + "\r\n"; };
    // The empty line goes before a header rather than after a section, so the file neither starts
    // nor ends with one.
    auto header = [&](const char* name, bool first = false) {
        if (!first) s += "\r\n";
        line(name);
    };

    header("[BASIC]", true);
    line("Name=Generated scenario");
    line("Intro=x");
    line("Player=GoodGuy");
    header("[MAP]");
    // A theatre outside 1 to 3 falls back to TEMPERATE instead of reading past the table.
    line(Format("Theater=%s", theatres[o.theatre >= 1 && o.theatre <= 3 ? o.theatre : 1]));
    line("X=1");
    line("Y=1");
    line("Width=62");
    line("Height=62");
    header("[GOODGUY]");
    line("Allies=GoodGuy");
    line("Credits=100");
    header("[BADGUY]");
    line("Allies=BadGuy");
    line("Credits=50");

    header("[TEAMTYPES]");
    for (int k = 1; k <= o.teamtypes; ++k)
        line(TeamName(k) + "=BadGuy,1,0,0,0,0,15,0,0,0,1,E1:5,0,0,0,0");

    header("[TRIGGERS]");
    for (int i = 1; i <= o.triggers; ++i) {
        // Every third trigger has no team, and neither has any trigger when there are no team
        // types, which also avoids a division by zero. Trigger 1 becomes "trg001=Player
        // Enters,Win,3,BadGuy,team02,1".
        std::string team = o.teamtypes > 0 && i % 3 != 0 ? TeamName(1 + i % o.teamtypes) : "None";
        line(Format("%s=%s,%s,%d,%s,%s,%d", TriggerName(i).c_str(), eventNames[i % 17],
                    trigActionNames[i % 18], i * 3, houses[i % 11], team.c_str(), i % 3));
    }

    header("[TERRAIN]");
    line("1234=T01,None");
    line("1300=TC02,None");

    header("[UNITS]");
    // The fields step through tables of different lengths, so neighbouring lines differ in several
    // places. Unit 1 reads "001=BadGuy,FTNK,255,96,8,Guard,trg002".
    for (int i = 0; i < o.units; ++i)
        line(Format("%03d=%s,%s,%d,%d,%d,%s,%s", i, houses[i % 10], units[1 + i % 22], 256 - i,
                    UnitCell(i), (i * 8) % 256, actionNames[i % 21],
                    ObjectTrigger(i, o.triggers).c_str()));

    header("[INFANTRY]");
    // The offsets added to i shift the tables against those of the units, so the same number gets
    // another house, action and trigger: soldier 0 reads "000=Neutral,E1,200,66,0,Sleep,0,trg002".
    for (int i = 0; i < o.infantry; ++i)
        line(Format("%03d=%s,%s,%d,%d,%d,%s,%d,%s", i, houses[(i + 3) % 10], soldiers[1 + i % 20],
                    200 - i, InfantryCell(i), InfantrySub(i), actionNames[(i + 5) % 21],
                    (i * 16) % 256, ObjectTrigger(i + 1, o.triggers).c_str()));

    header("[STRUCTURES]");
    for (int i = 0; i < o.structures; ++i)
        line(Format("%03d=%s,%s,%d,%d,%d,%s", i, houses[(i + 1) % 10], Building(1 + i % 60).c_str(),
                    256, StructureCell(i), 0, ObjectTrigger(i + 2, o.triggers).c_str()));

    header("[BASE]");
    for (int k = 0; k < o.base; ++k) {
        int cell = 11 + 71 * k;
        // The row goes into bits 24 and up, the column into bits 8 and up. For k = 1, cell 82 is
        // row 1, column 18, which gives 16777216 + 4608 = 16781824.
        long coordinate = long(cell / 64) * 16777216L + long(cell % 64) * 256L;
        // Keys count down while cells go up, so the first line written has the highest number and
        // the last has 000.
        line(Format("%03d=%s,%ld", o.base - 1 - k, Building(1 + k % 60).c_str(), coordinate));
    }
    line(Format("Count=%d", o.base));

    header("[OVERLAY]");
    for (int k = 0; k < o.overlays; ++k)
        line(Format("%d=%s", 3 + 19 * k, overlayNames[1 + k % 28]));

    header("[SMUDGE]");
    for (int k = 0; k < o.smudges; ++k) {
        int cell = 5 + 37 * k;
        line(Format("%03d=%s,%03d,0", cell, smudgeNames[1 + k % 12], cell));
    }

    header("[CELLTRIGGERS]");
    // With no triggers there is no name to refer to and the modulo would divide by zero, so the
    // section keeps only its header.
    for (int k = 0; k < o.celltriggers && o.triggers > 0; ++k)
        line(Format("%03d=%s", 9 + 41 * k, TriggerName(1 + k % o.triggers).c_str()));

    header("[WAYPOINTS]");
    for (int k = o.waypoints - 1; k >= 0; --k) {
        // Waypoints are written from the highest number down. Number 26 has the fixed cell 650,
        // numbers 3, 10, 17 and 24 get -1, and the rest are spread over the map, such as 130 for
        // number 0.
        int cell = k == 26 ? 10 * 64 + 10 : (k % 7 == 3 ? -1 : (k * 97 + 130) % 4096);
        line(Format("%d=%d", k, cell));
    }

    header("[BRIEFING]");
    line("1=A generated scenario for the editor's own tests.");
    return s;
}

// 8192 bytes: each cell a terrain byte and a second byte, in cell order.
inline std::vector<unsigned char> ScenarioBin(int seed = 0) {
    std::vector<unsigned char> bin(8192);
    for (int cell = 0; cell < 4096; ++cell) {
        int row = cell / 64, column = cell % 64;
        // Cell 65 is row 1, column 1, so with seed 0 bytes 130 and 131 hold 7 + 13 = 20 and 1.
        // Another seed shifts both bytes of each cell.
        bin[2 * cell] = static_cast<unsigned char>((column * 7 + row * 13 + seed) % 256);
        bin[2 * cell + 1] = static_cast<unsigned char>((row + seed) % 256);
    }
    return bin;
}

inline bool WriteFile(const std::string& path, const void* data, size_t size) {
    // Binary mode keeps the CR LF line ends and the map bytes as they are on every platform. The
    // folder must exist already, since opening a stream does not create one.
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(out);
}

// Writes dir/stem.ini and dir/stem.bin.
inline bool WriteScenario(const std::string& dir, const std::string& stem,
                          const ScenarioOptions& o = {}) {
    std::string ini = ScenarioIni(o);
    std::vector<unsigned char> bin = ScenarioBin();
    // The .bin file is written only after the .ini file succeeded, so a false result can leave one
    // file without the other.
    return WriteFile(dir + "/" + stem + ".ini", ini.data(), ini.size()) &&
           WriteFile(dir + "/" + stem + ".bin", bin.data(), bin.size());
}

}  // namespace fixtures
