// The input script: one event per line (key, type, mouse, click, press,
// release, wait, snap; blank lines and '#' comments skipped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::script {

struct Event {
    enum Kind { key, move, click, press, release, wait, snap };
    Kind kind = key;
    uint16_t code = 0;  // key
    int x = 0, y = 0;   // move, click, press
    int buttons = 0;    // click, press (mouse button bits); release: 0 = all
    uint64_t ms = 0;    // wait
    std::string name;   // snap
    int line = 0;       // 1-based line of the script
};

// The longest wait one line may ask for; longer ones are cut to it.
constexpr uint64_t maxWaitMs = 24ull * 60 * 60 * 1000;

// Appends the events of one line ("type" gives one key per character).
// False, with a reason, for a line that is not understood; out is then
// unchanged.
bool parseLine(std::string_view line, int lineNumber, std::vector<Event>& out, std::string& error);

struct Problem {
    int line;
    std::string reason;
};
// Parses a whole script. Lines that are not understood are skipped and
// listed in problems.
std::vector<Event> parse(std::string_view text, std::vector<Problem>* problems = nullptr);

}  // namespace pc::script
