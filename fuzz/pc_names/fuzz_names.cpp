// Host file names of any bytes, as the screens show them: every well-formed
// UTF-8 sequence encodes back to its own bytes, and a name that decodes whole
// is shown with one character for each of its characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pc/cp437.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    size_t characters = 0;
    bool wholeUtf8 = true;
    for (std::string_view rest = name; !rest.empty();) {
        const auto sequence = pc::cp437::decodeUtf8(rest);
        if (!sequence) {
            wholeUtf8 = false;
            rest.remove_prefix(1);
            continue;
        }
        std::string again;
        pc::cp437::appendUtf8(again, sequence->character);
        if (again != rest.substr(0, sequence->length)) std::abort();
        rest.remove_prefix(sequence->length);
        ++characters;
    }
    const std::string shown = pc::cp437::fromHostName(name);
    if (wholeUtf8 ? shown.size() != characters : shown != name) std::abort();
    return 0;
}
