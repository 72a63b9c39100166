/*
 * Reads the palette and font files into fixed-size memory when graphics start. ReadDataFile
 * resolves the path, loops over partial reads and fails only when the open fails, so each caller
 * decides what a short file leaves behind. SetPalette works on a byte copy of the caller's
 * entries, while LoadFont reads straight over the global newfont.
 */
#include "setpal.h"

#include <pc/dos.h>
#include <pc/kit.h>
#include <pc/machine.h>

#include <algorithm>
#include <cstdint>

namespace editor {

Font newfont;

std::string DataFilePath(const char* name) {
    if (pc::dos::fileExists(name)) return name;
    return pc::dos::joinPath(pc::dos::programDirectory(), name);
}

namespace {

// Reads what the file holds, up to count bytes; false when it cannot be opened.
bool ReadDataFile(const char* name, void* into, size_t count) {
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::open(DataFilePath(name), pc::dos::Access::read, h) != pc::dos::ok) return false;
    auto* bytes = static_cast<uint8_t*>(into);
    size_t total = 0;
    while (total < count) {
        size_t got = 0;
        if (pc::dos::read(h, bytes + total, count - total, got) != pc::dos::ok || got == 0) break;
        total += got;
    }
    pc::dos::close(h);
    return true;
}

}  // namespace

int SetPalette(RGB* pal) {
    uint8_t bytes[256 * 3];
    // Bytes a short file never reaches keep the caller's values, apart from the mask below; a
    // 300-byte file replaces entries 0 to 99.
    for (int i = 0; i < 256; ++i) {
        bytes[3 * i] = pal[i].r;
        bytes[3 * i + 1] = pal[i].g;
        bytes[3 * i + 2] = pal[i].b;
    }
    if (!ReadDataFile(paletteFileName, bytes, sizeof bytes)) return 0;
    // The colour registers take six bits per component.
    for (int i = 0; i < 256; ++i)
        pal[i] = RGB{uint8_t(bytes[3 * i] & 63), uint8_t(bytes[3 * i + 1] & 63),
                     uint8_t(bytes[3 * i + 2] & 63)};
    return 1;
}

bool LoadFont() {
    if (!ReadDataFile(fontFileName, &newfont, sizeof newfont)) return false;
    // The sizes come from the file, so they are capped at 8 by 16 whatever it holds.
    newfont.width = std::min<uint8_t>(newfont.width, 8);
    newfont.height = std::min<uint8_t>(newfont.height, 16);
    return true;
}

void ReadFont() {
    if (LoadFont()) return;
    pc::kit::returnToText();
    pc::console::print("Could not open font file (talvenor.fon)\n");
    pc::exitProgram(3);
}

}  // namespace editor
