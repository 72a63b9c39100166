// The archive browser: the full-screen list of one opened archive with
// single-key commands to view, extract, replace and add entries; and
// viewEntry, which hands data to the viewers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mix.h"
#include "pc/dos.h"

// Every viewer: shows size bytes from the file's current position and
// returns the upper-cased key that ended it, a letter of allowed or 27 (Esc).
using ViewerFunction = char (*)(pc::dos::Handle file, uint32_t size, std::string_view allowed,
                                std::string_view title, std::string_view type);

// Makes the viewer of a letter available to viewEntry ('A' and 'H' are
// there from the start).
void registerViewer(char letter, ViewerFunction viewer);

// The first viewer and the letters offered for a type, as far as their
// viewers are available.
struct ViewerChoice {
    char first = 'H';
    std::string allowed;  // letters in the order A..Z
};
ViewerChoice viewersFor(std::string_view type);

// Shows the data of size bytes that start at the file's current position;
// returns when the user leaves the viewers with Esc.
void viewEntry(pc::dos::Handle file, uint32_t size, const std::string& title,
               const std::string& type);

// Runs until Esc.
void browseArchive(MixArchive& archive);

// The archive's knownArchive number while the browser runs, 0 otherwise.
extern int viewedArchive;
// Sort mode of the file chooser of Replace and Add; kept between uses.
extern int chooserSortMode;
// Set when a file was extracted, so that the directory loop reads its
// listing again.
extern bool rereadDirectory;

// A name the user typed names a file in the current directory: no
// separators, no drive, not "." or "..".
bool isPlainFileName(std::string_view name);
// The name (relative to the current directory) is the archive's own file.
bool namesArchiveFile(const MixArchive& archive, const std::string& name);
