/*
 * Turns the unit, structure, infantry and base sections of a scenario INI into tables, and
 * supplies the line, field and name rules that parser2.cpp also uses. ParseOffsets scans the text
 * once and notes where each known section body begins; a section parser then starts from such an
 * offset. It takes its lines from SectionLines, walks each from left to right with Fields, and
 * turns names into codes with the Match functions. Bad values are reported through Warn to the
 * shared warnsink, and reading goes on. Trigger fields become positions in the trigger table, so
 * that table must be filled before the objects are read.
 */
#include "parser.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "pc/ascii.h"
#include "pc/machine.h"

namespace editor {

// Shared by all the readers, so replacing it redirects every later warning. Warn calls it without
// a test, so it must hold a function at all times.
WarnSink warnsink = ConsoleWarn;

void ConsoleWarn(const std::string& line) {
    pc::console::print(line);
    pc::console::waitKey();
}

void SilentWarn(const std::string&) {}

// Measures the text first and then writes it, so that a long warning arrives whole. If vsnprintf
// reports an error, the sink is still called, with an empty string.
void Warn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(length > 0 ? size_t(length) : 0, '\0');
    // The size includes the closing NUL, which lands on the string's own terminator: a text of 10
    // characters is written with size 11.
    if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    warnsink(text);
}

