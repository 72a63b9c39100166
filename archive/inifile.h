// The program's own configuration file: sections of key=value lines, read
// once into memory and looked up without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct IniItem {
    std::string key;    // never empty
    std::string value;  // may be empty
};

struct IniSection {
    std::string name;            // may be empty
    std::vector<IniItem> items;  // by key, case-blind; among equal keys the latest first
};

struct IniFile {
    std::vector<IniSection> sections;  // by name, case-blind, no duplicates
};

// Most elements a section list or item list holds.
constexpr size_t maxIniElements = 16380;
// The run-time code of a collection grown past that.
constexpr int collectionOverflowError = 214;

// Reads path into ini. Bad lines draw warnings (printWarning) and are
// skipped. Returns 0, or the DOS / run-time code of a failure, in which case
// ini is left empty.
int loadIni(const std::string& path, IniFile& ini);
// Parses the text of an INI file; 0 or the run-time code of an overflow.
int parseIni(std::string_view text, IniFile& ini);
// The value, or the empty text when the section or key is absent.
std::string iniValue(const IniFile& ini, std::string_view section, std::string_view key);
