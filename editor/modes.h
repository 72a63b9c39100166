// The editor above its panels. One table says, for each value of editmode,
// how the mode is entered from mode 0, what it does on entry, how it handles
// an event, the order of the full redraw while it is on (its own layer
// last), how its panel is cleared when it closes and how it is refilled
// after an undo; a new panel is one entry. The dispatcher looks the mode up
// and answers first what every panel shares: undo and redo, Esc and the
// close box, REDRAW MAP and the defence circles. Here too are the event
// loop, the first screen and the end, which set up and free what the
// panels use.
#pragma once

#include "event.h"
#include "layers.h"
#include "windw.h"

namespace editor {

struct Mode {
    unsigned int key;  // enters the mode from mode 0; 0 for none
    HotWord* word;     // the command word that does the same
    void (*enter)();   // null: the mode is not there to enter
    void (*handle)(const EventMsg& e);
    Layers layers;
    void (*erase)();   // clears the panel; null for mode 0
    void (*refill)();  // shows the panel's data again (after an undo); null for mode 0
    bool mapLive;      // REDRAW MAP, r and d work beside the panel
};

constexpr int numModes = 10;

// The entry of editmode's value; an unknown value reads as mode 0.
const Mode& ModeOf(int mode);

// editmode becomes mode and the mode's entry action runs (a mode that has
// none is not entered).
void EnterMode(int mode);
// Back to mode 0 from a panel.
void ClosePanel();
// Hands the event to the current mode.
void DispatchEvent(EventMsg eventMsg);

// The scenario's layers over the map's first picture, with the waypoint
// words and the choosers' second table made.
void DrawScenario();
// Graphics, the map's first picture and the scenario's layers over it.
void ShowFirstScreen();
// Runs the event loop until QUIT.
void RunEditor();
// Leaves graphics and frees everything.
void EndEditor();

}  // namespace editor
