// Everything that writes from or into an opened archive. Every change
// builds the new archive in a private temporary file beside the old one,
// under the archive's lock, and puts it in place with one rename, so a
// failure or a kill leaves the whole old archive or the whole new one.
#pragma once

#include <cstdint>
#include <string>

#include "mix.h"

// Name of the entry list written by writeMixInf, in the current directory.
inline constexpr const char* mixInfName = "MIX.INF";

// True when name is the archive's own file, by whatever name or link.
bool namesArchiveFile(const MixArchive& archive, const std::string& name);
// Takes the lock that every rewrite of the archive holds, waiting (with a
// note) while another program holds it. When another program has put a new
// archive in place since this one was opened, it is opened again and its
// index read anew (reloaded is set; its entries are not identified). False
// when the lock cannot be had (reported); a failed reopen ends the program.
bool lockArchive(MixArchive& archive, bool& reloaded);

// Copies entry index to a new file.
bool extractEntry(MixArchive& archive, int index, const std::string& fileName);
// Puts the contents of inputName in place of entry index.
bool replaceEntry(MixArchive& archive, int index, const std::string& inputName);
// Adds inputName as a new entry with this ID; its data goes behind the entry
// selected (index; 0 when the archive is empty), or to the front of the body
// when that entry comes first. type is the type shown for the new entry.
bool addEntry(MixArchive& archive, int selected, int32_t id, const std::string& type,
              const std::string& inputName);
// Writes the entry list in known-entry list form, by position.
void writeMixInf(const MixArchive& archive);
// Stores the in-memory body size in the header.
void updateHeader(MixArchive& archive);
