// The SDL window: shows the active screen at an integer zoom with the shape
// of a 4:3 monitor, feeds real keys and the mouse to the input side, and
// draws the mouse cursor over the picture.
#include "window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../display_state.h"
#include "../input_link.h"
#include "../shown_screen.h"
#include "pc/keyboard.h"

namespace pc::display::window {
namespace {

struct State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0, textureHeight = 0;
    int requestedScale = 0;
    int shownWidth = 0, shownHeight = 0;  // screen pixels of the picture shown
    int mouseX = 0, mouseY = 0;           // the window's pointer, in screen pixels
    int buttons = 0;
    Uint32 lastShown = 0;
    ShownScreen shown;
    std::vector<uint32_t> frame;
};
State s;

void fitWindow(int width, int height) {
    if (width == s.shownWidth && height == s.shownHeight) return;
    s.shownWidth = width;
    s.shownHeight = height;
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    int w, h;
    windowSize(width, height, s.requestedScale, usable.w, usable.h, w, h);
    SDL_SetWindowSize(s.window, w, h);
    SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// The cursor and blinking text change phase this often: about 2 blinks a
// second.
constexpr Uint32 blinkMs = 267;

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

int modifiers(Uint16 mod) {
    return ((mod & KMOD_CTRL) ? keyboard::ctrl : 0) | ((mod & KMOD_ALT) ? keyboard::alt : 0) |
           ((mod & KMOD_SHIFT) ? keyboard::shift : 0);
}

const char* specialName(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE: return "Esc";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Enter";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_TAB: return "Tab";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_PAGEUP: return "PgUp";
    case SDLK_PAGEDOWN: return "PgDn";
    case SDLK_INSERT: return "Ins";
    case SDLK_DELETE: return "Del";
    case SDLK_F1: return "F1";
    case SDLK_F2: return "F2";
    case SDLK_F3: return "F3";
    case SDLK_F4: return "F4";
    case SDLK_F5: return "F5";
    case SDLK_F6: return "F6";
    case SDLK_F7: return "F7";
    case SDLK_F8: return "F8";
    case SDLK_F9: return "F9";
    case SDLK_F10: return "F10";
    case SDLK_F11: return "F11";
    case SDLK_F12: return "F12";
    default: return nullptr;
    }
}

// The keypad without Num Lock: the cursor keys it carries.
const char* keypadName(SDL_Keycode key) {
    switch (key) {
    case SDLK_KP_8: return "Up";
    case SDLK_KP_2: return "Down";
    case SDLK_KP_4: return "Left";
    case SDLK_KP_6: return "Right";
    case SDLK_KP_7: return "Home";
    case SDLK_KP_1: return "End";
    case SDLK_KP_9: return "PgUp";
    case SDLK_KP_3: return "PgDn";
    case SDLK_KP_0: return "Ins";
    case SDLK_KP_PERIOD: return "Del";
    default: return nullptr;
    }
}

// Keys with Ctrl or Alt give no text: they are named from the key itself.
void keyDown(const SDL_Keysym& keysym) {
    input::keyPressBegins();
    const char* keypad = (keysym.mod & KMOD_NUM) ? nullptr : keypadName(keysym.sym);
    if (const char* name = keypad ? keypad : specialName(keysym.sym)) {
        input::pushKey(name, modifiers(keysym.mod));
        return;
    }
    if (!(keysym.mod & (KMOD_CTRL | KMOD_ALT))) return;  // comes as text
    if (keysym.sym == SDLK_SPACE) {
        input::pushKey("Space", modifiers(keysym.mod));
        return;
    }
    if (keysym.sym < 0x21 || keysym.sym > 0x7E) return;
    input::pushKey(std::string(1, char(keysym.sym)), modifiers(keysym.mod));
}

void text(const char* utf8) {
    for (const char* p = utf8; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c == ' ') input::pushKeyNamed("Space");
        else if (c > 0x20 && c < 0x7F) input::pushKeyNamed(std::string(1, char(c)));
    }
}

