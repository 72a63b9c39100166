// Calls from the display side into the input side of the layer.
#include "input_link.h"

#include "backend.h"
#include "display_state.h"
#include "input.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"

namespace pc::display {

void screenSizeChanged(int width, int height) { input::screenSize(width, height); }

namespace input {

void screenSize(int width, int height) { backend::setScreenSize(width, height); }

namespace {
// The press under way went in as a Ctrl or Alt key: its text is not typed.
bool pressTaken = false;
}  // namespace

void keyPressBegins() { pressTaken = false; }

bool pushKeyNamed(const std::string& name) {
    if (pc::input::scripted() || pressTaken) return false;
    const auto code = keyboard::codeForName(name);
    if (!code) return false;
    keyboard::push(*code);
    return true;
}

bool pushKey(const std::string& name, int modifiers) {
    if (pc::input::scripted()) return false;
    if (modifiers & (keyboard::ctrl | keyboard::alt)) pressTaken = true;
    const auto code = keyboard::codeForKey(name, modifiers);
    if (!code) return false;
    keyboard::push(*code);
    return true;
}

void mouseFromWindow(int x, int y, int buttons) { backend::setMouseFromWindow(x, y, buttons); }

void closeRequested() { backend::requestClose(); }

bool mouseCursor(int& x, int& y) {
    const mouse::State state = mouse::peek();
    x = state.x;
    y = state.y;
    return mouse::cursorVisible() && mouse::present();
}

}  // namespace input

}  // namespace pc::display
