// The editor's palette and font files, "talvenor.pal" (256 entries of red,
// green, blue, 0 to 63 each) and "talvenor.fon" (the kit's font record).
// Both are looked for in the current directory, then beside the program.
#pragma once

#include <pc/kit.h>

#include <string>

namespace editor {

using RGB = pc::kit::Rgb;
using Font = pc::kit::Font;

extern Font newfont;

constexpr const char* paletteFileName = "talvenor.pal";
constexpr const char* fontFileName = "talvenor.fon";

// The file to open for a data file name: the current directory's, else the
// one beside the program (which may not exist either).
std::string DataFilePath(const char* name);

// Reads 256 entries into pal; 0 when the file cannot be opened, else 1. A
// short file leaves the entries beyond its end as they were.
int SetPalette(RGB* pal);
// Reads the font into newfont; false when the file cannot be opened.
bool LoadFont();
// LoadFont, or back to text mode, a message and exit code 3.
void ReadFont();

}  // namespace editor
