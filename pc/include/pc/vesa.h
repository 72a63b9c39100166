// A VESA BIOS extension with mode 101h (640x480x256, packed pixel), as
// configured by PC_VESA=GRAN,WIN,MEM (KB; default 64,64,1024) or absent
// (PC_VESA=off). The calls return the BIOS status word AX: 0x004F on
// success; a low byte other than 0x4F means "not supported", a high byte
// other than 0 "call failed".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::vesa {

constexpr uint16_t success = 0x004F;

struct ControllerInfo {
    char signature[4] = {};  // "VESA"
    uint16_t version = 0;    // 0x0102
    std::string oem;
    uint32_t capabilities = 0;
    std::vector<uint16_t> modes;  // ends with 0xFFFF
    uint16_t totalMemory = 0;     // in 64 KB blocks
};

// The far window-positioning routine of the mode information: window 0 (A)
// or 1 (B), position in granularity units.
using WindowFunction = void (*)(int window, int position);

struct ModeInfo {
    uint16_t attributes = 0;
    uint8_t windowAAttributes = 0;  // bit 0 present, 1 readable, 2 writable
    uint8_t windowBAttributes = 0;
    uint16_t granularity = 0;  // KB
    uint16_t windowSize = 0;   // KB
    uint16_t windowASegment = 0;
    uint16_t windowBSegment = 0;
    WindowFunction windowFunction = nullptr;
    uint16_t bytesPerLine = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t charWidth = 0;
    uint8_t charHeight = 0;
    uint8_t planes = 0;
    uint8_t bitsPerPixel = 0;
    uint8_t banks = 0;
    uint8_t memoryModel = 0;
    uint8_t bankSize = 0;
    uint8_t imagePages = 0;
    uint8_t reserved = 0;
    // Direct colour fields (sizes and positions), all 0 for mode 101h.
    uint8_t redSize = 0, redPosition = 0, greenSize = 0, greenPosition = 0;
    uint8_t blueSize = 0, bluePosition = 0, rsvdSize = 0, rsvdPosition = 0;
    uint8_t directColourInfo = 0;
};

uint16_t controllerInfo(ControllerInfo& out);             // function 00h
uint16_t modeInfo(uint16_t mode, ModeInfo& out);          // function 01h
uint16_t setMode(uint16_t mode);                          // function 02h; clears video memory
uint16_t setDisplayStart(int firstPixel, int firstLine);  // function 07h
// Function 05h: the same as the mode information's window routine, with a
// status (fails for a position outside video memory).
uint16_t setWindow(int which, int position);

// Reconfigures the BIOS as PC_VESA would ("off" or "GRAN,WIN,MEM"); clears
// video memory. False (and nothing changed) for a malformed setting. On
// first use the BIOS takes PC_VESA as start-up read it. Odd layouts (a
// granularity above 64 KB, a window smaller than the granularity) are
// accepted so that programs' own checks can be tried on them.
bool configure(std::string_view setting);

// The bytes seen through window 0 (A) or 1 (B) at its current position:
// windowSize KB that may be read and written. Valid until the next window
// routine call for that window.
uint8_t* window(int which);

// The whole video memory (MEM KB), and the line shown at the top.
uint8_t* memory();
uint32_t memorySize();
int displayStartLine();

}  // namespace pc::vesa
