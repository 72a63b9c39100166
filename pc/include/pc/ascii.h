// ASCII text as names, keys, settings and file data use it: case folding
// and comparison that never depend on the locale, and whole numbers.
#pragma once

#include <string>
#include <string_view>

namespace pc::ascii {

constexpr char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

inline std::string lowerCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = lower(c);
    return s;
}

inline std::string upperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = upper(c);
    return s;
}

constexpr bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

constexpr bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           sameIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

// Orders as the upper-case forms compare byte by byte (unsigned), so the
// marks between 'Z' and 'a' sort after the letters, and a prefix first.
constexpr int compareIgnoringCase(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = upper(a[i]), y = upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// For ordered containers keyed case-blind.
struct LessIgnoringCase {
    using is_transparent = void;
    constexpr bool operator()(std::string_view a, std::string_view b) const {
        return compareIgnoringCase(a, b) < 0;
    }
};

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
