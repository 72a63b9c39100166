/*
 * Parses the whole input as INI text and, if that succeeds, looks up each item by section and key,
 * trapping on a value longer than 255 characters.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inifile.h"
#include "quiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool silenced = (silenceArchiveUi(), true);
    (void)silenced;
    IniFile ini;
    if (parseIni(std::string_view(reinterpret_cast<const char*>(data), size), ini) == 0) {
        for (const IniSection& s : ini.sections)
            for (const IniItem& item : s.items)
                if (iniValue(ini, s.name, item.key).size() > 255) __builtin_trap();
    }
    return 0;
}