namespace ini {

namespace {

// Where the byte c first stands in [pos, end), or end.
long Find(const IniText& in, long pos, long end, char c) {
    // Guards the subtraction below, which would turn into a huge size_t if pos were past end. An
    // empty range gives the same answer as a missing byte.
    if (pos >= end) return end;
    const void* at = std::memchr(in.data + pos, c, size_t(end - pos));
    return at ? static_cast<const char*>(at) - in.data : end;
}

// Start of the line after the one at pos.
long NextLine(const IniText& in, long pos) {
    const long lf = Find(in, pos, in.size, '\n');
    // A last line without a line feed leads to the file size, the value at which the scanning
    // loops stop.
    return lf < in.size ? lf + 1 : in.size;
}

// End of the text of the line at pos: its first CR or LF.
long LineTextEnd(const IniText& in, long pos) {
    const long lf = Find(in, pos, in.size, '\n');
    // The search for CR ends at the LF, so a CR in a later line is not taken for the end of this
    // one.
    return Find(in, pos, lf, '\r');
}

bool StartsWithNoCase(const IniText& in, long pos, long end, std::string_view text) {
    return pc::ascii::startsWithIgnoringCase(std::string_view(in.data + pos, size_t(end - pos)),
                                             text);
}

}  // namespace

std::vector<Line> SectionLines(const IniText& in, long offset, bool stopAtCount) {
    std::vector<Line> lines;
    // A negative offset gives no lines, so a section parser called with one reads no records.
    if (offset < 0) return lines;
    long pos = offset;
    while (pos < in.size) {
        char first = in.data[pos];
        // Only the first byte is tested: a line that holds just a blank does not end the section,
        // and neither does a bracket further along.
        if (first == '\r' || first == '\n' || first == '[') break;
        const long lf = Find(in, pos, in.size, '\n');
        const long end = Find(in, pos, lf, '\r');
        // Tests the beginning of the line only, so "Counter=1" ends the list just as "Count=12"
        // does. The line itself is left out.
        if (stopAtCount && StartsWithNoCase(in, pos, end, "Count")) break;
        // For "A=1\r\nB=2\n\n" read from offset 0 this stores [0,3) and [5,8); the empty line at 9
        // then ends the loop.
        lines.push_back({pos, end});
        pos = lf < in.size ? lf + 1 : in.size;
    }
    return lines;
}

std::string_view Fields::Next(char separator) {
    long p = pos_;
    while (p < end_ && in_.data[p] != separator) ++p;
    // A view of the file bytes, not a copy: it is good only while the INI stays in memory.
    const std::string_view field(in_.data + pos_, size_t(p - pos_));
    // Steps over the separator but never past the line end, where each further call returns an
    // empty field. "5=A,B" read with '=' and then ',' gives "5", "A", "B" and then empty text.
    pos_ = p < end_ ? p + 1 : end_;
    return field;
}

std::string_view Fields::Rest() {
    const std::string_view field(in_.data + pos_, size_t(end_ - pos_));
    pos_ = end_;
    return field;
}

// Must be called before Rest, or on a copy of the Fields made before it: Rest moves pos_ to the
// end of the text, and only the line end would be left to return.
std::string Fields::RestWithEnd() const {
    return std::string(in_.data + pos_, in_.data + NextLine(in_, end_));
}

// Stops at the first character that is not a digit and ignores what follows: "12abc" gives 12.
// Text without digits gives 0, so a malformed number can't be told from a real zero.
long ToLong(std::string_view text) {
    size_t k = 0;
    while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
    bool negative = false;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) negative = text[k++] == '-';
    uint32_t value = 0;  // wraps like the 32-bit arithmetic it stands for
    // Unsigned, because signed overflow would be undefined. "4294967297" wraps to 1.
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        value = value * 10u + uint32_t(text[k] - '0');
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

// Large values change sign or wrap instead of being held at the limit: "40000" gives -25536 and
// "65537" gives 1.
int ToInt16(std::string_view text) {
    return static_cast<int16_t>(static_cast<uint16_t>(ToLong(text) & 0xFFFF));
}

bool SameName(std::string_view field, const char* name) {
    return pc::ascii::sameIgnoringCase(field, name);
}

// An empty field is a leading part of every name, so it takes the code of the first candidate. A
// name that begins a longer one must stand before it in the list, or the longer one would answer
// for both.
unsigned char MatchFirst(std::string_view field, const Candidate* list, int count) {
    for (int k = 0; k < count; ++k)
        if (LeadingPart(field, list[k].name)) return list[k].code;
    return NOCODE;
}

// Counting down makes the first hit the last fitting name, so the loop can return at once. An
// empty field fits every name and gives the highest code; code 0 is never returned.
unsigned char MatchStructure(std::string_view field) {
    for (int k = NUMSTRUCTURENAMES - 1; k >= 1; --k)
        if (LeadingPart(field, structurenames[k])) return static_cast<unsigned char>(k);
    return NOCODE;
}

namespace {
// The order decides what a shortened field means: "Multi" gives 4, and an empty field gives
// BadGuy, 1, although 0 is the lowest code.
const Candidate owners[] = {{"BadGuy", 1}, {"GoodGuy", 0}, {"Special", 2}, {"Neutral", 3},
                            {"Multi1", 4}, {"Multi2", 5},  {"Multi3", 6},  {"Multi4", 7},
                            {"Multi5", 8}, {"Multi6", 9}};
// Order, not code, settles a shortened field: "H" gives Hunt, 6, because it stands before Harvest,
// while "Ha" gives Harvest, 3.
const Candidate actions[] = {
    {"None", 0},    {"Guard", 1},         {"Area Guard", 2}, {"Hunt", 6},     {"Harvest", 3},
    {"Sticky", 4},  {"Sleep", 5},         {"Timed Hunt", 7}, {"Return", 8},   {"Attack", 9},
    {"Move", 10},   {"Retreat", 11},      {"Enter", 12},     {"Capture", 13}, {"Stop", 14},
    {"Ambush", 15}, {"Construction", 16}, {"Selling", 17},   {"Repair", 18},  {"Rescue", 19},
    {"Missile", 20}};
}  // namespace

unsigned char MatchOwner(std::string_view field) {
    return MatchFirst(field, owners, int(std::size(owners)));
}

unsigned char MatchAction(std::string_view field) {
    return MatchFirst(field, actions, int(std::size(actions)));
}

namespace {
// Four characters are required so that a shorter field such as "No" can still name a trigger. What
// follows them is not looked at, so "Nonesuch" counts as None too.
bool StartsWithNone(std::string_view field) {
    return field.size() >= 4 && LeadingPart(field.substr(0, 4), "None");
}
}  // namespace

unsigned char MatchTrigger(std::string_view field, const TrigStruct* trigs, int ntrigs) {
    if (StartsWithNone(field)) return 0;
    return MatchEntry(field, trigs, 0, ntrigs, MAXTRIGGERS);
}

// Lower-casing has to match the comparison in Same: names that differ only in case must hash
// alike, or find would miss them.
size_t TriggerNames::Hash::operator()(std::string_view name) const {
    uint64_t h = 14695981039346656037u;  // FNV-1a over the lower-case bytes
    for (char c : name) h = (h ^ uint8_t(pc::ascii::lower(c))) * 1099511628211u;
    return size_t(h);
}

// The map's keys are views of the names inside the trigger table. Renaming, moving or freeing an
// entry would leave the map with stale keys.
TriggerNames::TriggerNames(const TrigStruct* triggers, int num_triggers)
    : triggers_(triggers), count_(num_triggers) {
    // A negative count would become an enormous size_t, so it is held at 0 before the conversion.
    exact_.reserve(size_t(std::clamp(num_triggers, 0, MAXTRIGGERS)));
    // emplace leaves an existing key alone, so of two names equal but for case the lower entry
    // wins, the same choice MatchEntry makes.
    for (int k = 0; k < num_triggers && k < MAXTRIGGERS; ++k)
        exact_.emplace(triggers[k].name, static_cast<unsigned char>(k));
}

unsigned char TriggerNames::Match(std::string_view field) const {
    if (StartsWithNone(field)) return 0;
    if (auto it = exact_.find(field); it != exact_.end()) return it->second;
    // Reached when no indexed name equals the field, so it comes down to the last name that begins
    // with it: with win1 and win2 in the table, "win" gives the entry of win2.
    return MatchEntry(field, triggers_, 0, count_, MAXTRIGGERS);
}

}  // namespace ini

