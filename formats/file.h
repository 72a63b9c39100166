// Loading and saving format bytes through the PC layer's file services.
// Return values are DOS error codes (0 on success).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace formats {

// Reads exactly size bytes from the handle's current position.
int ReadBytes(pc::dos::Handle h, size_t size, std::vector<uint8_t>& out);
// Reads a whole file: the one reader of whole files for every format.
// opened, when given, tells a file that could not be opened from one that
// failed while being read.
int LoadFile(std::string_view name, std::vector<uint8_t>& out, bool* opened = nullptr);
// The first maxBytes of a file (all of a smaller one), for text whose tail
// past any sensible length is ignored.
int LoadFileStart(std::string_view name, uint64_t maxBytes, std::vector<uint8_t>& out);

// The code of a failed open says that name is no file to read: a folder, a
// FIFO, a device.
bool IsSpecialFile(std::string_view name, int openCode);

// Why a whole input file could not be had.
enum class LoadFailure { none, cannotOpen, notRegularFile, tooLarge, readError };
// Reads a whole input file of at most maxBytes: a larger one is refused
// before anything of it is read (no format holds what such a file would).
LoadFailure LoadInput(std::string_view name, uint64_t maxBytes, std::vector<uint8_t>& out);
// Writes a whole file through a temporary file renamed into place.
int SaveFile(std::string_view name, std::span<const uint8_t> bytes);

}  // namespace formats
