// The kit's mouse, retrace and extended-memory calls, on the layer's own
// mouse driver, timer and extended memory.
#include "kit_input.h"

#include "pc/mouse.h"
#include "pc/timer.h"
#include "pc/xms.h"

namespace pc::kit::input {
namespace {
// Kept from the latest mouseStatus() call, for mouseReleases() to fall back on.
mouse::State lastStatus;
}  // namespace

int mouseButtons() { return mouse::buttonCount(); }

void mouseShow(bool visible) {
    if (visible) mouse::showCursor();
    else mouse::hideCursor();
}

void mouseStatus(int& x, int& y, int& buttons) {
    lastStatus = mouse::read();
    x = lastStatus.x;
    y = lastStatus.y;
    buttons = lastStatus.buttons;
}

void mouseRange(int x1, int y1, int x2, int y2) { mouse::setLimits(x1, y1, x2, y2); }

int mouseReleases(int button, int& x, int& y) {
    // Other button numbers must not reach the cast below; they report no releases, at the position
    // last read by mouseStatus().
    if (button != mouse::left && button != mouse::right) {
        x = lastStatus.x;
        y = lastStatus.y;
        return 0;
    }
    return mouse::takeReleases(mouse::Button(button), x, y);
}

void retraces(int count) {
    if (count > 0) timer::waitRetraces(count);
}

bool xmsInfo(int& kilobytes, int& handles) {
    kilobytes = xms::present() ? int(xms::freeKilobytes()) : 0;
    // A fixed figure whenever extended memory is present, not a count of free handles.
    handles = xms::present() ? 32 : 0;
    return xms::present();
}

int xmsSave(std::span<const uint8_t> bytes) {
    const int handle = xms::allocate(bytes.size());
    if (handle <= 0) return 0;
    if (!xms::store(handle, 0, bytes.data(), bytes.size())) {
        // The caller gets only 0 on failure and could not free the block itself.
        xms::release(handle);
        return 0;
    }
    return handle;
}

// A handle of 0 or less leaves bytes untouched; otherwise they are resized even if the fetch then
// fails. An empty block counts as failure.
bool xmsLoad(int handle, std::vector<uint8_t>& bytes) {
    if (handle <= 0) return false;
    bytes.resize(xms::blockSize(handle));
    return !bytes.empty() && xms::fetch(handle, 0, bytes.data(), bytes.size());
}

void xmsFree(int handle) {
    // Lets a caller pass on the 0 of a failed xmsSave().
    if (handle > 0) xms::release(handle);
}

}  // namespace pc::kit::input
