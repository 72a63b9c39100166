// The text and hex viewer: any data on the 80x25 text screen, as text lines
// or as a dump of 16 bytes per row, read through a sliding window so that
// data larger than memory can be paged through.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/dos.h"

// Shows size bytes that start at the file's current position. mode is 'A'
// (text) or 'H' (hex). Returns the upper-cased key that ended it: a letter
// of allowed, or 27 for Esc.
char TextHexViewer(pc::dos::Handle file, uint32_t size, char mode, std::string_view allowed,
                   std::string_view title, std::string_view type);

// The same, in the form every viewer has.
char ViewAscii(pc::dos::Handle file, uint32_t size, std::string_view allowed,
               std::string_view title, std::string_view type);
char ViewHex(pc::dos::Handle file, uint32_t size, std::string_view allowed, std::string_view title,
             std::string_view type);

// Text mode wraps long lines at 80 columns; kept between viewers.
bool textWrap();
void setTextWrap(bool on);