// --- The section index ---

namespace {

struct Header {
    const char* text;
    int slot;
};

// In the order the headers are tried.
const Header headers[] = {{"[WAYPOINTS]", SEC_WAYPOINTS},
                          {"[Basic]", SEC_BASIC},
                          {"[Map]", SEC_MAP},
                          {"[GoodGuy]", SEC_GOODGUY},
                          {"[BadGuy]", SEC_BADGUY},
                          {"[Neutral]", SEC_NEUTRAL},
                          {"[Special]", SEC_SPECIAL},
                          {"[Multi1]", 6},
                          {"[Multi2]", 7},
                          {"[Multi3]", 8},
                          {"[Multi4]", 9},
                          {"[Multi5]", 10},
                          {"[Multi6]", 11},
                          {"[Units]", SEC_UNITS},
                          {"[Infantry]", SEC_INFANTRY},
                          {"[Structures]", SEC_STRUCTURES},
                          {"[Terrain]", SEC_TERRAIN},
                          {"[Reinforcements]", SEC_REINFORCEMENTS},
                          {"[Template]", SEC_TEMPLATE},
                          {"[Overlay]", SEC_OVERLAY},
                          {"[Smudge]", SEC_SMUDGE},
                          {"[Triggers]", SEC_TRIGGERS},
                          {"[CellTriggers]", SEC_CELLTRIGGERS},
                          {"[Teams]", SEC_TEAMS},
                          {"[TeamTypes]", SEC_TEAMTYPES},
                          {"[Base]", SEC_BASE},
                          {"[Briefing]", SEC_BRIEFING}};

}  // namespace

// Writes only the slots of headers it meets. The caller must give the others a value beforehand; a
// negative one makes SectionLines return nothing.
void ParseOffsets(const IniText& in, long* index) {
    long pos = 0;
    while (pos < in.size) {
        const long next = ini::NextLine(in, pos);
        // A header counts only when its bracket stands in the first column; an indented one is
        // passed over like any other text.
        if (in.data[pos] != '[') {
            pos = next;
            continue;
        }
        const long end = ini::LineTextEnd(in, pos);
        for (const Header& h : headers) {
            if (ini::StartsWithNoCase(in, pos, end, h.text)) {
                // A section that occurs twice keeps the later offset. For a header on the last
                // line this is the file size, which reads as an empty section.
                index[h.slot] = next;
                break;
            }
        }
        pos = next;
    }
}

// --- Object sections ---

