// Any bytes as a scenario INI (and as a map file): read, save, read the
// saved text again, save again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "binmap.h"
#include "defns.h"
#include "parser.h"
#include "shell_save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        warnsink = SilentWarn;  // a warning must never wait for a key here
        return AllocTables() == 0;
    }();
    if (!ready) return 0;
    LoadScenarioText(reinterpret_cast<const char*>(data), long(size));
    ReadMapBytes(data, long(size));
    std::string saved = BuildIni();
    LoadScenarioText(saved.data(), long(saved.size()));
    std::string again = BuildIni();
    return again.empty() && !saved.empty() ? 0 : 0;
}
