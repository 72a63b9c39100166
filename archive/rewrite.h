// Everything that writes from or into an opened archive. Rewrites that move
// data build the new archive in a temporary file beside the old one and put
// it in place with one rename, so a failure leaves the archive as it was.
#pragma once

#include <cstdint>
#include <string>

#include "mix.h"

// Name of the temporary file, made in the archive's directory.
inline constexpr const char* rewriteTemporaryName = "BRAXEL$$.tmp";
// Name of the entry list written by writeMixInf, in the current directory.
inline constexpr const char* mixInfName = "MIX.INF";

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
