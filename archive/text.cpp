/*
 * Builds and reads the short strings the screens and the command line work with. The functions
 * keep no state: they take a view and return a new string, or report success and fill in a number.
 * Widths are counted in bytes, one to a column, except where colour marks are skipped through
 * visibleLength.
 */
#include "text.h"

#include <algorithm>
#include <string>

#include "pc/ascii.h"

// ---------------------------------------------------------------- marks

std::string markAttribute(uint8_t attr) { return std::string{markEscape, char(attr | 0x80)}; }

std::string markForeground(uint8_t c) { return std::string{markEscape, char(c & 0x0F)}; }

// Each mark is two bytes that take no column, so ESC @ A B counts as 2. An ESC at the very end
// counts as nothing.
size_t visibleLength(std::string_view marked) {
    size_t n = 0;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] == markEscape) {
            ++i;  // the code byte
            continue;
        }
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------- text

std::string repeatChar(char c, size_t n) { return std::string(n, c); }

std::string padRight(std::string_view text, size_t width) {
    std::string s(text);
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string padLeft(std::string_view text, size_t width) {
    std::string s;
    if (text.size() < width) s.assign(width - text.size(), ' ');
    s.append(text);
    return s;
}

std::string centre(std::string_view text, size_t width) {
    std::string s;
    if (text.size() >= width) return std::string(text);
    // An odd remainder goes to the right: 5 characters in width 10 get 2 spaces on each side and
    // then one more behind.
    const size_t side = (width - text.size()) / 2;
    s.assign(side, ' ');
    s.append(text);
    s.append(side, ' ');
    if (s.size() < width) s.push_back(' ');
    return s;
}

// Pads by what is seen, so the result can hold more bytes than width when the text carries marks.
std::string padMarked(std::string_view text, size_t width) {
    std::string s(text);
    const size_t visible = visibleLength(s);
    if (visible < width) s.append(width - visible, ' ');
    return s;
}

std::string cut(std::string_view text, size_t width) {
    return std::string(text.substr(0, std::min(width, text.size())));
}

std::string decimal(int64_t n) { return std::to_string(n); }

// The sign comes on top of the digits: -5 with 3 digits gives -005. Longer numbers are not cut.
std::string decimalZeros(int64_t n, int digits) {
    std::string s = std::to_string(n < 0 ? -n : n);
    if (int(s.size()) < digits) s.insert(0, size_t(digits) - s.size(), '0');
    if (n < 0) s.insert(0, 1, '-');
    return s;
}

namespace {
std::string hexDigits(uint32_t n, int digits) {
    static const char* hex = "0123456789ABCDEF";
    std::string s(size_t(digits), '0');
    // Filled from the right, lowest four bits first; bits beyond the asked digits are dropped.
    for (int i = digits - 1; i >= 0; --i) {
        s[size_t(i)] = hex[n & 15];
        n >>= 4;
    }
    return s;
}
}  // namespace

std::string hexByte(uint8_t n) { return hexDigits(n, 2); }
std::string hexWord(uint16_t n) { return hexDigits(n, 4); }
std::string hexLong(uint32_t n) { return hexDigits(n, 8); }

int parseHex(std::string_view text, uint32_t& value) {
    if (!text.empty() && (text.back() == 'H' || text.back() == 'h')) text.remove_suffix(1);
    if (text.empty()) return 1;
    uint64_t v = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else return int(i) + 1;
        v = v * 16 + uint64_t(digit);
        // Checked after each digit, so v cannot outgrow 64 bits. 123456789 fails at position 9,
        // while leading zeros do no harm. On failure value keeps its old content.
        if (v > 0xFFFFFFFFull) return int(i) + 1;
    }
    value = uint32_t(v);
    return 0;
}

bool parseDecimal(std::string_view text, int64_t& value) {
    if (text.empty()) return false;
    bool negative = false;
    size_t i = 0;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        i = 1;
    }
    if (i >= text.size()) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // The limit applies to the size without its sign, so results run from -4294967295 to
        // 4294967295. Testing inside the loop keeps a long digit string from overflowing v.
        if (v > 0xFFFFFFFFll) return false;
    }
    value = negative ? -v : v;
    return true;
}

std::string upperCase(std::string_view text) { return pc::ascii::upperCase(text); }

std::string trimRight(std::string_view text) {
    size_t end = text.size();
    while (end > 0 && text[end - 1] == ' ') --end;
    return std::string(text.substr(0, end));
}

std::string trimLeft(std::string_view text) {
    size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    return std::string(text.substr(start));
}

std::string trim(std::string_view text) { return trimLeft(trimRight(text)); }

std::string stripComment(std::string_view text) {
    // Without a semicolon, find gives npos and the minimum keeps the whole text.
    return std::string(text.substr(0, std::min(text.find(';'), text.size())));
}

std::string withBackslash(std::string_view dir) {
    if (dir.empty()) return {};
    // Decided before the separators are stripped, since they may be the only ones in the name. The
    // root / is stripped to nothing and then gets its separator back, while GAME becomes GAME/.
    const bool backslashes =
        dir.find('\\') != std::string_view::npos && dir.find('/') == std::string_view::npos;
    while (!dir.empty() && (dir.back() == '\\' || dir.back() == '/')) dir.remove_suffix(1);
    std::string s(dir);
    s.push_back(backslashes ? '\\' : '/');
    return s;
}

bool sameText(std::string_view a, std::string_view b) { return pc::ascii::sameIgnoringCase(a, b); }

std::string titleStart() { return padRight(programTitle + programVersion + programNotice, 35); }
