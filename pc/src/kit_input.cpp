// The kit's mouse, retrace and extended-memory calls, on the layer's own
// mouse driver, timer and extended memory.
#include "kit_input.h"

#include "pc/mouse.h"
#include "pc/timer.h"
#include "pc/xms.h"

namespace pc::kit::input {
namespace {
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
    handles = xms::present() ? 32 : 0;
    return xms::present();
}

int xmsAllocate(size_t bytes) { return xms::allocate(bytes); }

bool xmsStore(int handle, size_t offset, const void* data, size_t count) {
    return handle > 0 && xms::store(handle, offset, data, count);
}

bool xmsFetch(int handle, size_t offset, void* data, size_t count) {
    return handle > 0 && xms::fetch(handle, offset, data, count);
}

size_t xmsSize(int handle) { return handle > 0 ? xms::blockSize(handle) : 0; }

void xmsFree(int handle) {
    if (handle > 0) xms::release(handle);
}

}  // namespace pc::kit::input
