// Text and number helpers of the whole program: padding, cutting, decimal
// and hexadecimal numbers, trimming, marked texts (colour switches embedded
// in a text) and the program's name as the screens show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Marked text: ESC followed by a code byte switches the colour.
//   code >= 128: attribute = code - 128
//   bit 6 set ('@'): back to the attribute in force when drawing began
//   otherwise: foreground = low nibble, background kept
constexpr char markEscape = 27;
std::string markAttribute(uint8_t attribute);  // ESC, attribute + 128
std::string markForeground(uint8_t colour);    // ESC, colour & 15
inline const std::string markBack = "\x1b@";
inline const std::string markHotkey = "\x1b\x01";

// Length of a marked text without its colour switches.
size_t visibleLength(std::string_view marked);

// ---------------------------------------------------------------- text

std::string repeatChar(char c, size_t n);
std::string padRight(std::string_view text, size_t width);
std::string padLeft(std::string_view text, size_t width);
std::string centre(std::string_view text, size_t width);
std::string padMarked(std::string_view text, size_t width);
// Cuts text to at most width characters.
std::string cut(std::string_view text, size_t width);

std::string decimal(int64_t n);
std::string decimalZeros(int64_t n, int digits);
std::string hexByte(uint8_t n);
std::string hexWord(uint16_t n);
std::string hexLong(uint32_t n);

// Reads a hexadecimal number; a final H or h is dropped. Returns 0 on
// success, else the 1-based position of the first bad character (1 for the
// empty text).
int parseHex(std::string_view text, uint32_t& value);
// Reads a decimal number (optional sign) that fits in 32 bits. False when
// the text is empty or holds anything else.
bool parseDecimal(std::string_view text, int64_t& value);

std::string upperCase(std::string_view text);
std::string trimRight(std::string_view text);
std::string trimLeft(std::string_view text);
std::string trim(std::string_view text);
std::string stripComment(std::string_view text);
// A non-empty directory loses its trailing separators and gets exactly one
// (a backslash when it is written with backslashes only, else '/').
std::string withBackslash(std::string_view dir);
// Case-blind equality (ASCII letters).
bool sameText(std::string_view a, std::string_view b);

// The program's name and version as the screens show them.
inline const std::string programTitle = "BRAXEL ";
inline const std::string programVersion = "V3.0";
inline const std::string programNotice = " - MIX archive manager";
// "BRAXEL V3.0" and the notice, padded to 35 columns: the start of every
// title line.
std::string titleStart();
