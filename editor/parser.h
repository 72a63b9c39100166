// Reading the scenario INI: the section index, the shared line and field
// rules, and the object sections (units, structures, infantry, base plan).
// The readers work on the INI as bytes in memory; a warning about a bad
// value goes through warnsink.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "defns.h"
#include "pc/ascii.h"

namespace editor {

// The INI file as read, byte for byte.
struct IniText {
    const char* data;
    long size;
};

// Receives each reader warning, one line with its line feed. The default,
// ConsoleWarn, prints it on the text screen and waits for a key;
// SilentWarn drops it (batch runs, fuzzing).
using WarnSink = void (*)(const std::string& line);
extern WarnSink warnsink;
void ConsoleWarn(const std::string& line);
void SilentWarn(const std::string& line);
// Formats and passes one warning to warnsink.
void Warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Records in offsets[slot] the body offset of each known section header.
void ParseOffsets(const IniText& in, long* offsets);

void ParseVehicles(const IniText& in, VehStruct* vehdata, int& num_vehicles, long offset,
                   const TrigStruct* triggers, int num_triggers);
void ParseBuildings(const IniText& in, BldStruct* blddata, int& num_buildings, long offset,
                    const TrigStruct* triggers, int num_triggers);
void ParseInfantry(const IniText& in, InfStruct* infData, int& num_infantry, long offset,
                   const TrigStruct* triggers, int num_triggers);
void ParseBase(const IniText& in, unsigned char* base, long offset);

// Shared by the readers of both files.
namespace ini {

// One line of a section: [start, end) without its line end.
struct Line {
    long start;
    long end;
};

// The body lines of the section starting at offset: up to an empty line, a
// header line or the end of the file (and a "Count" line when stopAtCount).
std::vector<Line> SectionLines(const IniText& in, long offset, bool stopAtCount = false);

// Walks the fields of one line.
class Fields {
public:
    Fields(const IniText& in, Line line) : in_(in), pos_(line.start), end_(line.end) {}
    // Text up to the separator (not included); the next field starts after
    // it. Without the separator the field runs to the end of the line.
    std::string_view Next(char separator);
    // The rest of the line.
    std::string_view Rest();
    // The rest of the line as it stands in the file, with its line end.
    std::string RestWithEnd() const;

private:
    const IniText& in_;
    long pos_;
    long end_;
};

// Decimal conversion: leading blanks, optional sign, digits.
long ToLong(std::string_view text);
// The same keeping the low 16 bits, as a signed number.
int ToInt16(std::string_view text);
// field is a leading part of name, ignoring case. (Walked without taking
// the name's length first: the name lists are long and most names differ
// in their first letter.)
inline bool LeadingPart(std::string_view field, const char* name) {
    for (char c : field) {
        if (*name == '\0' || pc::ascii::lower(*name) != pc::ascii::lower(c)) return false;
        ++name;
    }
    return true;
}
// field and name are the same, ignoring case.
bool SameName(std::string_view field, const char* name);

// Candidate lists; the code of each candidate is given with it.
struct Candidate {
    const char* name;
    unsigned char code;
};
// The first candidate of which field is a leading part, or NOCODE.
unsigned char MatchFirst(std::string_view field, const Candidate* list, int count);
// The code of the last structure name from code 1 of which field is a leading part.
unsigned char MatchStructure(std::string_view field);
// Owner of an object (codes 0..9).
unsigned char MatchOwner(std::string_view field);
unsigned char MatchAction(std::string_view field);
// The entry of table (from entry `from` to count - 1) that a name field
// names: the first whose name equals the field, ignoring case; else the last
// whose name begins with it; else NOCODE. Exact names first, so that a field
// "win" never names "Win2" and a saved file reads back as it was.
template <typename Entry>
unsigned char MatchEntry(std::string_view field, const Entry* table, int from, int count,
                         int capacity) {
    unsigned char leading = NOCODE;
    for (int k = from; k < count && k < capacity; ++k) {
        if (!LeadingPart(field, table[k].name)) continue;
        // The name holds the whole field: it is the same when it ends there.
        if (table[k].name[field.size()] == '\0') return static_cast<unsigned char>(k);
        leading = static_cast<unsigned char>(k);
    }
    return leading;
}
// A trigger field: "None" gives 0, else MatchEntry over the triggers.
unsigned char MatchTrigger(std::string_view field, const TrigStruct* triggers, int num_triggers);

// MatchTrigger for the many trigger fields of a scenario: an exact name is
// found by its hash (names often share long beginnings, so a walk through
// the table costs most for the most common field); only a field that names
// no trigger exactly walks the table for a leading part. The table must
// stay as it is while this is in use.
class TriggerNames {
public:
    TriggerNames(const TrigStruct* triggers, int num_triggers);
    unsigned char Match(std::string_view field) const;

private:
    struct Hash {
        size_t operator()(std::string_view name) const;  // ignoring case
    };
    struct Same {
        bool operator()(std::string_view a, std::string_view b) const {
            return pc::ascii::sameIgnoringCase(a, b);
        }
    };
    const TrigStruct* triggers_;
    int count_;
    std::unordered_map<std::string_view, unsigned char, Hash, Same> exact_;  // the first entry
};

}  // namespace ini

// The object sections with the trigger names of the scenario looked up once
// for all of them.
void ParseVehicles(const IniText& in, VehStruct* vehdata, int& num_vehicles, long offset,
                   const ini::TriggerNames& triggers);
void ParseBuildings(const IniText& in, BldStruct* blddata, int& num_buildings, long offset,
                    const ini::TriggerNames& triggers);
void ParseInfantry(const IniText& in, InfStruct* infData, int& num_infantry, long offset,
                   const ini::TriggerNames& triggers);

}  // namespace editor
