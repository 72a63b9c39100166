/*
 * Asks the VESA BIOS about the card and about mode 101h. DetectVesa checks the extension, its
 * version and the video memory; CheckMode101 works out how the 640x480 picture is spread over the
 * card's memory window and stores that in vesaState for the drawing code. VesaReport makes the
 * same kind of queries but prints the answers and ends the program, without touching vesaState.
 * All three pass the returned AX value through vesaStatus.
 */
#include "vesainfo.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "pc/machine.h"
#include "report.h"
#include "text.h"
#include "textkit.h"

VesaState vesaState;

namespace {

constexpr uint16_t mode101 = 0x0101;
constexpr uint16_t modeListEnd = 0xFFFF;

void line(const std::string& text) { pc::console::printf("%s\n", text.c_str()); }

// The list ends at the FFFFh mark; whatever follows it is ignored.
bool hasMode101(const pc::vesa::ControllerInfo& info) {
    for (uint16_t mode : info.modes) {
        if (mode == modeListEnd) return false;
        if (mode == mode101) return true;
    }
    return false;
}

bool signatureOk(const pc::vesa::ControllerInfo& info) {
    return std::memcmp(info.signature, "VESA", 4) == 0;
}

// r is the row's offset in the current window and w the number of that window. With a 64K window,
// row 102 starts at 65280 and would end at 65920, past 65536, so it is split; row 103 then starts
// at 384 in window 1. Rows are taken as 640 bytes, which CheckMode101 verifies before it returns
// true.
void buildRowTable(VesaState& s) {
    const int64_t windowBytes = int64_t(s.windowSizeKb) * 1024;
    int64_t r = 0;
    int w = 0;
    for (int y = 0; y < 480; ++y) {
        // A row that ends exactly at the window's end is not split. The next one is: its offset
        // equals the window size, so none of its pixels lie in the first window.
        const bool split = r + 640 > windowBytes;
        // Banks count in granularity units, hence the factor: with a 64K window and 4K
        // granularity, window 1 is bank 16.
        s.rowTable[y] = {uint32_t(r), w * s.bankStep, split};
        r += 640;
        if (split) {
            r -= windowBytes;
            ++w;
        }
    }
}

[[noreturn]] void reportEnd(const std::string& text) {
    line(text);
    pc::exitProgram(1);
}

std::string memoryModelName(int model) {
    static const char* names[] = {"Text Mode",      "CGA Graphics", "Hercules Graphics",
                                  "4-Plane Planar", "Packed Pixel", "Non-chain 4, 256 color",
                                  "Direct Color",   "YUV"};
    return model >= 0 && model < 8 ? names[model] : "Unknown!";
}

// The three usual depths get their short names, others the exact power of two: 8 gives 256. From
// 63 bits on the shift would no longer fit a signed 64-bit number.
std::string colourCount(int bits) {
    if (bits == 24) return "16M";
    if (bits == 16) return "64K";
    if (bits == 15) return "32K";
    if (bits >= 0 && bits < 63) return decimal(int64_t(1) << bits);
    return "?";
}

// Bit 0 says the window exists, bit 1 that it can be read, bit 2 that it can be written; 5 gives
// "Supported,Writeable".
std::string windowLine(const char* name, uint8_t attributes) {
    std::string text = std::string(name) + " : ";
    if (!(attributes & 1)) return text + "Not Supported";
    text += "Supported";
    if (attributes & 2) text += ",Readable";
    if (attributes & 4) text += ",Writeable";
    return text;
}

// Draws one letter per pixel bit, the highest bit on the left. Sixteen bits with red 5 at 11,
// green 6 at 5 and blue 5 at 0 give RRRRRGGGGGGBBBBB. Bits that belong to no field stay blank, and
// where fields overlap the later mark wins.
std::string maskPicture(const pc::vesa::ModeInfo& m) {
    const bool yuv = m.memoryModel == 7;
    const int bits = std::min<int>(m.bitsPerPixel, 64);
    std::string picture(size_t(bits), ' ');
    auto mark = [&](int fieldSize, int position, char c) {
        // The limit on b keeps a field that reaches past the pixel from writing outside the
        // picture.
        for (int b = position; b < position + fieldSize && b < bits; ++b)
            picture[size_t(bits - 1 - b)] = c;
    };
    mark(m.redSize, m.redPosition, yuv ? 'V' : 'R');
    mark(m.greenSize, m.greenPosition, yuv ? 'Y' : 'G');
    mark(m.blueSize, m.bluePosition, yuv ? 'U' : 'B');
    mark(m.rsvdSize, m.rsvdPosition, 'X');
    return picture;
}

}  // namespace

// The low byte is 4Fh when the function exists and the high byte is 0 when it worked: 004Fh gives
// 0, 014Fh gives 3, 0100h gives 2.
int vesaStatus(uint16_t ax) {
    if ((ax & 0xFF) != 0x4F) return 2;
    if ((ax >> 8) != 0) return 3;
    return 0;
}

const char* vesaStatusMessage(int status) {
    switch (status) {
    case 0: return "No Error !";
    case 2: return "VESA Function not supported !";
    default: return "VESA Function call failed !";
    }
}

bool DetectVesa() {
    pc::vesa::ControllerInfo info;
    if (vesaStatus(pc::vesa::controllerInfo(info)) != 0) return false;
    // Needs version 1.2 or later and 512K: totalMemory counts blocks of 64K, so 8 is the least
    // accepted.
    if (!signatureOk(info) || info.version <= 0x0101 || info.totalMemory < 8) return false;
    // 15 blocks are 960K, too little for 1 MB. The flag is only set here, never cleared.
    if (info.totalMemory <= 15) vesaState.singlePageForced = true;
    return true;
}

