// What the display side needs from the input side of the layer (keyboard
// queue, mouse state, the way out), in one place.
#pragma once

#include <cstdint>
#include <string>

namespace pc::display::input {

void screenSize(int width, int height);
// Input from the window is taken only while no script drives the program
// (under a script the window just shows): the calls below then do nothing.
// A key by its script name ("A", "=", "Space"); false if it has no code.
bool pushKeyNamed(const std::string& name);
// A key by its unprefixed name ("F5", "a", "1", "Left") and the modifiers
// held (keyboard::Modifier bits).
bool pushKey(const std::string& name, int modifiers);
// Every key press of the window starts with this, before its pushKey or
// pushKeyNamed. Window systems may send the character of a press taken with
// Ctrl or Alt (Alt-1) as text as well: pushKeyNamed drops that text until
// the next press begins.
void keyPressBegins();
void mouseFromWindow(int x, int y, int buttons);
void closeRequested();
// The mouse cursor to draw: false when hidden; else the pointer as the
// driver has it (after its limits, and the script's when one runs).
bool mouseCursor(int& x, int& y);

}  // namespace pc::display::input
