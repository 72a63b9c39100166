// Saving the scenario INI: the sections the editor does not model are
// copied from buffer, the nine it edits are regenerated from the tables.
#pragma once

#include <string>

#include "defns.h"

namespace editor {

// Builds the whole new INI text from buffer, the section index and the tables.
std::string BuildIni();

// Writes BuildIni() over ininame through a temporary file beside it. Returns
// 0, or a DOS error code with the INI left as it was.
int WriteIni();

// Section bodies, appended to out.
void WriteUnits(std::string& out);
void WriteInfantry(std::string& out);
void WriteStructures(std::string& out);
void WriteOverlay(std::string& out);
void WriteSmudge(std::string& out);
void WriteTriggers(std::string& out);
void WriteCelltriggers(std::string& out);
void WriteWaypoints(std::string& out);
void WriteBase(std::string& out);
// An empty line and the written header of the slot whose offset this is.
void NextHeader(std::string& out, long offset);

}  // namespace editor
