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
// The pointer and held buttons as the driver has them now, without a read
// (nothing of the script is taken): for drawing the cursor.
State peek();
void setPosition(int x, int y);
void setLimits(int minX, int minY, int maxX, int maxY);
// Number of left-button releases since the last call; the count restarts at 0.
// Under PC_INPUT a click's up comes with the next read(), and the first call
// after a read only takes the count; a program that waits for a release by
// calling this again and again without reading gets a click's release at the
// second call and otherwise goes on through the script (and ends with it)
// instead of hanging.
int takeReleases();
// The same for either button, with the pointer position at the last counted
// release (the current position when there was none). Each button has its own
// count.
int takeReleases(Button button, int& x, int& y);

void showCursor();
void hideCursor();
bool cursorVisible();

}  // namespace pc::mouse
