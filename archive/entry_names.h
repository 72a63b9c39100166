// The file name an archive entry is written under when it leaves the
// archive as a file of its own (pictures exported with F2, and the batch
// forms): its known name when that is a plain file name, else its ID.
#pragma once

#include <string>
#include <string_view>

#include "mix.h"

// Not empty, printable ASCII, no '/', '\' or ':', not "." or "..".
bool isPlainEntryName(std::string_view name);

// The entry's known name when it is plain and no other entry would take the
// same name (nor "index.tsv"); else its ID as 8 upper-case hexadecimal
// digits with the type's extension in lower case (".bin" for "???"), with
// "_" and the index in three digits before the extension when another
// entry has the same ID.
std::string entryFileName(const MixArchive& archive, int index);
