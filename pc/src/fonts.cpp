// Placeholder glyph tables until the generated ones are built.
#include "pc/fonts.h"

namespace pc::fonts {
namespace {
const uint8_t blank[256 * 16] = {};
}
const uint8_t* cp437_8x8() { return blank; }
const uint8_t* cp437_8x14() { return blank; }
const uint8_t* cp437_8x16() { return blank; }
}  // namespace pc::fonts
