// The viewers and the one table that names them: each viewer letter, the
// entry types it opens, its label and whether it needs the theater
// archives. viewEntry walks the table to hand data to the viewers and to
// switch between them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "pc/dos.h"
#include "viewers/viewer.h"

struct ViewerKind {
    char letter;
    std::string_view label;  // "(A)scii", the letter in brackets
    // Types that open in this viewer first, separated by spaces.
    std::string_view types;
    bool everyType;       // offered for every type, not only for its own
    ViewerFunction view;  // null while the viewer is not built
    bool needsTheaters;   // offered only when the theater archives were found
};

// Every viewer letter, A to Z. Types that no built viewer claims open in
// the hex viewer.
std::span<const ViewerKind> viewerTable();
// The row of a letter, or null.
const ViewerKind* viewerKind(char letter);

// The first viewer and the letters offered for a type, as far as their
// viewers are built.
struct ViewerChoice {
    char first = 'H';
    std::string allowed;  // letters in the order A..Z
};
ViewerChoice viewersFor(std::string_view type);

// Where viewed data comes from, beyond its bytes.
struct ViewedSource {
    int entryIndex = 0;      // index in the archive being browsed, 0 for a loose file
    std::string exportName;  // base name of the pictures F2 writes
};

// Shows the data of size bytes that start at the file's current position;
// returns when the user leaves the viewers with Esc.
void viewEntry(pc::dos::Handle file, uint32_t size, const std::string& title,
               const std::string& type, const ViewedSource& source = {});

// "(A)scii", "(H)ex", ... for the viewer letters; "(X)" for other letters.
std::string letterLabel(char letter);
// The same with the brackets turned into switches to the hotkey colour and
// back.
std::string markedLetterLabel(char letter);
