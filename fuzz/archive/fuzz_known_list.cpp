/*
 * Parses fuzzed list text for a fuzzed entry count and traps if a stored type, name or description
 * exceeds 3, 12 or 32 characters.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafile.h"
#include "formats/bytes.h"
#include "quiet.h"

// First two bytes: the archive's entry count; the rest is the list text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (silenceArchiveUi(), true);
    (void)silenced;
    if (size < 2) return 0;
    // The modulo keeps the count within 0 to 500: 500 stays, 501 becomes 0.
    const int count = formats::ReadU16({data, size}, 0) % 501;
    std::vector<KnownEntry> table;
    parseKnownList(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2), "FUZZ",
                   count, table);
    for (const KnownEntry& e : table)
        if (e.type.size() > 3 || e.name.size() > 12 || e.description.size() > 32) __builtin_trap();
    return 0;
}