// The pointer in screen pixels; in text mode the mouse counts 640 x 200.
void mouseAt(int windowX, int windowY) {
    int w, h;
    SDL_GetWindowSize(s.window, &w, &h);
    if (w <= 0 || h <= 0 || s.shownWidth <= 0) return;
    const int height = currentPicture().pixels ? s.shownHeight : s.shownHeight / 2;
    s.mouseX = std::clamp(int(int64_t(windowX) * s.shownWidth / w), 0, s.shownWidth - 1);
    s.mouseY = std::clamp(int(int64_t(windowY) * height / h), 0, height - 1);
}

int buttonsOf(Uint32 state) {
    return ((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0);
}

// The window carries the name of the program file.
std::string programName() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.filename().string();
}

// Only the drivers of a real display, as the environment names them
// (SDL_VIDEODRIVER, when given, still decides): SDL's fallbacks would open
// a window that nobody can see or type into.
void chooseDrivers() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (set("SDL_VIDEODRIVER")) return;
    std::string drivers = set("DISPLAY") || !set("WAYLAND_DISPLAY") ? "x11" : "";
    if (set("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
}

bool initVideo(std::string& error) {
    chooseDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
}

}  // namespace

bool open(int scale, std::string& error) {
    if (!initVideo(error)) return false;
    s = State{};
    s.requestedScale = scale;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    s.window = SDL_CreateWindow(programName().c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, 640, 480, SDL_WINDOW_HIDDEN);
    if (s.window) {
        s.renderer = SDL_CreateRenderer(s.window, -1, 0);
        if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        error = SDL_GetError();
        close();
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SDL_ShowWindow(s.window);
    return true;
}

void setTitle(const std::string& title) {
    if (s.window) SDL_SetWindowTitle(s.window, title.c_str());
}

void close() {
    if (s.texture) SDL_DestroyTexture(s.texture);
    if (s.renderer) SDL_DestroyRenderer(s.renderer);
    if (s.window) SDL_DestroyWindow(s.window);
    s = State{};
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: input::closeRequested(); break;
    case SDL_KEYDOWN: keyDown(e.key.keysym); break;
    case SDL_TEXTINPUT: text(e.text.text); break;
    case SDL_MOUSEMOTION:
        mouseAt(e.motion.x, e.motion.y);
        s.buttons = buttonsOf(e.motion.state);
        input::mouseFromWindow(s.mouseX, s.mouseY, s.buttons);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouseAt(e.button.x, e.button.y);
        s.buttons = buttonsOf(SDL_GetMouseState(nullptr, nullptr));
        input::mouseFromWindow(s.mouseX, s.mouseY, s.buttons);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
            s.shown.forget();  // the picture must be drawn again
        break;
    default: break;
    }
}

}  // namespace

void pump() {
    if (!s.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void wait(int ms) {
    if (!s.window) return;
    // Awake again when the blink phase turns, for the next show.
    const int toBlink = int(blinkMs - SDL_GetTicks() % blinkMs);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::clamp(ms, 0, toBlink))) handle(e);
    pump();
}

void show() {
    if (!s.window) return;
    pump();
    // Waiting programs present in a tight loop: about 60 frames a second do,
    // and only when the picture changed.
    const Uint32 now = SDL_GetTicks();
    if (s.lastShown && now - s.lastShown < 15) return;
    const bool blinkOff = (now / blinkMs) % 2 == 1;
    MouseArrow arrow;
    arrow.shown = input::mouseCursor(arrow.x, arrow.y) && currentPicture().pixels;
    if (!s.shown.changed(blinkOff, arrow)) return;
    s.lastShown = now;
    int width, height;
    renderFrame(s.frame, width, height, blinkOff);
    fitWindow(width, height);
    if (arrow.shown) drawArrow(s.frame, width, height, arrow);
    if (!s.texture || s.textureWidth != width || s.textureHeight != height) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, width, height);
        s.textureWidth = width;
        s.textureHeight = height;
        if (!s.texture) {
            s.shown.forget();  // nothing was drawn: try again next time
            return;
        }
    }
    SDL_UpdateTexture(s.texture, nullptr, s.frame.data(), width * 4);
    SDL_RenderClear(s.renderer);
    SDL_RenderCopy(s.renderer, s.texture, nullptr, nullptr);
    SDL_RenderPresent(s.renderer);
}

}  // namespace pc::display::window