namespace {

using ini::Fields;

const ini::Candidate unitTypes[] = {
    {"VICE", 1},
    {"FTNK", 2},
    {"STNK", 3},
    {"LTNK", 4},
    {"MTNK", 5},
    {"HTNK", 6},
    {"MHQ", 7},
    {"LST", 8},
    {"MLRS", 9},
    {"ARTY", 10},
    {"HARV", 11},
    {"MCV", 12},
    {"JEEP", 13},
    {"BGGY", 14},
    {"BIKE", 15},
    {"MSAM", 16},
    {"APC", 17},
    {"BOAT", 18},
    {"TRIC", 19},
    {"TREX", 20},
    {"RAPT", 21},
    // The aircraft (23 to 26) can be placed in the editor and are written by
    // name, but the reader knows the ground units only: their lines warn and
    // keep their text, which is written back as it was.
    {"STEG", 22}};

// C1 has to stand before C10, since "C1" is a leading part of both: the other way round it would
// read as 20 instead of 11. "C10" does not fit the shorter C1 and goes on to its own entry.
const ini::Candidate infTypes[] = {
    {"E1", 1},   {"E2", 2},      {"E3", 3},      {"E4", 4},  {"E5", 5},  {"E6", 6},  {"RMBO", 7},
    {"CHAN", 8}, {"MOEBIUS", 9}, {"DELPHI", 10}, {"C1", 11}, {"C2", 12}, {"C3", 13}, {"C4", 14},
    {"C5", 15},  {"C6", 16},     {"C7", 17},     {"C8", 18}, {"C9", 19}, {"C10", 20}};

// A record key that has a place in the object tables, else a warning.
bool KeyFits(long key, const char* section, const char* what) {
    // Negative keys can occur, as ToLong accepts a sign and can wrap. A key without digits reads
    // as 0 and passes.
    if (key >= 0 && key < MAXOBJECTS) return true;
    Warn("%s section: %s number %ld is out of range\n", section, what, key);
    return false;
}

bool CellFits(int cell, long key, const char* section, const char* what) {
    if (OnMap(cell)) return true;
    Warn("%s section: %s number %ld lies off the map (cell %d)\n", section, what, key, cell);
    return false;
}

// Common fields of an object line, read in file order by each parser. An
// unknown code keeps the field's text for the writer, with the warning when
// there is one.
template <typename Match>
unsigned char ReadCoded(Fields& f, std::string& raw, Match match, const char* message = nullptr,
                        long key = 0) {
    // The field is consumed whether or not its code is known, which keeps the later fields of the
    // line in step.
    const std::string_view field = f.Next(',');
    unsigned char code = match(field);
    if (code == NOCODE) {
        raw = std::string(field);
        // The message must hold a single %d and no other conversion, since only the key is passed
        // with it.
        if (message) Warn(message, int(key));
    }
    return code;
}

// Makes a list into the one-argument matcher ReadCoded expects, with the length taken from the
// array type. The lambda keeps a reference, so the list must outlive it; the lists used here are
// static.
template <size_t N>
auto FirstOf(const ini::Candidate (&list)[N]) {
    return [&list](std::string_view field) { return ini::MatchFirst(field, list, int(N)); };
}

unsigned char ReadTrigger(Fields& f, std::string& raw, const char* message, long key,
                          const ini::TriggerNames& triggers) {
    // Copied before Rest moves on, so that the warning can quote the field with its line end while
    // raw receives it without.
    const Fields atField = f;
    const std::string_view field = f.Rest();
    unsigned char code = triggers.Match(field);
    if (code == NOCODE) {
        raw = std::string(field);
        Warn(message, int(key), atField.RestWithEnd().c_str());
    }
    return code;
}

}  // namespace

void ParseVehicles(const IniText& in, VehStruct* table, int& count, long offset,
                   const TrigStruct* trigs, int ntrigs) {
    // The index is a temporary that lasts until the inner call returns, which is as long as it is
    // needed.
    ParseVehicles(in, table, count, offset, ini::TriggerNames(trigs, ntrigs));
}

// The fields must be read in the order of the file, since each read moves on.
// "003=GoodGuy,MTNK,256,1040,64,Guard,None" gives key 3, owner 0, type 5, health 256, cell 1040,
// facing 64, action 1 and trigger 0.
void ParseVehicles(const IniText& in, VehStruct* table, int& count, long offset,
                   const ini::TriggerNames& names) {
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        Fields f(in, line);
        long key = ini::ToLong(f.Next('='));
        if (!KeyFits(key, "[Units]", "unit")) continue;
        // Filled apart from the table, so that a line rejected for its cell leaves the entry of
        // that key as it was.
        VehStruct v;
        v.owner = ReadCoded(f, v.rawowner, ini::MatchOwner,
                            "[units] section: unit number %d has an illegal owner\n", key);
        v.type = ReadCoded(f, v.rawtype, FirstOf(unitTypes),
                           "[UNITS] section: unit number %d is of an illegal type\n", key);
        v.health = ini::ToInt16(f.Next(','));
        v.cell = ini::ToInt16(f.Next(','));
        v.facing = ini::ToInt16(f.Next(','));
        // Given no message, so an unknown action keeps its text without a warning.
        v.action = ReadCoded(f, v.rawaction, ini::MatchAction);
        v.trigger =
            ReadTrigger(f, v.rawtrigger, "[Units] section: unit number %d has invalid trigger %s\n",
                        key, names);
        if (!CellFits(v.cell, key, "[Units]", "unit")) continue;
        table[key] = v;
        // Keys may have gaps or come in any order, so count follows the highest one: keys 5 and 2
        // give 6, and the entries between are not touched. A repeated key replaces the earlier
        // record.
        if (key >= count) count = int(key) + 1;
    }
}

void ParseBuildings(const IniText& in, BldStruct* table, int& count, long offset,
                    const TrigStruct* trigs, int ntrigs) {
    ParseBuildings(in, table, count, offset, ini::TriggerNames(trigs, ntrigs));
}

