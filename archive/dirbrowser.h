// The directory browser: the files of the current directory with their
// identified types, subdirectories to walk into, four sort orders, and the
// choice of one file. It is the start screen when no archive is named and
// the file chooser of Replace and Add.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DirListEntry {
    std::string name;  // as stored on disk, any length and case
    uint64_t size = 0;
    std::string type;  // identified type; three spaces for directories
    bool isDirectory = false;
};

enum SortMode : int { sortByName = 0, sortByExtension = 1, sortBySize = 2, sortByType = 3 };

constexpr size_t maxDirEntries = 1000;

struct DirListing {
    std::vector<DirListEntry> entries;
    int selected = 1, top = 1, bottom = 0;  // rows, from 1
    std::string directory;                  // with a trailing separator
    std::string mask = "*.*";
    int sortMode = sortByType;
    int count() const { return int(entries.size()); }
    const DirListEntry& selectedEntry() const { return entries[size_t(selected - 1)]; }
};

// Fills the listing from the current directory and sorts it.
void readDirectory(DirListing& listing, const std::string& mask, int sortMode);
// Sorts the entries: directories first by name, then the files by mode.
void sortListing(DirListing& listing, int sortMode);
// Runs the browser; true when a file was chosen (the selected entry, in the
// listing's directory), false on Esc. The current directory stays where the
// browser last was.
bool browseDirectory(DirListing& listing);
