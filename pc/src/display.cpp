// The display side of the back-end. Headless, the screen lives only in
// video memory and snapshots; with a window it is shown whenever the
// program waits. The window opens when the program first sets a video mode
// or presents, so that the text phase before a full screen stays on the
// terminal.
#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "backend.h"
#include "display_state.h"
#include "pc/machine.h"

#ifdef PC_WITH_SDL
#include "sdl/window.h"
#endif

namespace pc::display {
namespace {

struct Window {
    bool wanted = false;
    bool tried = false;
    bool open = false;
    int scale = 0;
};
Window win;
std::string title;

void openWindowOnce() {
    if (!win.wanted || win.tried) return;
    win.tried = true;
    std::string error = "this build has no window support";
#ifdef PC_WITH_SDL
    win.open = window::open(win.scale, error);
    if (win.open && !title.empty()) window::setTitle(title);
#endif
    if (!win.open) backend::windowFailed(error);
}

}  // namespace

void modeChanged(int width, int height) {
    screenSizeChanged(width, height);
    openWindowOnce();
}

}  // namespace pc::display

namespace pc {

void setWindowTitle(std::string_view title) {
    display::title = title;
#ifdef PC_WITH_SDL
    if (display::win.open) display::window::setTitle(display::title);
#endif
}

std::string windowTitle() { return display::title; }

}  // namespace pc

namespace pc::backend {

void initDisplay(bool headless, int scale) {
    display::win = {};
    display::win.wanted = !headless;
    display::win.scale = scale;
}

void shutdownDisplay() {
#ifdef PC_WITH_SDL
    if (display::win.open) display::window::close();
#endif
    display::win.open = false;
}

void pumpEvents() {
#ifdef PC_WITH_SDL
    if (display::win.open) display::window::pump();
#endif
}

void waitEvents(int ms) {
#ifdef PC_WITH_SDL
    if (display::win.open) return display::window::wait(ms);
#endif
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
}

void present() {
#ifdef PC_WITH_SDL
    display::openWindowOnce();
    if (display::win.open) display::window::show();
#endif
}

bool writeSnapshot(const std::string& pathWithoutExtension) {
    return display::writeSnapshot(pathWithoutExtension);
}

}  // namespace pc::backend
