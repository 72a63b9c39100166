// Code page 437, the text screen's characters, beside UTF-8, the host's: one
// place that translates between the two.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::cp437 {

// The code that shows the character, if code page 437 has one (code 0,
// which shows as a blank, is never the answer).
std::optional<uint8_t> codeFor(char32_t character);

struct Utf8Sequence {
    char32_t character;
    size_t length;  // bytes
};
// The well-formed UTF-8 sequence at the front of text (no overlong forms,
// surrogates or values past U+10FFFF), if there is one.
std::optional<Utf8Sequence> decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t character);

// A host file name as the text screen shows it: a name that is valid UTF-8
// gets one code per character, '?' where code page 437 has none; any other
// name is shown byte for byte. The name itself stays what opens the file.
std::string fromHostName(std::string_view name);
// Text stored in code page 437 (names and descriptions from the data file),
// as UTF-8 for other programs: ASCII, control codes included, stays as it
// is; codes 128 to 255 become the characters they show.
std::string toUtf8(std::string_view text);

}  // namespace pc::cp437
