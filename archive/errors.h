// Texts shown under a failed file operation, for DOS, run-time and archive
// error codes.
#pragma once

#include <string>

// Archive codes beside the DOS and run-time ones.
enum ArchiveError : int {
    notMixFile = 1000,    // header body size does not match the file
    tooManyInMix = 1001,  // header count above maxEntries
};

// Which operation failed, for codes that have no fixed text.
enum Operation : int { opOpen = 0, opRead = 1, opWrite = 2, opSeek = 3 };

std::string errorText(int code, int operation);
