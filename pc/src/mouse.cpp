// The mouse driver's state: pointer, buttons, limits, releases, cursor.
#include "pc/mouse.h"

#include <algorithm>

#include "backend.h"
#include "config.h"
#include "input.h"

namespace pc::mouse {

namespace {

struct Driver {
    int x = 0, y = 0;
    int held = 0;              // buttons held (press, or the real mouse)
    int clickButtons = 0;      // a click's buttons
    bool downUnseen = false;   // the click's down is due at the next read
    bool upPending = false;    // the click was seen down; its up is due
    int latched = 0;           // real mouse: buttons that went down since the last read
    int releases[2] = {0, 0};  // left, right
    int releaseX[2] = {0, 0}, releaseY[2] = {0, 0};
    int minX = 0, minY = 0, maxX = 639, maxY = 199;
    bool cursorShown = false;
    int releaseCalls = 0;  // takeReleases calls since the last read
};
Driver driver;

void clampPosition() {
    driver.x = std::clamp(driver.x, driver.minX, driver.maxX);
    driver.y = std::clamp(driver.y, driver.minY, driver.maxY);
}

void moveTo(int x, int y) {
    driver.x = x;
    driver.y = y;
    clampPosition();
}

void countReleased(int buttons) {
    for (int i = 0; i < 2; ++i)
        if (buttons & (1 << i)) {
            ++driver.releases[i];
            driver.releaseX[i] = driver.x;
            driver.releaseY[i] = driver.y;
        }
}

// A pending click ends before anything else happens to the mouse.
void finishClick() {
    if (driver.downUnseen || driver.upPending) countReleased(driver.clickButtons);
    driver.downUnseen = driver.upPending = false;
    driver.clickButtons = 0;
}

State current(int extra = 0) { return State{driver.x, driver.y, driver.held | extra}; }

}  // namespace

bool present() { return config().mouse; }

int buttonCount() { return present() ? 2 : 0; }

State read() {
    if (!present()) return State{};
    driver.releaseCalls = 0;
    if (!input::scripted()) {
        input::pollMouse();
        State s = current(driver.latched);
        driver.latched = 0;
        return s;
    }
    if (driver.upPending) {
        finishClick();
        return current();
    }
    if (!driver.downUnseen) input::pollMouse();
    if (driver.downUnseen) {
        driver.downUnseen = false;
        driver.upPending = true;
        return current(driver.clickButtons);
    }
    return current();
}

State peek() { return present() ? current() : State{}; }

void setPosition(int x, int y) { moveTo(x, y); }

void setLimits(int minX, int minY, int maxX, int maxY) {
    driver.minX = std::min(minX, maxX);
    driver.maxX = std::max(minX, maxX);
    driver.minY = std::min(minY, maxY);
    driver.maxY = std::max(minY, maxY);
    clampPosition();
}

int takeReleases(Button button, int& x, int& y) {
    int i = button == right ? 1 : 0;
    if (input::scripted() && present()) {
        // The first call after a read only clears the count (the release of
        // a click or press comes with the next read). Calling again and
        // again without reading is waiting for a release: that ends a click
        // and moves the script on, so that it never hangs.
        bool waiting = ++driver.releaseCalls >= 2;
        if (driver.upPending || driver.downUnseen) {
            if (waiting) finishClick();
        } else if (driver.releases[i] == 0 && waiting) {
            input::pollMouse();
        }
    }
    int n = driver.releases[i];
    x = n ? driver.releaseX[i] : driver.x;
    y = n ? driver.releaseY[i] : driver.y;
    driver.releases[i] = 0;
    return n;
}

int takeReleases() {
    int x, y;
    return takeReleases(left, x, y);
}

void showCursor() { driver.cursorShown = true; }
void hideCursor() { driver.cursorShown = false; }
bool cursorVisible() { return driver.cursorShown; }

namespace detail {

void move(int x, int y) {
    finishClick();
    moveTo(x, y);
}

void click(int x, int y, int buttons) {
    finishClick();
    moveTo(x, y);
    driver.clickButtons = buttons;
    driver.downUnseen = true;
}

void press(int x, int y, int buttons) {
    finishClick();
    moveTo(x, y);
    driver.held |= buttons;
}

void release(int buttons) {
    finishClick();
    int released = buttons ? (driver.held & buttons) : driver.held;
    countReleased(released);
    driver.held &= ~released;
}

bool downUnseen() { return driver.downUnseen; }

bool buttonsHeld() { return driver.held != 0; }

void reset() { driver = Driver{}; }

void setScreenSize(int width, int height) {
    setLimits(0, 0, std::max(width, 1) - 1, std::max(height, 1) - 1);
}

}  // namespace detail

}  // namespace pc::mouse

namespace pc::backend {

void setMouseFromWindow(int x, int y, int buttons) {
    using mouse::driver;
    if (input::scripted()) return;  // the script owns the mouse
    mouse::moveTo(x, y);
    int released = driver.held & ~buttons;
    mouse::countReleased(released);
    driver.latched |= buttons & ~driver.held;
    driver.held = buttons;
}

void setScreenSize(int width, int height) { mouse::detail::setScreenSize(width, height); }

}  // namespace pc::backend
