// BRAXEL.INI as the start-up applies it: the file read once, its keys turned
// into settings, the game's archives looked for.
#pragma once

#include "inifile.h"

// The configuration as read by loadConfiguration.
const IniFile& configuration();
// Reads settings.iniPath; a failure ends the program ("Error Loading INI
// file !").
void loadConfiguration();
// The keys of [Options], [Mix], [Cps], [Map], [Shp] and [Tmp], in order;
// bad values draw warnings and keep the setting.
void applyConfiguration();
// [Directories] and the search for the theater archives and conquer.mix.
void searchGameArchives();
