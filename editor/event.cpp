#include "event.h"

#include "mous.h"

#include <pc/keyboard.h>
#include <pc/timer.h>

namespace editor {

unsigned int KeyEvent() {
    if (!pc::keyboard::keyWaiting()) return 0;
    return pc::keyboard::readKey();
}

void GetEvent(EventMsg& e) {
    for (;;) {
        if (MouseEvent()) break;
        e.key = KeyEvent();
        if (e.key != 0) break;
        // Idle until the next retrace between polls, so that waiting does not
        // burn a core; the screen is shown meanwhile.
        pc::timer::waitRetrace();
    }
    e.button = MouseGetButton();
    if (e.button != 0) {
        e.type = mouseEventType;
        MouseGetXY(e.mx, e.my);
    } else {
        e.type = keyEventType;
        e.mx = e.my = -1;
    }
}

}  // namespace editor
