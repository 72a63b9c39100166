// The display side of the back-end. Headless, the screen lives only in
// video memory and snapshots; with a window it is shown whenever the
// program waits. The window opens when the program first sets a video mode
// or presents, so that the text phase before a full screen stays on the
// terminal; only then is the window back-end loaded.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend.h"
#include "display_state.h"
#include "input_link.h"
#include "pc/machine.h"
#include "shown_screen.h"
#include "window_backend.h"
#include "window_module.h"

namespace pc::display {
namespace {

#ifdef PC_WITH_SDL
constexpr bool windowBuilt = true;
#else
constexpr bool windowBuilt = false;
#endif

// The cursor and blinking text change phase this often: about 2 blinks a
// second.
constexpr int64_t blinkMs = 267;
// Waiting programs present in a tight loop: about 60 frames a second do.
constexpr int64_t frameMs = 15;

int64_t nowMs() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// The machine as the window back-end sees it.
class MachineHost final : public window::Host {
public:
    void keyPressBegins() override { input::keyPressBegins(); }
    void key(const char* name, int modifiers) override { input::pushKey(name, modifiers); }
    void typed(const char* name) override { input::pushKeyNamed(name); }
    // In text mode the mouse counts 640 x 200 over the 640 x 400 picture.
    void pointer(int x, int y, int buttons) override {
        input::mouseFromWindow(x, currentPicture().pixels ? y : y / 2, buttons);
    }
    void closeRequested() override { input::closeRequested(); }
    void contentsLost() override;
    void warn(const char* text) override { std::fprintf(stderr, "%s\n", text); }
};

struct Window {
    bool wanted = false;
    bool tried = false;
    window::Window* backend = nullptr;  // open
    int scale = 0;
    int64_t lastShown = -1;
    ShownScreen shown;
    std::vector<uint32_t> frame;
};
Window win;
MachineHost host;
std::string programName, titleFile;

void MachineHost::contentsLost() { win.shown.forget(); }

std::string title() {
    return titleFile.empty() ? programName : programName + " \u2014 " + titleFile;
}

void openWindowOnce() {
    if (!win.wanted || win.tried) return;
    win.tried = true;
    // A build without the back-end loads none, whatever an earlier one left.
    std::string error = "this build has no window support";
    window::Window* backend = windowBuilt ? window::loadModule(host, error) : nullptr;
    char reason[256] = "";
    if (backend && backend->open(win.scale, title().c_str(), reason, sizeof reason))
        win.backend = backend;
    else if (backend) error = reason;
    if (!win.backend) backend::windowFailed(error);
}

// The arrow: 'X' outline, 'o' fill.
constexpr const char* arrow[] = {
    "X",        "XX",       "XoX",       "XooX",       "XoooX",       "XooooX",
    "XoooooX",  "XooooooX", "XoooooooX", "XooooooooX", "XoooooXXXXX", "XooXooX",
    "XoX XooX", "XX  XooX", "X    XooX", "     XooX",  "      XX",
};

void drawArrow(std::vector<uint32_t>& frame, int width, int height, MouseArrow at) {
    for (int row = 0; row < int(std::size(arrow)); ++row)
        for (int column = 0; arrow[row][column]; ++column) {
            const char c = arrow[row][column];
            const int x = at.x + column, y = at.y + row;
            if (c == ' ' || x < 0 || y < 0 || x >= width || y >= height) continue;
            frame[size_t(y) * width + x] = c == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
        }
}

// Shows the screen with the mouse cursor on top, when that differs from
// what the window shows.
void showScreen() {
    win.backend->pump();
    const int64_t now = nowMs();
    if (win.lastShown >= 0 && now - win.lastShown < frameMs) return;
    const bool blinkOff = (now / blinkMs) % 2 == 1;
    MouseArrow arrowAt;
    arrowAt.shown = input::mouseCursor(arrowAt.x, arrowAt.y) && currentPicture().pixels;
    if (!win.shown.changed(blinkOff, arrowAt)) return;
    win.lastShown = now;
    int width, height;
    renderFrame(win.frame, width, height, blinkOff);
    if (arrowAt.shown) drawArrow(win.frame, width, height, arrowAt);
    win.backend->show(win.frame.data(), width, height);
}

}  // namespace

void modeChanged(int width, int height) {
    screenSizeChanged(width, height);
    openWindowOnce();
}

}  // namespace pc::display

namespace pc {

void setTitleFile(std::string_view file) {
    display::titleFile = file;
    if (display::win.backend) display::win.backend->setTitle(display::title().c_str());
}

std::string windowTitle() { return display::title(); }

}  // namespace pc

namespace pc::backend {

void initDisplay(bool headless, int scale, std::string_view programName) {
    display::win = {};
    display::win.wanted = !headless;
    display::win.scale = scale;
    display::programName = programName;
    display::titleFile.clear();
}

void shutdownDisplay() {
    if (display::win.backend) display::win.backend->close();
    display::win.backend = nullptr;
}

void pumpEvents() {
    if (display::win.backend) display::win.backend->pump();
}

void waitEvents(int ms) {
    if (!display::win.backend) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
        return;
    }
    // Awake again when the blink phase turns, for the next show.
    const int toBlink = int(display::blinkMs - display::nowMs() % display::blinkMs);
    display::win.backend->pumpWaiting(std::clamp(ms, 0, toBlink));
}

void present() {
    display::openWindowOnce();
    if (display::win.backend) display::showScreen();
}

bool writeSnapshot(const std::string& pathWithoutExtension) {
    return display::writeSnapshot(pathWithoutExtension);
}

}  // namespace pc::backend
