/*
 * Owns the scenario's tables and cell layers, and turns stored codes and indices into names.
 * AllocTables has to succeed before InitArrays, which writes through the heap pointers without
 * testing them. Once the records and their counts are filled in, UpdateArrays enters each record's
 * index in the layer at its cell. FreeTables releases the heap part, after which the cycle can
 * start again with AllocTables.
 */
#include "defns.h"

#include <cstring>
#include <new>

#include "pc/dos.h"
#include "pc/machine.h"

namespace editor {

std::string ininame;
std::string binname;
// FreeTables releases this with delete[], so whatever fills it must allocate with new[].
// AllocTables does not touch it.
char* buffer = nullptr;
long memory = 0;
long offsets[NUMSECTIONS];
long ordered_ofs[NUMSECTIONS];

// Null until AllocTables has run and again after FreeTables.
VehStruct* vehdata = nullptr;
InfStruct* infdata = nullptr;
BldStruct* blddata = nullptr;
TrigStruct* triggers = nullptr;
TTStruct* teamtypes = nullptr;
int num_vehicles = 0, num_infantry = 0, num_buildings = 0, num_triggers = 0, num_teamtypes = 0;

unsigned char* overlays = nullptr;
unsigned char* Base = nullptr;
unsigned char* structures = nullptr;
unsigned char* infantry = nullptr;
int map[MAPSIZE][MAPSIZE];
unsigned char colours[MAPSIZE][MAPSIZE];
unsigned char vehicles[MAPSIZE][MAPSIZE];
unsigned char smudge[MAPSIZE][MAPSIZE];
unsigned char celltriggers[MAPSIZE][MAPSIZE];

int waypoints[MAXWAYPOINTS];
char num_waypoints = 0;
int theatre = 0, mapX = 0, mapY = 0, width = 0, height = 0;

double lookuptable[259];

// In this and the following tables the position is the code, so inserting or reordering entries
// changes the meaning of every code after that point.
const char* const teamnames[NUMTEAMNAMES] = {"GoodGuy", "BadGuy", "Special", "Neutral",
                                             "Multi1",  "Multi2", "Multi3",  "Multi4",
                                             "Multi5",  "Multi6", "None"};

const char* const unitnames[NUMUNITNAMES] = {"None", "VICE", "FTNK", "STNK", "LTNK", "MTNK", "HTNK",
                                             "MHQ",  "LST",  "MLRS", "ARTY", "HARV", "MCV",  "JEEP",
                                             "BGGY", "BIKE", "MSAM", "APC",  "BOAT", "TRIC", "TREX",
                                             "RAPT", "STEG", "A10",  "TRAN", "ORCA", "HELI"};

const char* const infnames[NUMINFNAMES] = {"None", "E1",   "E2",      "E3",     "E4", "E5", "E6",
                                           "RMBO", "CHAN", "MOEBIUS", "DELPHI", "C1", "C2", "C3",
                                           "C4",   "C5",   "C6",      "C7",     "C8", "C9", "C10"};

// V12 is code 34 here but 19 in overlaynames, so a code can only be read with the table it belongs
// to.
const char* const structurenames[NUMSTRUCTURENAMES] = {
    "None", "TMPL", "EYE", "WEAP", "GTWR", "ATWR", "OBLI", "GUN",  "FACT", "PROC", "SILO",
    "HPAD", "HQ",   "SAM", "AFLD", "NUKE", "NUK2", "BIO",  "HOSP", "PYLE", "HAND", "ARCO",
    "FIX",  "V01",  "V02", "V03",  "V04",  "V05",  "V06",  "V07",  "V08",  "V09",  "V10",
    "V11",  "V12",  "V13", "V14",  "V15",  "V16",  "V17",  "V18",  "V19",  "V20",  "V21",
    "V22",  "V23",  "V24", "V25",  "V26",  "V27",  "V28",  "V29",  "V30",  "V31",  "V32",
    "V33",  "V34",  "V35", "V36",  "V37",  "MISS"};

const char* const overlaynames[NUMOVERLAYNAMES] = {
    "None", "CONC", "SBAG", "CYCL", "BRIK", "BARB", "WOOD", "TI1",    "TI2",   "TI3",
    "TI4",  "TI5",  "TI6",  "TI7",  "TI8",  "TI9",  "TI10", "TI11",   "TI12",  "V12",
    "V13",  "V14",  "V15",  "V16",  "V17",  "V18",  "FPLS", "WCRATE", "SCRATE"};

const char* const smudgenames[NUMSMUDGENAMES] = {"None", "SC1", "SC2", "SC3", "SC4", "SC5", "SC6",
                                                 "CR1",  "CR2", "CR3", "CR4", "CR5", "CR6"};

const char* const unitaction[NUMUNITACTIONS] = {
    "None",       "Guard",  "Area Guard",   "Harvest", "Sticky",  "Sleep",  "Hunt",
    "Timed Hunt", "Return", "Attack",       "Move",    "Retreat", "Enter",  "Capture",
    "Stop",       "Ambush", "Construction", "Selling", "Repair",  "Rescue", "Missile"};

const char* const trigevents[NUMTRIGEVENTS] = {
    "None",          "Player Enters", "Discovered",   "Attacked",   "Destroyed", "Any",
    "House Discov.", "Units Destr.",  "Bldgs Destr.", "All Destr.", "Credits",   "Time",
    "# Bldgs Dstr.", "# Units Dstr.", "No Factories", "Civ. Evac.", "Built It"};

const char* const trigactions[NUMTRIGACTIONS] = {"None",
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

// The result is a view of the table's text or of raw, not a copy, so a non-empty raw has to
// outlive it. With teamnames, code 2 gives "Special", while code 255 with raw "Other" gives
// "Other".
std::string_view CodeName(const char* const* table, int count, unsigned char code,
                          const std::string& raw) {
    if (code < count) return table[code];
    return raw.empty() ? std::string_view("None") : std::string_view(raw);
}

namespace {

template <typename Entry>
std::string_view EntryName(const Entry* table, int count, int capacity, unsigned char index,
                           const std::string& raw) {
    // Both limits matter: count excludes entries not in use, and capacity protects the read should
    // count ever exceed the allocation.
    if (table && index < count && index < capacity) return table[index].name;
    // Index 0 gives "None" even when raw holds text; only a nonzero index that the table lacks
    // falls back to raw.
    if (index == 0 || raw.empty()) return "None";
    return raw;
}

}  // namespace

std::string_view TriggerName(unsigned char index, const std::string& raw) {
    return EntryName(triggers, num_triggers, MAXTRIGGERS, index, raw);
}

std::string_view TeamTypeName(unsigned char index, const std::string& raw) {
    return EntryName(teamtypes, num_teamtypes, MAXTEAMTYPES, index, raw);
}

namespace {

// A table that already exists is kept with its contents, which is what makes repeated calls of
// AllocTables harmless. The nothrow form turns lack of memory into a null pointer, so the message
// can be printed and false returned instead of an exception leaving the function.
template <typename T>
bool Alloc(T*& table, size_t count, const char* failure) {
    if (table) return true;
    table = new (std::nothrow) T[count];
    if (table) return true;
    pc::console::print(failure);
    return false;
}

// Takes the pointer by reference so that the global itself becomes null, which Alloc reads as "not
// yet allocated".
template <typename T>
void Free(T*& table) {
    delete[] table;
    table = nullptr;
}

}  // namespace

int AllocTables() {
    // The chain stops at the first failure, so just one message is printed and the later tables
    // stay null. Those already allocated remain until FreeTables, and another call would go on
    // from the one that failed.
    bool ok =
        Alloc(overlays, NUMCELLS, "Couldn't allocate memory for overlays data\n") &&
        Alloc(Base, NUMCELLS, "Couldn't allocate memory for building data\n") &&
        Alloc(blddata, MAXOBJECTS, "Couldn't allocate memory for building data\n") &&
        Alloc(vehdata, MAXOBJECTS, "Couldn't allocate memory for vehicle data\n") &&
        Alloc(infdata, MAXOBJECTS, "Couldn't allocate memory for infantry data\n") &&
        Alloc(teamtypes, MAXTEAMTYPES, "Coulnd't allocate memory for teamtypes data\n") &&
        Alloc(triggers, MAXTRIGGERS, "Coulnd't allocate memory for triggers data\n") &&
        Alloc(infantry, NUMCELLS * SUBPOSITIONS, "Couldn't allocate memory for infantry array\n") &&
        Alloc(structures, NUMCELLS, "Couldn't allocate memory for structure array\n");
    return ok ? 0 : 1;
}

// The record counts keep their values here, so UpdateArrays must not run again until AllocTables
// and InitArrays have.
void FreeTables() {
    Free(overlays);
    Free(Base);
    Free(blddata);
    Free(vehdata);
    Free(infdata);
    Free(teamtypes);
    Free(triggers);
    Free(infantry);
    Free(structures);
    Free(buffer);
    // Cleared along with buffer, whose length it is.
    memory = 0;
}

void InitArrays() {
    // The heap layers are pointers, so their sizes are spelled out; sizeof would give the size of
    // the pointer. Infantry takes five bytes per cell, 4096 * 5 = 20480.
    std::memset(infantry, NOCODE, NUMCELLS * SUBPOSITIONS);
    std::memset(overlays, NOCODE, NUMCELLS);
    std::memset(structures, NOCODE, NUMCELLS);
    std::memset(Base, NOCODE, NUMCELLS);
    std::memset(vehicles, NOCODE, sizeof vehicles);
    std::memset(smudge, NOCODE, sizeof smudge);
    std::memset(celltriggers, NOCODE, sizeof celltriggers);
    std::memset(colours, 0, sizeof colours);
    for (auto& column : map)
        for (int& cell : column) cell = -1;

    for (int i = 0; i < MAXOBJECTS; ++i) {
        vehdata[i] = VehStruct{};
        infdata[i] = InfStruct{};
        blddata[i] = BldStruct{};
    }
    for (int i = 0; i < MAXTRIGGERS; ++i) triggers[i] = TrigStruct{};
    for (int i = 0; i < MAXTEAMTYPES; ++i) teamtypes[i] = TTStruct{};
    num_vehicles = num_infantry = num_buildings = num_triggers = num_teamtypes = 0;

    // Waypoints not named by the file stay unplaced, so that a gap in the
    // numbering is never saved as a waypoint on cell 0.
    for (int& w : waypoints) w = -1;
    num_waypoints = 0;
    theatre = mapX = mapY = width = height = 0;
    for (long& o : offsets) o = -1;
    for (long& o : ordered_ofs) o = -1;

    for (double& d : lookuptable) d = 0;
    // Only multiples of 16 get an angle: facing 64 is k = 4, which gives 90 degrees. A value in
    // between, such as 65, reads as 0.
    for (int k = 1; k <= 15; ++k) lookuptable[16 * k] = 22.5 * k;
    // A full turn of 256 is the same direction as 0, so it reads 0 and not 360.
    lookuptable[256] = 0;
}

// Only writes the cells that records occupy and clears none, so the three layers must hold NOCODE
// beforehand, as InitArrays leaves them. Where two records share a place, the later one is
// entered. Indices stay below MAXOBJECTS, 127, and so can never be mistaken for NOCODE.
void UpdateArrays() {
    for (int i = 0; i < num_infantry && i < MAXOBJECTS; ++i) {
        const InfStruct& s = infdata[i];
        // A sub-position of 5 or more would fall into the slots of the next cell. A skipped record
        // stays in infdata and is merely missing from the layer.
        if (!OnMap(s.cell) || s.cell_pos >= SUBPOSITIONS) continue;
        // Cell 70 with sub-position 2 is row 1, column 6: 320 + 30 + 2 = 352.
        infantry[InfIndex(s.cell / MAPSIZE, s.cell % MAPSIZE, s.cell_pos)] =
            static_cast<unsigned char>(i);
    }
    for (int i = 0; i < num_vehicles && i < MAXOBJECTS; ++i) {
        const VehStruct& s = vehdata[i];
        if (!OnMap(s.cell)) continue;
        // This layer is indexed column first, so cell 70 is vehicles[6][1].
        vehicles[s.cell % MAPSIZE][s.cell / MAPSIZE] = static_cast<unsigned char>(i);
    }
    for (int i = 0; i < num_buildings && i < MAXOBJECTS; ++i) {
        const BldStruct& s = blddata[i];
        if (!OnMap(s.cell)) continue;
        // A row-major layer takes the cell number as its index directly. Only the record's own
        // cell is marked, whatever the size of the building.
        structures[s.cell] = static_cast<unsigned char>(i);
    }
}

}  // namespace editor
