// The SDL window (compiled when PC_WITH_SDL is defined). No SDL types here:
// only the files of this folder include SDL.
#pragma once

#include <string>

namespace pc::display::window {

// Opens the window; false, with the reason, when there is no display or SDL
// fails.
bool open(int scale, std::string& error);
void close();
void setTitle(const std::string& title);
// Drains window events into the keyboard queue and the mouse state.
void pump();
// Sleeps until a window event comes or ms milliseconds pass, then drains.
void wait(int ms);
// Shows the screen now in video memory, with the mouse cursor on top,
// unless that is what the window already shows.
void show();

}  // namespace pc::display::window
