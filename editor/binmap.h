// Reading the scenario's 64 x 64 map file into map.
#pragma once

#include <string>

namespace editor {

// Fills map from the file; cells beyond a short file keep -1. On a file that
// cannot be opened: back to text mode, a message, exit code 2.
void ReadMap(const std::string& name);
// The same without ending the program: 0 or the DOS error code.
int ReadMapFile(const std::string& name);
// From bytes in memory.
void ReadMapBytes(const unsigned char* data, long size);

}  // namespace editor
