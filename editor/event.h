// Input events of the editor: one polling call that waits for a mouse
// button or a key and describes it.
#pragma once

namespace editor {

struct EventMsg {
    int type = 0;  // 1 mouse, 2 key
    int mx = -1;
    int my = -1;
    int button = 0;        // 1 left, 2 right, as the mouse reports it
    unsigned int key = 0;  // scan code * 256 + character
};

constexpr int mouseEventType = 1;
constexpr int keyEventType = 2;

// The waiting key's code, or 0 without waiting.
unsigned int KeyEvent();
// Waits until a mouse button is down or a key has been pressed. A held
// button gives a new mouse event on every call; keys wait until it is up.
void GetEvent(EventMsg& e);

}  // namespace editor
