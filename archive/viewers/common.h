// What the graphics viewers share: reading the viewed data, entering and
// leaving graphics with the VESA messages, the key loop's keys, the hint
// texts, the data file's palettes and F2's picture files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "entry_pictures.h"
#include "graphics.h"
#include "viewers/viewer.h"

// Reads count bytes at the request's data start plus offset; false after
// the message box "Error reading file : " + title.
bool readViewed(const ViewRequest& request, uint32_t offset, size_t count,
                std::vector<uint8_t>& out);
// The whole data (at most limit bytes).
bool readAllViewed(const ViewRequest& request, std::vector<uint8_t>& out, size_t limit);

// Enters graphics at the resolution of the start-up's choice (or 320x200
// when low is asked for); false after showing the VESA status message.
bool openViewerGraphics(bool forceLow = false);

struct ViewerKey {
    uint16_t code = 0;
    char letter = 0;   // upper-cased, 0 for extended keys
    uint8_t scan = 0;  // scan code of extended keys, else 0
    bool isEsc() const { return code == 0x011B; }
};
ViewerKey readViewerKey();
// The key ends the viewer: Esc, or a letter of the allowed set.
bool endsViewer(const ViewRequest& request, const ViewerKey& key);
// What the viewer returns for that key.
char exitKey(const ViewerKey& key);

constexpr uint8_t scanUp = 72, scanDown = 80, scanLeft = 75, scanRight = 77, scanF2 = 60;

// Hint texts: the key letters in the key colour, the rest in the colour
// DrawHint is given.
std::string hint(std::string_view before, std::string_view key, std::string_view after);

// The data file's palettes, numbered from 1.
bool palettesLoaded();
std::span<const uint8_t> dataPalette(int number);
std::string paletteName(int number);
int nextPalette(int number);  // after the last comes 1

// Shows a failure of a viewer in text mode.
void viewerMessage(std::string_view first, std::string_view second = {});

// Writes the pictures under their names into the current directory and
// returns the one-line notice: which file it wrote, "File exists : NAME"
// (and nothing written) when one of them exists, or the failure.
std::string exportPictures(const std::vector<std::pair<std::string, Picture>>& pictures);
// Draws the notice on the bottom line of the screen.
void drawNotice(std::string_view notice);
