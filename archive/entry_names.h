// The file name an archive entry is written under when it leaves the
// archive as a file of its own (the batch forms, pictures saved from a
// viewer): its known name when that is a plain file name no other entry
// takes, else its ID.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mix.h"

// Not empty, printable ASCII, no '/', '\' or ':', not "." or "..".
bool isPlainEntryName(std::string_view name);

// What the name of an entry is made from.
struct EntryNameParts {
    int index = 0;
    int32_t id = 0;
    std::string type;  // "???" for unknown
    std::string name;  // the known name, may be empty
};

// The names of all entries, one per entry, all different. An entry keeps
// its known name when it is plain, not "index.tsv" and no other entry would
// be written under the same name (compared exactly); else it gets its ID as
// 8 upper-case hexadecimal digits, "_" and its index in three digits when
// another entry has the same ID, and the type's extension in lower case
// (".bin" for "???" or a type that is no plain extension).
std::vector<std::string> entryFileNames(std::span<const EntryNameParts> entries);
// The same for every entry of an opened archive (element i - 1 for index i).
std::vector<std::string> entryFileNames(const MixArchive& archive);
// The name of one entry of an opened archive.
std::string entryFileName(const MixArchive& archive, int index);
