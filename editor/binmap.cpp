/*
 * Loads the terrain layer, turning two bytes per cell in row order into the column-major map.
 * ReadMap ends the program on the error codes that ReadMapFile passes up, and ReadMapFile hands
 * what it read to ReadMapBytes. Nothing here clears map, so InitArrays has to run first for
 * untouched cells to be -1.
 */
#include "binmap.h"

#include <vector>

#include "defns.h"
#include "formats/bytes.h"
#include "pc/dos.h"
#include "pc/kit.h"
#include "pc/machine.h"

namespace editor {

namespace {
constexpr long MAPBYTES = 2L * NUMCELLS;
}

void ReadMapBytes(const unsigned char* data, long size) {
    for (int cell = 0; cell < NUMCELLS; ++cell) {
        long at = 2L * cell;
        if (at >= size) break;
        // A record cut after its first byte reads as if its second were 255.
        const uint8_t record[2] = {data[at], at + 1 < size ? data[at + 1] : uint8_t(255)};
        // Cell 70 comes from bytes 140 and 141 and lands in map[6][1], column 6 of row 1.
        map[cell % MAPSIZE][cell / MAPSIZE] = formats::ReadU16(record, 0);
    }
}

int ReadMapFile(const std::string& name) {
    pc::dos::Handle h;
    int error = pc::dos::open(name, pc::dos::Access::read, h);
    if (error != pc::dos::ok) return error;
    std::vector<unsigned char> bytes(MAPBYTES);
    size_t got = 0;
    error = pc::dos::read(h, bytes.data(), bytes.size(), got);
    // Closed before the error is looked at, so a failed read releases the handle too.
    pc::dos::close(h);
    if (error != pc::dos::ok) return error;
    ReadMapBytes(bytes.data(), long(got));
    return pc::dos::ok;
}

void ReadMap(const std::string& name) {
    if (ReadMapFile(name) == pc::dos::ok) return;
    pc::kit::returnToText();
    pc::console::printf("Couldn't open specified .bin file (%s)\n", name.c_str());
    pc::exitProgram(2);
}

}  // namespace editor
