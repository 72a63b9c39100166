// What the display side needs from the input side of the layer (keyboard
// queue, mouse state, the way out), in one place.
#pragma once

#include <cstdint>
#include <string>

namespace pc::display::input {

void screenSize(int width, int height);
// A key by its script name ("Ctrl-W", "F5", "a"); false if it has no code.
bool pushKeyNamed(const std::string& name);
void mouseFromWindow(int x, int y, int buttons);
void closeRequested();
bool mouseCursorVisible();

}  // namespace pc::display::input
