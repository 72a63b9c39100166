/*
 * Fills the team type and trigger tables, the waypoints, the map values and the overlay, cell
 * trigger and smudge layers from their INI sections. Team types and triggers are numbered by their
 * place in the section, from 1, because entry 0 is the built-in None; waypoints and layers go by
 * the number before the equals sign. Triggers look up team types by name and cell triggers look up
 * triggers, so ParseTeamtypes must run first, then ParseTriggers, then ParseCellTriggers. Lines
 * that don't fit are reported through Warn and skipped.
 */
#include "parser2.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace editor {

namespace {

using ini::Fields;

// None stands first, so an empty event field reads as 0. A shortened one takes the earliest fit:
// "A" gives Attacked, 3, not Any.
const ini::Candidate events[] = {{"None", 0},           {"Player Enters", 1},  {"Discovered", 2},
                                 {"Attacked", 3},       {"Destroyed", 4},      {"Any", 5},
                                 {"House Discov.", 6},  {"Units Destr.", 7},   {"Bldgs Destr.", 8},
                                 {"All Destr.", 9},     {"Credits", 10},       {"Time", 11},
                                 {"# Bldgs Dstr.", 12}, {"# Units Dstr.", 13}, {"No Factories", 14},
                                 {"Civ. Evac.", 15},    {"Built It.", 16}};

// Several names share a beginning, and the earliest wins: "Dstry T" gives Dstry Teams, 4, and
// "Dstry Trig" gives 11. The three trigger forms differ only from the letter after the quote.
const ini::Candidate actions[] = {{"None", 0},
                                  {"Win", 1},
                                  {"Production", 2},
                                  {"Create Team", 3},
                                  {"Dstry Teams", 4},
                                  {"All to Hunt", 5},
                                  {"Reinforce.", 6},
                                  {"DZ at 'Z'", 7},
                                  {"Airstrike", 8},
                                  {"Nuclear Missile", 9},
                                  {"Ion Cannon", 10},
                                  {"Dstry Trig 'XXXX'", 11},
                                  {"Dstry Trig 'YYYY'", 12},
                                  {"Dstry Trig 'ZZZZ'", 13},
                                  {"Autocreate", 14},
                                  {"Cap=Win/Des=Lose", 15},
                                  {"Allow Win", 16},
                                  {"Lose", 17}};

// Neutral stands before None, so "N" gives 3 and it takes "No" to reach 10. An empty field gives
// BadGuy, 1.
const ini::Candidate sides[] = {{"BadGuy", 1}, {"GoodGuy", 0}, {"Special", 2}, {"Neutral", 3},
                                {"Multi1", 4}, {"Multi2", 5},  {"Multi3", 6},  {"Multi4", 7},
                                {"Multi5", 8}, {"Multi6", 9},  {"None", 10}};

// TI1 must stay ahead of TI10, TI11 and TI12: "TI1" fits all four and has to give 7. "TI10" is
// longer than TI1, so it goes on to 16.
const ini::Candidate overlayCodes[] = {
    {"CONC", 1}, {"SBAG", 2},  {"CYCL", 3},    {"BRIK", 4},   {"BARB", 5},  {"WOOD", 6},
    {"TI1", 7},  {"TI2", 8},   {"TI3", 9},     {"TI4", 10},   {"TI5", 11},  {"TI6", 12},
    {"TI7", 13}, {"TI8", 14},  {"TI9", 15},    {"TI10", 16},  {"TI11", 17}, {"TI12", 18},
    {"V12", 19}, {"V13", 20},  {"V14", 21},    {"V15", 22},   {"V16", 23},  {"V17", 24},
    {"V18", 25}, {"FPLS", 26}, {"WCRATE", 27}, {"SCRATE", 28}};

const ini::Candidate smudgeCodes[] = {{"SC1", 1}, {"SC2", 2},  {"SC3", 3},  {"SC4", 4},
                                      {"SC5", 5}, {"SC6", 6},  {"CR1", 7},  {"CR2", 8},
                                      {"CR3", 9}, {"CR4", 10}, {"CR5", 11}, {"CR6", 12}};

// Copies a name into a 20-character field; a longer one is cut, with a warning.
// As strncpy would, the copy stops at a NUL and the rest of the field is zero.
void StoreName(char* name, std::string_view text, const char* section, const char* what,
               int index) {
    // At most NAMELEN - 1 characters are kept, so the fill below always writes at least one zero
    // and the name is terminated.
    const std::string_view kept = text.substr(0, std::min(text.find('\0'), size_t(NAMELEN - 1)));
    std::memcpy(name, kept.data(), kept.size());
    // Clears the whole remainder, so nothing of a longer name stored in this entry before is left
    // behind.
    std::memset(name + kept.size(), 0, size_t(NAMELEN) - kept.size());
    if (text.size() > size_t(NAMELEN - 1))
        Warn("%s section: %s %d has a name of more than %d characters (%s)\n", section, what, index,
             NAMELEN - 1, std::string(text).c_str());
}

// Takes the list by reference to the array so that N is its true length; an entry added to a list
// needs no count changed elsewhere.
template <size_t N>
unsigned char Match(std::string_view field, const ini::Candidate (&list)[N]) {
    return ini::MatchFirst(field, list, int(N));
}

// A coded trigger field; an unknown one keeps its text for the writer, with
// a warning naming the trigger and the text.
template <size_t N>
unsigned char ReadCoded(Fields& f, const ini::Candidate (&list)[N], std::string& raw,
                        const char* message, int index) {
    const std::string_view field = f.Next(',');
    unsigned char code = Match(field, list);
    if (code == NOCODE) {
        raw = std::string(field);
        // Passes raw and not field, because %s needs a terminating NUL and a view into the file
        // has none.
        Warn(message, index, raw.c_str());
    }
    return code;
}

// The entries of a table whose entry 0 is built in: read(fields, i) fills
// entry i from its line. Lines beyond the table's capacity are reported by
// the number they would have had (tooMany takes it and the last number) and
// skipped; count is one past the last entry filled.
template <typename Read>
void ReadNumbered(const IniText& in, long offset, int capacity, const char* tooMany, int& count,
                  Read read) {
    // With a capacity of 4, three lines fill entries 1 to 3 and leave count at 4; a fourth warns
    // with the numbers 4 and 3. Without lines, count keeps the caller's value.
    int i = 1;
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        if (i >= capacity) {
            Warn(tooMany, i, capacity - 1);
            // Still counted, so that each surplus line is reported under its own number.
            ++i;
            continue;
        }
        Fields f(in, line);
        read(f, i);
        // Set after each entry and not at the end, so surplus lines can't raise it past the
        // entries that were filled.
        count = ++i;
    }
}

