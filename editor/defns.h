// The scenario in memory: record tables, cell layers, waypoints, map header,
// code tables, and the INI as read. Module-level state for the whole run.
//
// Cell numbers are row * 64 + column. Column-major layers are indexed
// [column][row]; row-major heap layers at row * 64 + column; infantry at
// row * 320 + column * 5 + sub-position. Byte layers hold NOCODE (255) for
// "nothing"; overlays, smudge, celltriggers and Base count as present only
// for values 1..127 (LayerSet).
#pragma once

#include <string>
#include <string_view>

#include "structs.h"

namespace editor {

constexpr int MAPSIZE = 64;
constexpr int NUMCELLS = MAPSIZE * MAPSIZE;
constexpr int MAXOBJECTS = 127;    // capacity of vehdata, infdata, blddata
constexpr int MAXTRIGGERS = 128;   // capacity of triggers (entry 0 "None")
constexpr int MAXTEAMTYPES = 128;  // capacity of teamtypes (entry 0 "None")
constexpr int MAXWAYPOINTS = 40;
constexpr int NUMSECTIONS = 27;  // slots of offsets / ordered_ofs
constexpr int SUBPOSITIONS = 5;

// Section slots of offsets.
enum SectionSlot : int {
    SEC_BASIC = 0,
    SEC_MAP = 1,
    SEC_GOODGUY = 2,
    SEC_BADGUY = 3,
    SEC_NEUTRAL = 4,
    SEC_SPECIAL = 5,
    SEC_MULTI1 = 6,
    SEC_MULTI6 = 11,
    SEC_UNITS = 12,
    SEC_INFANTRY = 13,
    SEC_STRUCTURES = 14,
    SEC_TERRAIN = 15,
    SEC_REINFORCEMENTS = 16,
    SEC_TEMPLATE = 17,
    SEC_OVERLAY = 18,
    SEC_SMUDGE = 19,
    SEC_TRIGGERS = 20,
    SEC_CELLTRIGGERS = 21,
    SEC_TEAMS = 22,
    SEC_WAYPOINTS = 23,
    SEC_TEAMTYPES = 24,
    SEC_BASE = 25,
    SEC_BRIEFING = 26,
};

// --- Files and the INI as read ---
extern std::string ininame;            // the INI's name; the writer replaces this file
extern std::string binname;            // the map's name
extern char* buffer;                   // the whole INI as it was at start-up
extern long memory;                    // its length in bytes
extern long offsets[NUMSECTIONS];      // body offset per slot, -1 when absent
extern long ordered_ofs[NUMSECTIONS];  // the same, ascending

// --- Record tables (heap, allocated by AllocTables) ---
extern VehStruct* vehdata;    // MAXOBJECTS
extern InfStruct* infdata;    // MAXOBJECTS
extern BldStruct* blddata;    // MAXOBJECTS
extern TrigStruct* triggers;  // MAXTRIGGERS
extern TTStruct* teamtypes;   // MAXTEAMTYPES
extern int num_vehicles, num_infantry, num_buildings, num_triggers, num_teamtypes;

// --- Cell layers ---
extern unsigned char* overlays;    // heap, row-major, overlaynames code
extern unsigned char* Base;        // heap, row-major, structurenames code
extern unsigned char* structures;  // heap, row-major, index into blddata
extern unsigned char* infantry;    // heap, row*320 + column*5 + sub, index into infdata
extern int map[MAPSIZE][MAPSIZE];  // [column][row], terrain, -1 empty
extern unsigned char colours[MAPSIZE][MAPSIZE];       // [column][row], palette index
extern unsigned char vehicles[MAPSIZE][MAPSIZE];      // [column][row], index into vehdata
extern unsigned char smudge[MAPSIZE][MAPSIZE];        // [column][row], smudgenames code
extern unsigned char celltriggers[MAPSIZE][MAPSIZE];  // [column][row], index into triggers

// --- Waypoints and map header ---
extern int waypoints[MAXWAYPOINTS];  // cell of waypoint k, -1 not placed
extern char num_waypoints;
extern int theatre, mapX, mapY, width, height;  // theatre 1 TEMPERATE, 2 WINTER, 3 DESERT

// Facing value (0..256) to compass degrees, for the facing dial.
extern double lookuptable[259];

// --- Code tables (index = code) ---
constexpr int NUMTEAMNAMES = 11;
constexpr int NUMUNITNAMES = 27;
constexpr int NUMINFNAMES = 21;
constexpr int NUMSTRUCTURENAMES = 61;
constexpr int NUMOVERLAYNAMES = 29;
constexpr int NUMSMUDGENAMES = 13;
constexpr int NUMUNITACTIONS = 21;
constexpr int NUMTRIGEVENTS = 17;
constexpr int NUMTRIGACTIONS = 18;
extern const char* const teamnames[NUMTEAMNAMES];
extern const char* const unitnames[NUMUNITNAMES];
extern const char* const infnames[NUMINFNAMES];
extern const char* const structurenames[NUMSTRUCTURENAMES];
extern const char* const overlaynames[NUMOVERLAYNAMES];
extern const char* const smudgenames[NUMSMUDGENAMES];
extern const char* const unitaction[NUMUNITACTIONS];
extern const char* const trigevents[NUMTRIGEVENTS];
extern const char* const trigactions[NUMTRIGACTIONS];

// What shows and is written for a code: the table's entry, or for a code the
// table lacks (255) the text the reader kept, "None" when it kept none.
std::string_view CodeName(const char* const* table, int count, unsigned char code,
                          const std::string& raw);
// The same for an index into triggers or teamtypes.
std::string_view TriggerName(unsigned char index, const std::string& raw = {});
std::string_view TeamTypeName(unsigned char index, const std::string& raw = {});

// True when a byte layer entry (overlays, smudge, celltriggers, Base) holds
// something to draw or write: 1..127, as a signed byte above 0.
inline bool LayerSet(unsigned char v) { return static_cast<signed char>(v) > 0; }

inline int CellOf(int row, int column) { return row * MAPSIZE + column; }
inline bool OnMap(long cell) { return cell >= 0 && cell < NUMCELLS; }
inline int InfIndex(int row, int column, int sub) {
    return row * MAPSIZE * SUBPOSITIONS + column * SUBPOSITIONS + sub;
}

// Allocates the heap tables in start-up order. Returns 0, or after printing
// the failing table's message the exit code 1. Harmless when already done.
int AllocTables();
void FreeTables();

// Resets every table before reading (cells empty, records free, waypoints
// not placed, counts and header 0, lookuptable filled).
void InitArrays();
// Rebuilds infantry, vehicles and structures from the records.
void UpdateArrays();

}  // namespace editor
