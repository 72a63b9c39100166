// The mouse as the editor sees it: the kit's pointer state, read on demand.
#pragma once

namespace editor {

struct Mouse {
    int mx = 0;
    int my = 0;
    int num_buttons = 0;
    int button = 0;
};

extern Mouse mouse;

// Ends the program with exit code 1 when there is no mouse.
void InitMouse();
void CloseMouse();
void SetLimits(int minXLimit, int minYLimit, int maxXLimit, int maxYLimit);
// Reads the pointer; 1 when any button is down.
int MouseEvent();
// Waits until no button is down.
void MouseButtonUp();
int MouseGetButton();
void MouseGetXY(int& x, int& y);

// Keeps the pointer hidden while it lives, so that drawing never lands on
// (or under) the cursor.
struct CursorHidden {
    CursorHidden();
    ~CursorHidden();
    CursorHidden(const CursorHidden&) = delete;
    CursorHidden& operator=(const CursorHidden&) = delete;
};

}  // namespace editor
