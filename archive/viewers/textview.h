// The text and hex viewer: any data on the 80x25 text screen, as text lines
// or as a dump of 16 bytes per row, read through a sliding window so that
// data larger than memory can be paged through.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/dos.h"
#include "viewers/viewer.h"

// Shows the request's data. mode is 'A' (text) or 'H' (hex). Returns the
// upper-cased key that ended it: a letter of allowed, or 27 for Esc.
char TextHexViewer(const ViewRequest& request, char mode);

// The title line of the text screens: program, title, type at column 78.
void drawViewerTitle(std::string_view title, std::string_view type);

// The same, in the form every viewer has.
char ViewAscii(const ViewRequest& request);
char ViewHex(const ViewRequest& request);

// Text mode wraps long lines at 80 columns; kept between viewers.
bool textWrap();
void setTextWrap(bool on);
