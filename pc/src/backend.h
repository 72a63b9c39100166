// Internal seam between the two halves of the layer: the input side
// (script, keyboard queue, mouse state, clock) and the display side (video
// memory, window, snapshots). Nothing outside pc/src includes this.
#pragma once

#include <string>
#include <string_view>

namespace pc::backend {

// ---- provided by the display side ----
// Prepares the window (unless headless), which opens with the first mode
// set; programName is the first part of its title.
void initDisplay(bool headless, int scale, std::string_view programName);
void shutdownDisplay();
// Window: drains pending window events into the keyboard queue and the
// mouse state (setMouseFromWindow, requestClose). Headless: nothing.
void pumpEvents();
// Sleeps up to ms milliseconds; with a window, a window event ends the
// sleep early and is handled as pumpEvents does.
void waitEvents(int ms);
// Window: shows the current screen with the mouse cursor on top (only
// when that differs from what it shows).
void present();
// Writes PATH.png (and PATH.txt, PATH.attr in text mode) of the screen as
// the user sees it, without the mouse cursor. False on failure.
bool writeSnapshot(const std::string& pathWithoutExtension);

// ---- provided by the input side ----
void setMouseFromWindow(int x, int y, int buttons);
// The user closed the window: runs the program's close handler.
void requestClose();
// The window did not open after all: ends the program when a window was
// asked for, else goes on headless.
void windowFailed(const std::string& error);
// Size of the screen now shown, for mouse limits (set by the display side
// on every mode change).
void setScreenSize(int width, int height);

}  // namespace pc::backend
