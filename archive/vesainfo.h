// Detection of the VESA BIOS extension and of mode 101h (640x480 with 256
// colours), the state the high-resolution drawing needs, and the report of
// the -v switch.
#pragma once

#include <cstdint>

#include "pc/vesa.h"

// What the mode check found out about mode 101h.
struct VesaState {
    int window = 0;  // 0 = A, 1 = B
    uint16_t segment = 0;
    int granularityKb = 0;
    int windowSizeKb = 0;
    int bankStep = 0;         // window size / granularity
    int windowsPerPage = 0;   // 307,200 bytes / window size, rounded up
    int page2BankOffset = 0;  // 327,680 / granularity in bytes
    pc::vesa::WindowFunction windowFunction = nullptr;
    int currentBank = -1;
    bool drawOnPage2 = false;
    bool singlePageActive = false;
    bool singlePageForced = false;  // video memory below 1 MB
    // Per screen line: the offset of its first pixel in its window, that
    // window's bank (in granularity units) and whether the line runs past the
    // window's end into the next one.
    struct Row {
        uint32_t offset = 0;
        int bank = 0;
        bool split = false;
    };
    Row rowTable[480] = {};
};
extern VesaState vesaState;

// Status of a VESA call: 0 no error, 2 not supported, 3 failed.
int vesaStatus(uint16_t ax);
const char* vesaStatusMessage(int status);

bool DetectVesa();
// Ends the program when the mode information cannot be read.
bool CheckMode101();
// Prints the report and ends the program: 0 after a full report, 1 after
// an error line.
[[noreturn]] void VesaReport();
