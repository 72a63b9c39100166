// Host-side helpers of the file services.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace pc::dos {

bool isHostDirectory(const std::string& path);
// hostPath, with the status of the name as given when it exists so (the
// common case) for callers that would ask for it next; else st_mode is 0.
std::string hostPath(std::string_view name, struct stat& asGiven);
// Makes the folder and any missing parents; true when it exists afterwards.
bool makeDirectories(const std::string& path);

// Removes the temporary files of every ReplaceFile still open (the program
// is ending without committing them).
void removeUnfinishedTemporaries();

}  // namespace pc::dos
