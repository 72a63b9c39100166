// The mouse: position in screen pixels, buttons (bit 0 left, bit 1 right),
// limits, a count of left-button releases, and a cursor that the layer draws
// over the picture (never into video memory; snapshots leave it out).
#pragma once

#include <cstdint>

namespace pc::mouse {

enum Button : int { left = 1, right = 2 };

struct State {
    int x = 0;
    int y = 0;
    int buttons = 0;
};

// False when PC_MOUSE=off.
bool present();
int buttonCount();  // 2, or 0 with no mouse

// Reads the state. Under PC_INPUT this is a "mouse read" of the script.
State read();
void setPosition(int x, int y);
void setLimits(int minX, int minY, int maxX, int maxY);
// Number of left-button releases since the last call; the count restarts at 0.
int takeReleases();

void showCursor();
void hideCursor();
bool cursorVisible();

}  // namespace pc::mouse
