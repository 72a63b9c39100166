// Loading the scenario at start-up: the two files named, the INI read into
// buffer and section by section into the tables, the backup written.
#pragma once

#include <string>

namespace editor {

// Start-up steps from naming the files to the index tables: checks the map
// exists, reads the INI into buffer, allocates and resets the tables, builds
// the section index, reads every section (warnings on the text screen),
// writes the backup "original.ini" in the current directory and runs
// UpdateArrays. Returns 0, or the exit code after printing the failure
// (3: a file cannot be opened, 1: memory). The map itself is read later
// by ReadMap.
int LoadScenario(const std::string& ini, const std::string& bin);
// The same from an INI already in memory, without files or backup (tests,
// tools): buffer becomes a copy of the bytes. Returns 0, or 1 (memory).
int LoadScenarioText(const char* data, long size);

}  // namespace editor