// A team-type field: "None" gives 0, else the team type it names (exact
// name first); an unknown one keeps its text, with a warning.
unsigned char ReadTeam(Fields& f, std::string& raw, int index, const TTStruct* teams, int nteams) {
    const std::string_view field = f.Next(',');
    // Here the field may be any beginning of None, so "", "N" and "No" give 0 as well, before a
    // team of that name is looked for. Longer text such as "None1" goes on to the table.
    if (ini::LeadingPart(field, "None")) return 0;
    // Starts at 1 to leave out the built-in entry. The table must already hold the team types of
    // this scenario.
    const unsigned char team = ini::MatchEntry(field, teams, 1, nteams, MAXTEAMTYPES);
    if (team == NOCODE) {
        raw = std::string(field);
        Warn("[Triggers] section: trigger number %d has invalid teamtype (%s)\n", index,
             raw.c_str());
    }
    return team;
}

// The text before the equals sign is the trigger's name, not a number.
// "win=Destroyed,Win,0,GoodGuy,None,0" becomes event 4, action 1, time 0, side 0, team 0 and
// repeat 0. The result is built apart and then replaces the table entry as a whole.
TrigStruct ReadTrigger(Fields& f, int i, const TTStruct* teams, int nteams) {
    TrigStruct t;
    StoreName(t.name, f.Next('='), "[Triggers]", "trigger", i);
    t.event = ReadCoded(f, events, t.rawevent,
                        "[Triggers] section: trigger %d has an illegal event (%s)\n", i);
    t.action = ReadCoded(f, actions, t.rawaction,
                         "[Triggers] section: trigger %d has an illegal action (%s)\n", i);
    t.time = ini::ToInt16(f.Next(','));
    t.side = ReadCoded(f, sides, t.rawside,
                       "[Triggers] section: trigger number %d has an illegal owner (%s)\n", i);
    t.team = ReadTeam(f, t.rawteam, i, teams, nteams);
    t.repeat = ini::ToInt16(f.Rest());
    return t;
}

}  // namespace

// Only the name of each team type is taken here; the text after the equals sign is not read.
void ParseTeamtypes(const IniText& in, TTStruct* table, int& count, long offset) {
    // A scenario without the section reads as one with an empty section.
    std::strcpy(table[0].name, "None");
    // Entry 0 counts as one, so count is at least 1 even with no lines. A higher value from the
    // caller stands until a line is read.
    if (count < 1) count = 1;
    ReadNumbered(in, offset, MAXTEAMTYPES,
                 "[TeamTypes] section: teamtype %d does not fit, %d at most\n", count,
                 [&](Fields& f, int i) {
                     StoreName(table[i].name, f.Next('='), "[TeamTypes]", "teamtype", i);
                 });
}

void ParseTriggers(const IniText& in, TrigStruct* table, int& count, long offset,
                   const TTStruct* teams, int nteams) {
    // Cleared as a whole first, so nothing from a scenario read earlier stays in the entry that
    // "None" fields refer to.
    table[0] = TrigStruct{};
    std::strcpy(table[0].name, "None");
    table[0].time = -1;
    table[0].repeat = -1;
    if (count < 1) count = 1;
    ReadNumbered(in, offset, MAXTRIGGERS,
                 "[Triggers] section: trigger %d does not fit, %d at most\n", count,
                 [&](Fields& f, int i) { table[i] = ReadTrigger(f, i, teams, nteams); });
}