// vesaState is filled in before the last tests, so its values may be used only after a true
// result.
bool CheckMode101() {
    pc::vesa::ControllerInfo info;
    if (vesaStatus(pc::vesa::controllerInfo(info)) != 0 || !hasMode101(info)) return false;
    pc::vesa::ModeInfo m;
    const int status = vesaStatus(pc::vesa::modeInfo(mode101, m));
    if (status != 0) errorExit(vesaStatusMessage(status));
    VesaState& s = vesaState;
    // Drawing needs a window that exists and can be written, bits 0 and 2; reading is not asked
    // for. Window A is preferred when both qualify.
    if ((m.windowAAttributes & 5) == 5) {
        s.window = 0;
        s.segment = m.windowASegment;
    } else if ((m.windowBAttributes & 5) == 5) {
        s.window = 1;
        s.segment = m.windowBSegment;
    } else {
        return false;
    }
    const int gran = m.granularity, size = m.windowSize;
    // The window must be a whole number of granules, or bankStep would be cut off, and 320K must
    // be too, since the second page starts there. A granularity of 4 or 64 passes; 3 does not.
    if (gran <= 0 || gran > 64 || 320 % gran != 0 || size <= 0 || size % gran != 0) return false;
    s.granularityKb = gran;
    s.windowSizeKb = size;
    s.bankStep = size / gran;
    const int windowBytes = size * 1024;
    // Rounded up: a 64K window needs 5 positions for 307,200 bytes, the last one only partly used.
    s.windowsPerPage = (307200 + windowBytes - 1) / windowBytes;
    // With 4K granularity the second page starts at bank 80, with 64K at bank 5.
    s.page2BankOffset = 327680 / (gran * 1024);
    s.windowFunction = m.windowFunction;
    // No real bank is -1, so the first bank chosen always differs from this value.
    s.currentBank = -1;
    buildRowTable(s);
    return m.windowFunction != nullptr && m.bytesPerLine == 640 && m.width == 640 &&
           m.height == 480 && m.bitsPerPixel == 8 && m.memoryModel == 4;
}

// The tests follow the order of the calls, as each one relies on the answer before it; the first
// that fails prints its reason and ends the program through reportEnd.
void VesaReport() {
    pc::vesa::ControllerInfo info;
    const int status = vesaStatus(pc::vesa::controllerInfo(info));
    if (status == 2) reportEnd("VESA Extensions not Present !");
    if (status == 3) reportEnd("VESA Function (00) call failed !");
    line("Vesa extensions found");
    if (!signatureOk(info)) reportEnd("Wrong VESA Signature");
    if (info.version <= 0x0101) reportEnd("Vesa Bios extension 1.2 or newer needed !");
    if (info.totalMemory < 8) reportEnd("You need at least 512K of video memory !");
    line("OEM String : " + info.oem);
    line("Total Memory : " + decimal(int64_t(info.totalMemory) * 64) + "K");
    line("");
    if (!hasMode101(info)) reportEnd("Mode 101h (640x480) not supported !");
    pc::vesa::ModeInfo m;
    const int modeStatus = vesaStatus(pc::vesa::modeInfo(mode101, m));
    if (modeStatus == 2) reportEnd("VESA Function (01) not supported !");
    if (modeStatus == 3) reportEnd("VESA Function (01) call failed !");
    line("Mode 101h supported");
    line("");
    line("Mode Number : " + hexWord(mode101) + "h");
    std::string attributes = "  ";
    // Bit 4 is graphics, bit 0 supported by the hardware, bit 2 BIOS output functions, bit 3
    // colour.
    attributes += (m.attributes & 0x10) ? "Graphics mode," : "Text mode,";
    attributes += (m.attributes & 0x01) ? "Mode supported," : "Mode not supported!,";
    attributes +=
        (m.attributes & 0x04) ? "Output functions supported," : "Output functions not supported,";
    attributes += (m.attributes & 0x08) ? "Color mode." : "Monochrome mode.";
    line(attributes);
    line(windowLine("Window A", m.windowAAttributes));
    line(windowLine("Window B", m.windowBAttributes));
    line("Window Granularity : " + decimal(m.granularity) + "K");
    line("Window Size : " + decimal(m.windowSize) + "K");
    line("Window A Segment : " + hexWord(m.windowASegment) +
         "    Window B Segment : " + hexWord(m.windowBSegment));
    line(m.windowFunction ? "Window function supported" : "Window function not supported");
    line("Bytes per Scan Line : " + decimal(m.bytesPerLine));
    line("Resolution : " + decimal(m.width) + "x" + decimal(m.height));
    line("Charcter Cell Size : " + decimal(m.charWidth) + "x" + decimal(m.charHeight));
    line("Number of Planes : " + decimal(m.planes));
    line("Bits per pixel : " + decimal(m.bitsPerPixel) + "  =  " + colourCount(m.bitsPerPixel) +
         " Colors");
    line("Memory Model : " + memoryModelName(m.memoryModel));
    line("Number of Banks : " + decimal(m.banks));
    line("Number of Image Pages : " + decimal(m.imagePages));
    line("Reserved : " + decimal(m.reserved));
    line("");
    // Colour fields are shown only for direct colour (6), YUV (7) or more than 8 bits per pixel;
    // an ordinary 8-bit packed mode skips them.
    if (m.memoryModel == 6 || m.memoryModel == 7 || m.bitsPerPixel > 8) {
        std::string direct = "Direct color  info : ";
        direct += (m.directColourInfo & 1) ? "Color ramp is programmable," : "Color ramp is fixed,";
        direct += (m.directColourInfo & 2) ? "Rsvd bits are usable." : "Rsvd bits are reserved.";
        line(direct);
        line("Mask : " + maskPicture(m));
    }
    pc::exitProgram(0);
}
