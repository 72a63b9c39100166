// Code page 437 glyphs, 256 characters, one byte per row (bit 7 leftmost),
// generated at build time from a packaged console font.
#pragma once

#include <cstdint>

namespace pc::fonts {

const uint8_t* cp437_8x8();   // 256 * 8 bytes
const uint8_t* cp437_8x14();  // 256 * 14 bytes
const uint8_t* cp437_8x16();  // 256 * 16 bytes

// The Unicode character a code page 437 code shows (the graphic symbols for
// the control codes 1..31 and 127; 0 shows as a space).
char32_t cp437ToUnicode(uint8_t code);

}  // namespace pc::fonts
