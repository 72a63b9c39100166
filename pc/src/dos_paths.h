// Host-side helpers of the file services.
#pragma once

#include <string>

namespace pc::dos {

bool isHostDirectory(const std::string& path);
// Makes the folder and any missing parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

// Removes the temporary files of every ReplaceFile still open (the program
// is ending without committing them).
void removeUnfinishedTemporaries();

}  // namespace pc::dos
