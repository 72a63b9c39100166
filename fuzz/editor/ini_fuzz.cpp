// Any bytes as a scenario INI (and as a map file): read, save, read the
// saved text again and save again. Besides staying inside its buffers, the
// editor must read its own output as it wrote it, so the second save gives
// the first one's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "binmap.h"
#include "defns.h"
#include "parser.h"
#include "pc/ascii.h"
#include "shell_load.h"
#include "shell_save.h"

using namespace editor;

namespace {

bool BeginsWithNone(const char* name) { return pc::ascii::startsWithIgnoringCase(name, "none"); }

// Names that a saved file cannot bring back: one holding a comma cannot be
// told from the fields after it in a trigger line, and an object's or a
// cell's trigger field that begins with "None" always reads as no trigger,
// so a trigger named that way (reached through a short field) is lost.
bool NamesReadBackOtherwise() {
    for (int i = 0; i < num_triggers; ++i) {
        if (std::strchr(triggers[i].name, ',')) return true;
        if (i > 0 && BeginsWithNone(triggers[i].name)) return true;
    }
    for (int i = 0; i < num_teamtypes; ++i)
        if (std::strchr(teamtypes[i].name, ',')) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        warnsink = SilentWarn;  // a warning must never wait for a key here
        return AllocTables() == 0;
    }();
    if (!ready) return 0;
    ReadMapBytes(data, long(size));
    LoadScenarioText(reinterpret_cast<const char*>(data), long(size));
    std::string saved = BuildIni();
    bool comparable = !NamesReadBackOtherwise();
    LoadScenarioText(saved.data(), long(saved.size()));
    std::string again = BuildIni();
    if (comparable && again != saved) __builtin_trap();
    return 0;
}