// Follows the same steps as ParseVehicles, but the line has no action: whatever comes after the
// facing is the trigger.
void ParseBuildings(const IniText& in, BldStruct* table, int& count, long offset,
                    const ini::TriggerNames& names) {
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        Fields f(in, line);
        long key = ini::ToLong(f.Next('='));
        if (!KeyFits(key, "[Structures]", "structure")) continue;
        BldStruct b;
        b.owner =
            ReadCoded(f, b.rawowner, ini::MatchOwner,
                      "[structures] section: structure number %d has an illegal owner\n", key);
        b.type =
            ReadCoded(f, b.rawtype, ini::MatchStructure,
                      "[structures] section: structure number %d is of an illegal type\n", key);
        b.health = ini::ToInt16(f.Next(','));
        b.cell = ini::ToInt16(f.Next(','));
        b.facing = ini::ToInt16(f.Next(','));
        b.trigger = ReadTrigger(
            f, b.rawtrigger, "[structures] section: structure number %d has invalid trigger %s\n",
            key, names);
        if (!CellFits(b.cell, key, "[Structures]", "structure")) continue;
        table[key] = b;
        if (key >= count) count = int(key) + 1;
    }
}

void ParseInfantry(const IniText& in, InfStruct* table, int& count, long offset,
                   const TrigStruct* trigs, int ntrigs) {
    ParseInfantry(in, table, count, offset, ini::TriggerNames(trigs, ntrigs));
}

// The field order differs from that of vehicles: a sub-position follows the cell, and the action
// comes before the facing. In "000=GoodGuy,E1,256,1040,2,Guard,64,None" the 2 is the sub-position
// and 64 the facing.
void ParseInfantry(const IniText& in, InfStruct* table, int& count, long offset,
                   const ini::TriggerNames& names) {
    for (const ini::Line& line : ini::SectionLines(in, offset)) {
        Fields f(in, line);
        long key = ini::ToLong(f.Next('='));
        if (!KeyFits(key, "[Infantry]", "infantry")) continue;
        InfStruct s;
        s.owner = ReadCoded(f, s.rawowner, ini::MatchOwner,
                            "[Infatry] section: infantry number %d has an illegal owner\n", key);
        s.type = ReadCoded(f, s.rawtype, FirstOf(infTypes),
                           "[Infantry] section: infantry number %d is of an illegal type\n", key);
        s.health = ini::ToInt16(f.Next(','));
        s.cell = ini::ToInt16(f.Next(','));
        // Kept as an int until its range is checked; narrowed to unsigned char at once, 256 would
        // become 0 and pass.
        int sub = ini::ToInt16(f.Next(','));
        s.action = ReadCoded(f, s.rawaction, ini::MatchAction);
        s.facing = ini::ToInt16(f.Next(','));
        s.trigger = ReadTrigger(f, s.rawtrigger,
                                "[Infantry] section: infantry number %d has invalid trigger %s\n",
                                key, names);
        if (!CellFits(s.cell, key, "[Infantry]", "infantry")) continue;
        if (sub < 0 || sub >= SUBPOSITIONS) {
            Warn("[Infantry] section: infantry number %ld has an illegal sub-position (%d)\n", key,
                 sub);
            continue;
        }
        s.cell_pos = static_cast<unsigned char>(sub);
        table[key] = s;
        if (key >= count) count = int(key) + 1;
    }
}

// The key serves only the warnings; the place in the plan comes from the coordinate. Two lines for
// the same cell leave the later one.
void ParseBase(const IniText& in, unsigned char* plan, long offset) {
    for (const ini::Line& line : ini::SectionLines(in, offset, true)) {
        Fields f(in, line);
        long key = ini::ToLong(f.Next('='));
        const std::string_view type = f.Next(',');
        int32_t coordinate = static_cast<int32_t>(ini::ToLong(f.Rest()));
        // Dropping the low 8 bits leaves the row above bit 16 and the column below it. 167777280 /
        // 256 is 655380, which is 10 * 65536 + 20: row 10, column 20.
        int32_t v = coordinate / 256;
        long row = std::labs(long(v / 65536));
        // The low half is taken as a signed number and then made positive, as the row is, so only
        // the upper limit needs a test below.
        long column = std::labs(long(static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF))));
        unsigned char code = ini::MatchStructure(type);
        if (code == NOCODE)
            Warn("[base] section: structure number %d is of an illegal type\n", int(key));
        if (row >= MAPSIZE || column >= MAPSIZE) {
            Warn("[Base] section: structure number %ld lies off the map (row %ld, column %ld)\n",
                 key, row, column);
            continue;
        }
        // An unknown type has been reported by now but is not skipped: its cell receives NOCODE.
        plan[CellOf(int(row), int(column))] = code;
    }
}

}  // namespace editor
