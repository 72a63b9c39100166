// The three-letter type of a file or entry, from the known-entry lists or
// from its first bytes and its size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "mix.h"

// Bytes read from the start of a file or entry to identify it.
constexpr size_t identifySampleSize = 6144;

// Type of data of size bytes whose first bytes are sample (normally
// min(size, identifySampleSize) of them). Tests that would need bytes beyond the
// sample do not hold.
std::string identifyBuffer(std::span<const uint8_t> sample, uint32_t size);
// Type of a file; "???" when it cannot be opened or read, or is empty.
std::string identifyFile(const std::string& path);
// Type of an entry from its data; "???" for empty entries and entries that
// cannot be read.
std::string identifyEntry(const MixArchive& archive, int index);
// Fills type, name and description of every entry, recognises a known
// archive (knownArchive) and sets addAllowed (program_state.h).
void identifyEntries(MixArchive& archive);

// Parts of the identification, for the tests and the fuzzer.
bool isTextSample(std::span<const uint8_t> sample, uint32_t size);
bool isIniSample(std::span<const uint8_t> sample, uint32_t size);
