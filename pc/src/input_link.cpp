// Calls from the display side into the input side of the layer.
#include "input_link.h"

#include "backend.h"
#include "display_state.h"

namespace pc::display {

void screenSizeChanged(int width, int height) { input::screenSize(width, height); }

namespace input {
void screenSize(int, int) {}
bool pushKeyNamed(const std::string&) { return false; }
void mouseFromWindow(int, int, int) {}
void closeRequested() {}
bool mouseCursorVisible() { return false; }
}  // namespace input

}  // namespace pc::display