void ParseWaypoints(const IniText& in, int* table, char& count, long offset) {
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        Fields f(in, line);
        // Nine characters can't overflow 32 bits. Uncut, "4294967296" would wrap to 0 and
        // overwrite waypoint 0; cut, it stays a large number for the range check.
        long k = ini::ToLong(f.Next('=').substr(0, 9));
        int cell = ini::ToInt16(f.Rest());
        if (k < 0 || k >= MAXWAYPOINTS) {
            Warn("[Waypoints] section: waypoint %ld is out of range\n", k);
            continue;
        }
        // -1 is accepted as a value in its own right and stored, although it is no cell on the
        // map.
        if (cell != -1 && !OnMap(cell)) {
            Warn("[Waypoints] section: waypoint %ld lies off the map (cell %d)\n", k, cell);
            continue;
        }
        table[k] = cell;
        // Counted up to the highest number read, so that no waypoint is lost.
        if (k >= count) count = static_cast<char>(k + 1);
    }
}

void ParseMap(const IniText& in, int& theatreOut, int& x, int& y, int& w, int& h, long offset) {
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        const std::string text(in.data + line.start, in.data + line.end);
        size_t eq = text.find('=');
        auto value = [&](int& target) {
            // A line without an equals sign leaves the target as it was. Otherwise the text after
            // the first one is converted, blanks before the number included.
            if (eq != std::string::npos) target = ini::ToInt16(text.substr(eq + 1));
        };
        auto starts = [&](const char* prefix, size_t n) {
            // Compares exactly n characters, and the length test keeps a shorter line from fitting
            // as a mere beginning of the prefix. What follows them is ignored: "X" alone decides
            // for any key that begins with it.
            return text.size() >= n && ini::LeadingPart(text.substr(0, n), prefix);
        };
        // Values without a line of their own keep what the caller put there, and so does
        // theatreOut when the name is none of the three. A repeated key leaves the later value.
        if (starts("Height", 6)) value(h);
        else if (starts("Width", 5)) value(w);
        else if (starts("X", 1)) value(x);
        else if (starts("Y", 1)) value(y);
        else if (starts("Theater=DESERT", 14)) theatreOut = 3;
        else if (starts("Theater=WINTER", 14)) theatreOut = 2;
        else if (starts("Theater=TEMPERATE", 16)) theatreOut = 1;
    }
}

void ParseOverlays(const IniText& in, unsigned char* layer, long offset) {
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        Fields f(in, line);
        long cell = ini::ToLong(f.Next('='));
        // Kept from before Rest, so the warning can still quote the name with its line end.
        const Fields atName = f;
        const std::string_view name = f.Rest();
        if (!OnMap(cell)) {
            Warn("[Overlays] section: overlay at cell %ld lies off the map\n", cell);
            continue;
        }
        unsigned char code = Match(name, overlayCodes);
        if (code == NOCODE)
            Warn("[Overlays] section: overlay at cell %ld has an unknown value (%s)\n", cell,
                 atName.RestWithEnd().c_str());
        // An unknown name is reported but still stored, as NOCODE; the cell does not keep its
        // former value.
        layer[cell] = code;
    }
}

void ParseCellTriggers(const IniText& in, unsigned char (*layer)[MAPSIZE], long offset,
                       const TrigStruct* trigs, int ntrigs) {
    ParseCellTriggers(in, layer, offset, ini::TriggerNames(trigs, ntrigs));
}

void ParseCellTriggers(const IniText& in, unsigned char (*layer)[MAPSIZE], long offset,
                       const ini::TriggerNames& names) {
    int n = 0;
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        Fields f(in, line);
        long cell = ini::ToLong(f.Next('='));
        const Fields atName = f;
        const std::string_view name = f.Rest();
        if (!OnMap(cell)) {
            // Rejected lines advance n too, so the number in a warning is the line's place in the
            // section, counted from 0.
            Warn("[CellTriggers] Celltrigger %d lies off the map (cell %ld)\n", n++, cell);
            continue;
        }
        unsigned char code = names.Match(name);
        if (code == NOCODE)
            Warn("[CellTriggers] Celltrigger %d has an undefined trigger (%s)\n", n,
                 atName.RestWithEnd().c_str());
        else layer[cell % MAPSIZE][cell / MAPSIZE] = code;
        ++n;
    }
}

void ParseSmudge(const IniText& in, unsigned char (*layer)[MAPSIZE], long offset) {
    int n = 0;
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        Fields f(in, line);
        long cell = ini::ToLong(f.Next('='));
        // Reads up to the comma only, so "100=SC1,100,0" gives SC1, code 1, and the rest of the
        // line is ignored.
        const std::string_view name = f.Next(',');
        if (!OnMap(cell)) {
            Warn("[Smudge]: smudge %d lies off the map (cell %ld)\n", n++, cell);
            continue;
        }
        unsigned char code = Match(name, smudgeCodes);
        if (code == NOCODE)
            Warn("[Smudge]: smudge %d contains an illegal identifier (%s)\n", n,
                 std::string(name).c_str());
        else layer[cell % MAPSIZE][cell / MAPSIZE] = code;
        ++n;
    }
}

}  // namespace editor
