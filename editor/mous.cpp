/*
 * Keeps the last pointer reading in one shared mouse record. MouseEvent refreshes it from the kit;
 * MouseGetButton and MouseGetXY only return what that reading left, so poll first.
 */
#include "mous.h"

#include <pc/kit.h>
#include <pc/machine.h>

namespace editor {

Mouse mouse;

void InitMouse() {
    mouse.num_buttons = pc::kit::detectMouse();
    if (mouse.num_buttons == 0) {
        pc::console::printError("talvenor: no mouse found; the editor needs one\n");
        pc::exitProgram(1);
    }
    pc::kit::mouseStart();
    pc::kit::mouseStandardCursor();
}

void CloseMouse() { pc::kit::mouseStop(); }

void SetLimits(int minXLimit, int minYLimit, int maxXLimit, int maxYLimit) {
    pc::kit::mouseRange(minXLimit, minYLimit, maxXLimit, maxYLimit);
}

int MouseEvent() {
    pc::kit::mouseStatus(mouse.mx, mouse.my, mouse.button);
    return mouse.button != 0 ? 1 : 0;
}

// Polls in a busy loop; afterwards the record holds no button and the pointer's place at release.
void MouseButtonUp() {
    while (MouseEvent()) {
    }
}

int MouseGetButton() { return mouse.button; }

void MouseGetXY(int& x, int& y) {
    x = mouse.mx;
    y = mouse.my;
}

CursorHidden::CursorHidden() { pc::kit::mouseHide(); }

CursorHidden::~CursorHidden() { pc::kit::mouseShow(); }

}  // namespace editor
