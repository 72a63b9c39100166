// VESA BIOS extension with the one mode 101h, configured by PC_VESA.
#include "pc/vesa.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "config.h"
#include "display_state.h"
#include "pc/ascii.h"
#include "pc/video.h"
#include "zeroed_bytes.h"

namespace pc::vesa {
namespace {

constexpr uint16_t failed = 0x014F;
constexpr uint16_t unsupported = 0x0000;
constexpr uint16_t mode101 = 0x101;
constexpr uint32_t lineBytes = 640;
constexpr uint32_t lines = 480;

struct State {
    VesaConfig config;
    bool configured = false;
    // Video memory followed by one window of slack: a window placed at or
    // past the end of memory sees the slack, never foreign bytes.
    ZeroedBytes memory;
    uint32_t windowOffset[2] = {0, 0};
    uint32_t startOffset = 0;
};

State state;

// Odd layouts (a granularity above 64 KB, a window smaller than the
// granularity) are allowed: programs are expected to check and refuse them.
bool sane(const VesaConfig& c) {
    // The upper bounds keep later arithmetic in range: 16384 KB is 16777216 bytes, which fits
    // uint32_t, and 1024 KB fits the 16-bit fields of modeInfo.
    return c.granularityKb >= 1 && c.granularityKb <= 1024 && c.windowKb >= 1 &&
           c.windowKb <= 1024 && c.memoryKb >= 1 && c.memoryKb <= 16384;
}

void apply(const VesaConfig& c) {
    state.config = c;
    state.configured = true;
    // With 1024 KB of memory and a 64 KB window this takes 1088 KB. The old buffer is freed here,
    // so pointers from window() or memory() must be fetched again.
    state.memory = ZeroedBytes(size_t(c.memoryKb + c.windowKb) * 1024);
    state.windowOffset[0] = state.windowOffset[1] = 0;
    state.startOffset = 0;
}

// Configures on first use; an earlier configure() wins over PC_VESA. Functions that read state
// directly call this first.
State& ready() {
    if (!state.configured) apply(config().vesa);  // PC_VESA as start-up read it
    return state;
}

uint32_t memoryBytes() { return uint32_t(ready().config.memoryKb) * 1024; }

// Mode 101h needs a whole 640x480 picture in video memory.
bool hasMode101() { return ready().config.enabled && memoryBytes() >= lineBytes * lines; }

// Programs reach this through modeInfo's windowFunction, which returns no status, so a bad
// position goes to the end of memory instead of being refused. With 64 KB granularity and 1024 KB
// of memory, position 3 gives 196608, and both 16 and -1 give 1048576.
void positionWindow(int which, int position) {
    State& s = ready();
    if (which < 0 || which > 1) return;
    const uint64_t offset =
        position < 0 ? memoryBytes() : uint64_t(position) * s.config.granularityKb * 1024;
    s.windowOffset[which] = uint32_t(std::min<uint64_t>(offset, memoryBytes()));
}

}  // namespace

bool configure(std::string_view setting) {
    VesaConfig c;
    if (!parseVesa(setting, c)) return false;
    apply(c);
    return true;
}

uint16_t controllerInfo(ControllerInfo& out) {
    if (!ready().config.enabled) return unsupported;
    out = ControllerInfo{};
    std::memcpy(out.signature, "VESA", 4);
    out.version = 0x0102;
    out.oem = "PC layer VESA BIOS";
    out.capabilities = 0;
    if (hasMode101()) out.modes.push_back(mode101);
    out.modes.push_back(0xFFFF);
    out.totalMemory = uint16_t(state.config.memoryKb / 64);
    return success;
}

uint16_t modeInfo(uint16_t mode, ModeInfo& out) {
    if (!ready().config.enabled) return unsupported;
    if (mode != mode101 || !hasMode101()) return failed;
    out = ModeInfo{};
    out.attributes =
        0x001B;  // supported, extended information, colour, graphics; no BIOS text output
    out.windowAAttributes = 0x07;
    out.windowBAttributes = 0;
    out.granularity = uint16_t(state.config.granularityKb);
    out.windowSize = uint16_t(state.config.windowKb);
    out.windowASegment = 0xA000;
    out.windowBSegment = 0;
    out.windowFunction = &positionWindow;
    out.bytesPerLine = lineBytes;
    out.width = 640;
    out.height = 480;
    out.charWidth = 8;
    out.charHeight = 16;
    out.planes = 1;
    out.bitsPerPixel = 8;
    out.banks = 1;
    out.memoryModel = 4;  // packed pixel
    out.bankSize = 0;
    // Counts the pictures beyond the first: 1048576 / 307200 is 3, so 2 are reported. hasMode101()
    // above keeps the quotient at 1 or more, so the subtraction cannot wrap.
    out.imagePages = uint8_t(std::min<uint32_t>(memoryBytes() / (lineBytes * lines) - 1, 255));
    return success;
}

uint16_t setMode(uint16_t mode) {
    if (!ready().config.enabled) return unsupported;
    const uint16_t number = mode & 0x7FFF;  // bit 15: keep memory
    if (number < 0x100) {
        if (number != video::modeText && number != video::modeVga) return failed;
        video::setMode(number);
        return success;
    }
    if (number != mode101 || !hasMode101()) return failed;
    // 8101h selects the mode with memory kept, 101h zeroes it; the windows and the display start
    // return to 0 either way.
    if (!(mode & 0x8000)) state.memory.clear();
    state.windowOffset[0] = state.windowOffset[1] = 0;
    state.startOffset = 0;
    // Set directly, because video::setMode ignores modes other than modeText and modeVga.
    display::setCurrentMode(video::modeVesa640);
    display::modeChanged(640, 480);
    return success;
}

uint16_t setWindow(int which, int position) {
    if (!ready().config.enabled) return unsupported;
    // Unlike positionWindow, refuses a start outside memory and leaves the window where it was:
    // with 64 KB steps in 1024 KB, 15 is the last position.
    if (which < 0 || which > 1 || position < 0 ||
        uint64_t(position) * state.config.granularityKb * 1024 >= memoryBytes())
        return failed;
    positionWindow(which, position);
    return success;
}

uint16_t setDisplayStart(int firstPixel, int firstLine) {
    if (!ready().config.enabled) return unsupported;
    if (firstPixel < 0 || firstLine < 0 || firstPixel >= int(lineBytes)) return failed;
    const uint64_t offset = uint64_t(firstLine) * lineBytes + uint64_t(firstPixel);
    if (offset + lineBytes * lines > memoryBytes()) return failed;
    state.startOffset = uint32_t(offset);
    return success;
}

// The pointer does not follow later window moves; fetch it again after each.
uint8_t* window(int which) {
    State& s = ready();
    if (which < 0 || which > 1) which = 0;
    return s.memory.data() + s.windowOffset[which];
}

uint8_t* memory() { return ready().memory.data(); }

uint32_t memorySize() { return memoryBytes(); }

int displayStartLine() { return int(ready().startOffset / lineBytes); }

}  // namespace pc::vesa

namespace pc {

bool parseVesa(std::string_view text, VesaConfig& out) {
    if (ascii::sameIgnoringCase(text, "off")) {
        out = VesaConfig{};
        out.enabled = false;
        return true;
    }
    VesaConfig c;
    int* fields[] = {&c.granularityKb, &c.windowKb, &c.memoryKb};
    for (int* field : fields) {
        // The last field takes all the remaining text, so a further comma is left for
        // parsePositive to judge.
        const size_t comma = field == fields[2] ? text.size() : text.find(',');
        if (comma == std::string_view::npos || !ascii::parsePositive(text.substr(0, comma), *field))
            return false;
        // The last field has no comma to skip; without the minimum the prefix would run past the
        // end, which remove_prefix does not allow.
        text.remove_prefix(std::min(comma + 1, text.size()));
    }
    if (!vesa::sane(c)) return false;
    // Written only now, so a refused setting leaves out as it was.
    out = c;
    return true;
}

}  // namespace pc

namespace pc::display {
uint32_t vesaDisplayOffset() { return vesa::ready().startOffset; }
}  // namespace pc::display
