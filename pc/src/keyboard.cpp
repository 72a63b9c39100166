// The BIOS keyboard: the US key table and the key queue.
#include "pc/keyboard.h"

#include <deque>
#include <string>

#include "input.h"
#include "pc/ascii.h"

namespace pc::keyboard {

namespace {

// One row per key: the codes it gives alone, with Shift, Ctrl and Alt
// (0: no code). A printable key is named by its unshifted character.
struct KeyRow {
    // Needs at least one character, since findRow() reads name[1] to tell one-character rows from
    // word rows such as "Esc".
    const char* name;
    uint16_t plain, shifted, control, alternate;
};

constexpr KeyRow keyTable[] = {
    {"Esc", 0x011B, 0x011B, 0x011B, 0x0100},   {"1", 0x0231, 0x0221, 0, 0x7800},
    {"2", 0x0332, 0x0340, 0x0300, 0x7900},     {"3", 0x0433, 0x0423, 0, 0x7A00},
    {"4", 0x0534, 0x0524, 0, 0x7B00},          {"5", 0x0635, 0x0625, 0, 0x7C00},
    {"6", 0x0736, 0x075E, 0x071E, 0x7D00},     {"7", 0x0837, 0x0826, 0, 0x7E00},
    {"8", 0x0938, 0x092A, 0, 0x7F00},          {"9", 0x0A39, 0x0A28, 0, 0x8000},
    {"0", 0x0B30, 0x0B29, 0, 0x8100},          {"-", 0x0C2D, 0x0C5F, 0x0C1F, 0x8200},
    {"=", 0x0D3D, 0x0D2B, 0, 0x8300},          {"Backspace", 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Tab", 0x0F09, 0x0F00, 0x9400, 0xA500},   {"q", 0x1071, 0x1051, 0x1011, 0x1000},
    {"w", 0x1177, 0x1157, 0x1117, 0x1100},     {"e", 0x1265, 0x1245, 0x1205, 0x1200},
    {"r", 0x1372, 0x1352, 0x1312, 0x1300},     {"t", 0x1474, 0x1454, 0x1414, 0x1400},
    {"y", 0x1579, 0x1559, 0x1519, 0x1500},     {"u", 0x1675, 0x1655, 0x1615, 0x1600},
    {"i", 0x1769, 0x1749, 0x1709, 0x1700},     {"o", 0x186F, 0x184F, 0x180F, 0x1800},
    {"p", 0x1970, 0x1950, 0x1910, 0x1900},     {"[", 0x1A5B, 0x1A7B, 0x1A1B, 0x1A00},
    {"]", 0x1B5D, 0x1B7D, 0x1B1D, 0x1B00},     {"Enter", 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"a", 0x1E61, 0x1E41, 0x1E01, 0x1E00},     {"s", 0x1F73, 0x1F53, 0x1F13, 0x1F00},
    {"d", 0x2064, 0x2044, 0x2004, 0x2000},     {"f", 0x2166, 0x2146, 0x2106, 0x2100},
    {"g", 0x2267, 0x2247, 0x2207, 0x2200},     {"h", 0x2368, 0x2348, 0x2308, 0x2300},
    {"j", 0x246A, 0x244A, 0x240A, 0x2400},     {"k", 0x256B, 0x254B, 0x250B, 0x2500},
    {"l", 0x266C, 0x264C, 0x260C, 0x2600},     {";", 0x273B, 0x273A, 0, 0x2700},
    {"'", 0x2827, 0x2822, 0, 0x2800},          {"`", 0x2960, 0x297E, 0, 0x2900},
    {"\\", 0x2B5C, 0x2B7C, 0x2B1C, 0x2B00},    {"z", 0x2C7A, 0x2C5A, 0x2C1A, 0x2C00},
    {"x", 0x2D78, 0x2D58, 0x2D18, 0x2D00},     {"c", 0x2E63, 0x2E43, 0x2E03, 0x2E00},
    {"v", 0x2F76, 0x2F56, 0x2F16, 0x2F00},     {"b", 0x3062, 0x3042, 0x3002, 0x3000},
    {"n", 0x316E, 0x314E, 0x310E, 0x3100},     {"m", 0x326D, 0x324D, 0x320D, 0x3200},
    {",", 0x332C, 0x333C, 0, 0x3300},          {".", 0x342E, 0x343E, 0, 0x3400},
    {"/", 0x352F, 0x353F, 0, 0x3500},          {"Space", 0x3920, 0x3920, 0x3920, 0x3920},
    {"F1", 0x3B00, 0x5400, 0x5E00, 0x6800},    {"F2", 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3", 0x3D00, 0x5600, 0x6000, 0x6A00},    {"F4", 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5", 0x3F00, 0x5800, 0x6200, 0x6C00},    {"F6", 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7", 0x4100, 0x5A00, 0x6400, 0x6E00},    {"F8", 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9", 0x4300, 0x5C00, 0x6600, 0x7000},    {"F10", 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11", 0x8500, 0x8700, 0x8900, 0x8B00},   {"F12", 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"Home", 0x4700, 0x4700, 0x7700, 0x9700},  {"Up", 0x4800, 0x4800, 0x8D00, 0x9800},
    {"PgUp", 0x4900, 0x4900, 0x8400, 0x9900},  {"Left", 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right", 0x4D00, 0x4D00, 0x7400, 0x9D00}, {"End", 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"Down", 0x5000, 0x5000, 0x9100, 0xA000},  {"PgDn", 0x5100, 0x5100, 0x7600, 0xA100},
    {"Ins", 0x5200, 0x5200, 0x9200, 0xA200},   {"Del", 0x5300, 0x5300, 0x9300, 0xA300},
};

struct Alias {
    const char* name;
    const char* key;
};
// Each key here must be the name of a word row in keyTable, because findRow() goes on to search
// those rows with it.
constexpr Alias aliases[] = {
    {"Escape", "Esc"}, {"Return", "Enter"}, {"Delete", "Del"},
    {"Insert", "Ins"}, {"PageUp", "PgUp"},  {"PageDown", "PgDn"},
};

using ascii::lower;
using ascii::sameIgnoringCase;

// The row of a key, and whether naming it implies Shift ("A", "!").
const KeyRow* findRow(std::string_view name, bool& impliesShift) {
    impliesShift = false;
    // The space bar's row has a word for a name and the one-character search skips such rows, so
    // the character is renamed first.
    if (name == " ") name = "Space";
    if (name.size() == 1) {
        char c = name[0];
        for (const auto& row : keyTable) {
            // Without this skip, "E" would stop at the "Esc" row, whose first letter is the same.
            if (row.name[1] != '\0') continue;
            if (row.name[0] == c) return &row;
            // The low byte of a shifted code is the character it types: "!" is no row's name, but
            // 0x0221 in row "1" ends in 0x21, so that row is returned with Shift implied.
            if (row.shifted && char(row.shifted & 0xFF) == c) {
                impliesShift = true;
                return &row;
            }
        }
        return nullptr;
    }
    // The loop may run on after a match, as no alias has the name of another's key; a name is
    // replaced once at most.
    for (const auto& a : aliases)
        if (sameIgnoringCase(name, a.name)) name = a.key;
    // Words match in either case, while single characters above are compared exactly, since there
    // the case decides about Shift.
    for (const auto& row : keyTable)
        if (row.name[1] != '\0' && sameIgnoringCase(name, row.name)) return &row;
    return nullptr;
}

// Only one modifier counts: Alt before Ctrl before Shift. F1 with Ctrl and Shift gives 0x5E00, the
// Ctrl code. A 0 in the chosen column gives no value, with no fallback to another column, so Ctrl
// with "1" has no code.
std::optional<uint16_t> codeOf(const KeyRow& row, int modifiers) {
    uint16_t code = (modifiers & alt)     ? row.alternate
                    : (modifiers & ctrl)  ? row.control
                    : (modifiers & shift) ? row.shifted
                                          : row.plain;
    if (!code) return std::nullopt;
    return code;
}

// Accepts "0x" and one to four hex digits; the length limit keeps the value within 16 bits. "0x0"
// is a valid result holding 0, unlike a 0 in the key table.
std::optional<uint16_t> parseHex(std::string_view text) {
    if (text.size() < 3 || text.size() > 6 || text[0] != '0' || lower(text[1]) != 'x')
        return std::nullopt;
    uint16_t value = 0;
    for (char c : text.substr(2)) {
        int digit = (c >= '0' && c <= '9')                 ? c - '0'
                    : (lower(c) >= 'a' && lower(c) <= 'f') ? lower(c) - 'a' + 10
                                                           : -1;
        if (digit < 0) return std::nullopt;
        // For "0x4B" the value goes from 4 to 4 * 16 + 11 = 75, which is 0x4B.
        value = uint16_t(value * 16 + digit);
    }
    return value;
}

// Codes ready to be read, oldest first. flush() empties this queue but not the one called ahead.
std::deque<uint16_t> queue;

}  // namespace

// An implied Shift is added to the caller's modifiers: "a" gives 0x1E61 and "A" 0x1E41. With Alt
// both give 0x1E00, because codeOf() looks at Alt first.
std::optional<uint16_t> codeForKey(std::string_view name, int modifiers) {
    bool impliesShift = false;
    const KeyRow* row = findRow(name, impliesShift);
    if (!row) return std::nullopt;
    return codeOf(*row, modifiers | (impliesShift ? shift : 0));
}

// Hex is tried on the whole name only, so "Shift-0x1C0D" is looked up as a key name and finds
// none.
std::optional<uint16_t> codeForName(std::string_view name) {
    if (auto hex = parseHex(name)) return hex;
    static constexpr struct {
        std::string_view prefix;
        int modifier;
    } prefixes[] = {{"Shift-", shift}, {"Ctrl-", ctrl}, {"Alt-", alt}};
    int modifiers = 0;
    // Passes repeat until one strips nothing, so prefixes may come in whatever order:
    // "Alt-Shift-F1" loses "Alt-" in the first pass and "Shift-" in the second. A prefix must
    // leave something behind it, so "Ctrl--" becomes Ctrl with "-", 0x0C1F.
    for (bool found = true; found;) {
        found = false;
        for (const auto& p : prefixes)
            if (name.size() > p.prefix.size() &&
                sameIgnoringCase(name.substr(0, p.prefix.size()), p.prefix)) {
                modifiers |= p.modifier;
                name.remove_prefix(p.prefix.size());
                found = true;
            }
    }
    return codeForKey(name, modifiers);
}

namespace {

// Script keys that a mouse read went past: they join the queue at the next
// keyboard read, so that a flush before then does not drop keys the script
// meant for a later read.
std::deque<uint16_t> ahead;

// Appends behind the codes already queued, then clears the source so that no key is delivered
// twice.
void takeAhead() {
    queue.insert(queue.end(), ahead.begin(), ahead.end());
    ahead.clear();
}

}  // namespace

// Polls only when both queues are empty, and gathers again afterwards in case the poll put keys in
// ahead. The key stays queued for readKey().
bool keyWaiting() {
    takeAhead();
    if (!queue.empty()) return true;
    input::pollKey();
    takeAhead();
    return !queue.empty();
}

uint16_t readKey() {
    takeAhead();
    if (queue.empty()) {
        // Must not return before a key is in one of the two queues, as front() on an empty deque
        // is undefined.
        input::waitKey();
        takeAhead();
    }
    uint16_t code = queue.front();
    queue.pop_front();
    input::keyTaken();
    return code;
}

void flush() { queue.clear(); }

// Goes straight into the queue, so it is read before keys still held in ahead, and a flush drops
// it.
void push(uint16_t code) { queue.push_back(code); }

namespace detail {
void pushAhead(uint16_t code) { ahead.push_back(code); }
void dropAhead() { ahead.clear(); }
}  // namespace detail

}  // namespace pc::keyboard

namespace pc::input {
// Counts both queues without moving keys or polling, so asking does not expose held keys to a
// flush.
bool keyQueued() { return !keyboard::queue.empty() || !keyboard::ahead.empty(); }
}  // namespace pc::input
