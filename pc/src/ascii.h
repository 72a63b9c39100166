// ASCII text as the layer's names and settings use it: case-blind
// comparison (DOS names, key names, environment values) and whole numbers.
#pragma once

#include <string_view>

namespace pc::ascii {

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// A whole number above 0 written in at most 7 decimal digits, nothing else.
constexpr bool parsePositive(std::string_view text, int& out) {
    if (text.empty() || text.size() > 7) return false;
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v <= 0) return false;
    out = v;
    return true;
}

}  // namespace pc::ascii
