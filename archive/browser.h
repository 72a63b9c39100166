// The archive browser: the full-screen list of one opened archive with
// single-key commands to view, extract, replace and add entries.
#pragma once

#include <string>
#include <string_view>

#include "mix.h"

// Runs until Esc.
void browseArchive(MixArchive& archive);

// Sort mode of the file chooser of Replace and Add; kept between uses.
extern int chooserSortMode;

// A name the user typed names a file in the current directory: no
// separators, no drive, not "." or "..".
bool isPlainFileName(std::string_view name);
