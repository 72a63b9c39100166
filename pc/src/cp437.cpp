/*
 * Converts between code page 437 bytes and Unicode, and between Unicode and UTF-8. Both directions
 * rest on fonts::cp437ToUnicode: toUtf8 asks it byte by byte, while codeFor searches a sorted
 * table built from it. fromHostName chains decodeUtf8 and codeFor to turn a host name into code
 * page 437.
 */
#include "pc/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/fonts.h"

namespace pc::cp437 {

namespace {

// (character, code) pairs ordered by character, for the reverse look-up.
using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 255>;

ReverseTable makeReverseTable() {
    ReverseTable table{};
    // Code 0 is left out, so code n sits at index n - 1 and 255 entries suffice.
    for (int code = 1; code < 256; ++code)
        table[size_t(code - 1)] = {fonts::cp437ToUnicode(uint8_t(code)), uint8_t(code)};
    // Stable, so if two codes shared a character the lower code would stay first, and lower_bound
    // would find that one.
    std::stable_sort(table.begin(), table.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return table;
}

}  // namespace

std::optional<uint8_t> codeFor(char32_t character) {
    // Built on the first call and kept; the binary search below relies on its order.
    static const ReverseTable table = makeReverseTable();
    auto it = std::lower_bound(table.begin(), table.end(), character,
                               [](const auto& entry, char32_t c) { return entry.first < c; });
    if (it == table.end() || it->first != character) return std::nullopt;
    return it->second;
}

std::optional<Utf8Sequence> decodeUtf8(std::string_view text) {
    if (text.empty()) return std::nullopt;
    auto byte = [&](size_t i) { return uint8_t(text[i]); };
    const uint8_t lead = byte(0);
    // Leads 0x80 to 0xC1 are continuation bytes or overlong two-byte forms; from 0xF5 on the value
    // would pass 0x10FFFF.
    const size_t length = lead < 0x80   ? 1
                          : lead < 0xC2 ? 0
                          : lead < 0xE0 ? 2
                          : lead < 0xF0 ? 3
                          : lead < 0xF5 ? 4
                                        : 0;
    if (length == 0 || length > text.size()) return std::nullopt;
    // The mask keeps the lead's payload bits: E2 82 AC has length 3, mask 0x0F, and gives 2, then
    // 0x82, then 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Indexed by length; a smaller value is an overlong form and is refused, as are surrogates.
    constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return Utf8Sequence{c, length};
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string fromHostName(std::string_view name) {
    std::string shown;
    for (std::string_view rest = name; !rest.empty();) {
        const auto sequence = decodeUtf8(rest);
        // One malformed sequence returns the whole name unconverted, dropping what was gathered so
        // far.
        if (!sequence) return std::string(name);
        rest.remove_prefix(sequence->length);
        if (sequence->character < 0x80) shown += char(sequence->character);
        else shown += char(codeFor(sequence->character).value_or('?'));
    }
    return shown;
}

std::string toUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto code = uint8_t(c);
        // Bytes below 0x80, control codes included, pass unchanged without a table look-up.
        if (code < 0x80) out += c;
        else appendUtf8(out, fonts::cp437ToUnicode(code));
    }
    return out;
}

}  // namespace pc::cp437
