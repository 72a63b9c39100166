/*
 * Parses the input as a template table and traps if it holds more than maxTemplates records or a
 * record's number differs from its place in the table.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "datafile.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (silenceArchiveUi(), true);
    (void)silenced;
    std::vector<ElDataRecord> table;
    parseTemplateTable(std::string_view(reinterpret_cast<const char*>(data), size), table);
    if (table.size() > size_t(maxTemplates)) __builtin_trap();
    for (size_t k = 0; k < table.size(); ++k)
        if (table[k].number != k) __builtin_trap();
    return 0;
}
