// Code page 437 glyphs, 256 characters, one byte per row (bit 7 leftmost),
// generated at build time from a packaged console font.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc::fonts {

const uint8_t* cp437_8x8();   // 256 * 8 bytes
const uint8_t* cp437_8x14();  // 256 * 14 bytes
const uint8_t* cp437_8x16();  // 256 * 16 bytes

// The Unicode character a code page 437 code shows (the graphic symbols for
// the control codes 1..31 and 127; 0 shows as a space).
char32_t cp437ToUnicode(uint8_t code);

// Appends the UTF-8 form of a character of the Basic Multilingual Plane.
void appendUtf8(std::string& out, char32_t c);
// Text stored in code page 437, as UTF-8: ASCII (control codes included)
// stays as it is, codes 128 to 255 become the characters they show.
std::string cp437TextToUtf8(std::string_view text);

}  // namespace pc::fonts
