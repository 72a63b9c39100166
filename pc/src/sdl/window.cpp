// The SDL window back-end: shows the machine's picture as a 4:3 monitor
// would, at a whole zoom where the window allows it and on black around it,
// and turns the window's keys, mouse and closing into calls on the machine.
// Built as a module of its own, the one piece of the tool set that links SDL.
#include <SDL.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../window_backend.h"
#include "../window_layout.h"
#include "pc/keyboard.h"

namespace pc::window {
namespace {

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

int buttonBit(Uint8 button) {
    return button == SDL_BUTTON_LEFT ? 1 : button == SDL_BUTTON_RIGHT ? 2 : 0;
}

int buttonsOf(Uint32 state) {
    return ((state & SDL_BUTTON_LMASK) ? 1 : 0) | ((state & SDL_BUTTON_RMASK) ? 2 : 0);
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

// The window system takes a title in the program's character set, which is
// the C locale's: a UTF-8 one for the moment lets "braxel — sample.mix"
// pass whole.
void setUtf8Title(SDL_Window* window, const char* title) {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const std::string previous = current ? current : "C";
    const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window, title);
    if (utf8) std::setlocale(LC_CTYPE, previous.c_str());
}

class SdlWindow final : public Window {
public:
    explicit SdlWindow(Host& host) : host_(host) {}

    bool open(int zoom, const char* title, char* error, size_t errorSize) override;
    void close() override;
    void setTitle(const char* title) override {
        if (window_) setUtf8Title(window_, title);
    }
    void pump() override;
    void pumpWaiting(int ms) override;
    void show(const uint32_t* pixels, int width, int height) override;

private:
    void handle(const SDL_Event& e);
    void keyDown(const SDL_Keysym& keysym);
    void text(const char* utf8);
    void pointerAt(int windowX, int windowY);
    Size usableArea() const;
    void fitTo(int width, int height);
    bool prepareTexture(int width, int height);

    Host& host_;
    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Size textureSize_;
    int requestedZoom_ = 0;
    int warnedZoom_ = 0;  // the lowered zoom last warned about
    Size picture_;        // pixels of the picture shown
    Rect placed_;         // where it is drawn, in the renderer's pixels
    // Buttons as the button events left them: a press and its release that
    // arrive in one batch still make a click.
    int buttons_ = 0;
};

bool SdlWindow::open(int zoom, const char* title, char* error, size_t errorSize) {
    close();
    chooseDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::snprintf(error, errorSize, "%s", SDL_GetError());
        return false;
    }
    videoStarted_ = true;
    requestedZoom_ = zoom;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (window_) {
        renderer_ = SDL_CreateRenderer(window_, -1, 0);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        std::snprintf(error, errorSize, "%s", SDL_GetError());
        close();
        return false;
    }
    setUtf8Title(window_, title);
    SDL_SetWindowMinimumSize(window_, 160, 120);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    SDL_ShowWindow(window_);
    return true;
}

void SdlWindow::close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureSize_ = picture_ = {};
    placed_ = {};
    buttons_ = warnedZoom_ = 0;
}

// Keys with Ctrl or Alt give no text: they are named from the key itself.
void SdlWindow::keyDown(const SDL_Keysym& keysym) {
    host_.keyPressBegins();
    const char* keypad = (keysym.mod & KMOD_NUM) ? nullptr : keypadName(keysym.sym);
    if (const char* name = keypad ? keypad : specialName(keysym.sym)) {
        host_.key(name, modifiers(keysym.mod));
        return;
    }
    if (!(keysym.mod & (KMOD_CTRL | KMOD_ALT))) return;  // comes as text
    if (keysym.sym == SDLK_SPACE) {
        host_.key("Space", modifiers(keysym.mod));
        return;
    }
    if (keysym.sym < 0x21 || keysym.sym > 0x7E) return;
    const char name[2] = {char(keysym.sym), 0};
    host_.key(name, modifiers(keysym.mod));
}

