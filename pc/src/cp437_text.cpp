// Code page 437 text as UTF-8, for output read by other programs.
#include <string>
#include <string_view>

#include "pc/fonts.h"

namespace pc::fonts {

// Writes at most three bytes, so c must lie below 0x10000: 0x2588 becomes E2 96 88.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string cp437TextToUtf8(std::string_view text) {
    std::string out;
    // A starting size; bytes from 0x80 up can take two or three bytes each, and the string then
    // grows.
    out.reserve(text.size());
    for (char c : text) {
        const auto code = uint8_t(c);
        if (code < 0x80) out += c;
        else appendUtf8(out, cp437ToUnicode(code));
    }
    return out;
}

}  // namespace pc::fonts
