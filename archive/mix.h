// MIX archives: a 6-byte header (16-bit count, 32-bit body size), an index
// of 12-byte records (signed ID, body offset, size) in ascending signed ID
// order, then the body. One opened archive is a MixArchive holding its whole
// index; entries are numbered from 1 as the user sees them ("Index").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/dos.h"

constexpr int maxEntries = 500;
constexpr uint32_t mixHeaderSize = 6;
constexpr uint32_t mixRecordSize = 12;

struct MixIndexRecord {
    int32_t id = 0;
    int32_t offset = 0;  // from the start of the body; compared as signed
    uint32_t size = 0;
};

struct MixEntry {
    int position = 0;          // 1 = first in the body ("Pos")
    std::string type = "???";  // 3 characters
    std::string description;   // up to 32 characters
    std::string name;          // up to 12 characters
    int32_t id = 0;
    int32_t offset = 0;
    uint32_t size = 0;
};

struct MixArchive {
    int knownArchive = 0;  // number of the known archive it matched, 0 for none
    std::string name;      // absolute path, kept whole (long names are opened by it)
    pc::dos::Handle file = pc::dos::noHandle;
    uint32_t bodyStart = mixHeaderSize;
    uint32_t bodySize = 0;
    int count = 0;
    bool readOnly = false;
    bool onCd = false;
    int64_t fileSize = 0;  // length of the file when it was opened or rewritten
    // entries[i] for index i in 1..count; element 0 is unused.
    std::vector<MixEntry> entries;
    // positionTable[p] = index of the entry whose data comes p-th; element 0 unused.
    std::vector<int> positionTable;
};

// Compare the file size with the header when opening (cleared by -f).
extern bool checkFileSize;
// The code of the last failed openArchive.
extern int lastArchiveError;

// Opens name (made absolute) and loads its index; the entries' types stay
// "???" and their names and descriptions empty until the caller identifies
// them (identifyEntries). False with lastArchiveError set; a failed open
// leaves no file open. An empty name fails at once. With forReadingOnly the
// file is opened for reading whatever its attributes.
bool openArchive(MixArchive& archive, const std::string& name, bool forReadingOnly = false);
// Closes the archive file; a failure there ends the program.
void closeArchive(MixArchive& archive);

// bodyStart + offset of the entry: where its data starts in the file.
int64_t entryFileOffset(const MixArchive& archive, int index);
// Positions the archive file at the entry's data; the DOS code.
int seekEntry(const MixArchive& archive, int index);
// 0 when the whole of the entry's data lies inside the file, else the
// read-error code: entries beyond the end are listed but never read.
int checkEntryInFile(const MixArchive& archive, int index);
// The index of the entry that comes p-th in the body.
inline int entryAtPosition(const MixArchive& archive, int position) {
    return archive.positionTable[position];
}
// True when an entry already has this ID.
bool idInUse(const MixArchive& archive, int32_t id);

// Fills positions and positionTable from the offsets: a selection sort on
// signed offsets that swaps the smallest of the rest into each place.
void orderByPosition(MixArchive& archive);