void SdlWindow::text(const char* utf8) {
    for (const char* p = utf8; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const char name[2] = {char(c), 0};
        if (c == ' ') host_.typed("Space");
        else if (c > 0x20 && c < 0x7F) host_.typed(name);
    }
}

// Window coordinates to pixels of the picture shown.
void SdlWindow::pointerAt(int windowX, int windowY) {
    int w, h, outW, outH;
    SDL_GetWindowSize(window_, &w, &h);
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) outW = w, outH = h;
    if (w <= 0 || h <= 0 || placed_.width <= 0 || placed_.height <= 0) return;
    const int64_t x = int64_t(windowX) * outW / w - placed_.x;
    const int64_t y = int64_t(windowY) * outH / h - placed_.y;
    host_.pointer(std::clamp(int(x * picture_.width / placed_.width), 0, picture_.width - 1),
                  std::clamp(int(y * picture_.height / placed_.height), 0, picture_.height - 1),
                  buttons_);
}

void SdlWindow::handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: host_.closeRequested(); break;
    case SDL_KEYDOWN: keyDown(e.key.keysym); break;
    case SDL_TEXTINPUT: text(e.text.text); break;
    case SDL_MOUSEMOTION:
        buttons_ = buttonsOf(e.motion.state);
        pointerAt(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        buttons_ |= buttonBit(e.button.button);
        pointerAt(e.button.x, e.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        buttons_ &= ~buttonBit(e.button.button);
        pointerAt(e.button.x, e.button.y);
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
            host_.contentsLost();
        break;
    default: break;
    }
}

void SdlWindow::pump() {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e);
}

void SdlWindow::pumpWaiting(int ms) {
    if (!window_) return;
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, std::max(ms, 0))) handle(e);
    pump();
}

// The desktop's usable area (without panels), less the window's frame.
Size SdlWindow::usableArea() const {
    SDL_Rect usable{0, 0, 1024, 768};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) SDL_GetDisplayBounds(display, &usable);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    return {usable.w - left - right, usable.h - top - bottom};
}

// A picture of a new size gets a window of its own zoom, unless the user
// made the window fill the screen.
void SdlWindow::fitTo(int width, int height) {
    if (Size{width, height} == picture_) return;
    picture_ = {width, height};
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    const Size shown = monitorSize(width, height), usable = usableArea();
    const int zoom = windowZoom(shown, requestedZoom_, usable);
    if (zoom < requestedZoom_ && zoom != warnedZoom_) {
        warnedZoom_ = zoom;
        char text[160];
        std::snprintf(text, sizeof text,
                      "PC_SCALE=%d: a %dx%d window does not fit the desktop's %dx%d; zoom %d",
                      requestedZoom_, shown.width * requestedZoom_, shown.height * requestedZoom_,
                      usable.width, usable.height, zoom);
        host_.warn(text);
    }
    SDL_SetWindowSize(window_, shown.width * zoom, shown.height * zoom);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool SdlWindow::prepareTexture(int width, int height) {
    if (texture_ && textureSize_ == Size{width, height}) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    textureSize_ = texture_ ? Size{width, height} : Size{};
    return texture_ != nullptr;
}

void SdlWindow::show(const uint32_t* pixels, int width, int height) {
    if (!window_) return;
    fitTo(width, height);
    if (!prepareTexture(width, height)) {
        host_.contentsLost();  // nothing was drawn: again next time
        return;
    }
    int outW, outH;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0)
        SDL_GetWindowSize(window_, &outW, &outH);
    placed_ = pictureRect(monitorSize(width, height), {outW, outH});
    const SDL_Rect target{placed_.x, placed_.y, placed_.width, placed_.height};
    SDL_UpdateTexture(texture_, nullptr, pixels, width * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace
}  // namespace pc::window

extern "C" __attribute__((visibility("default"))) pc::window::Window* pc_window_create(
    pc::window::Host* host) {
    static pc::window::SdlWindow window(*host);
    return &window;
}
