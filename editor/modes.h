// The editing modes: one table says, for each value of editmode, how the
// mode is entered from mode 0, what it does on entry, how it handles an
// event, the order of the full redraw while it is on (its own layer last)
// and how its panel is cleared when it closes. A new panel is one entry.
#pragma once

#include <array>

#include "event.h"
#include "windw.h"

namespace editor {

// The scenario's layers on the map.
enum class Layer {
    smudgeMarks,
    overlayMarks,
    waypointMarks,
    cellTriggerMarks,
    structureMarks,
    baseMarks,
    unitMarks,
    infantryMarks
};
constexpr int numLayers = 8;
using Layers = std::array<Layer, numLayers>;

struct Mode {
    unsigned int key;  // enters the mode from mode 0; 0 for none
    HotWord* word;     // the command word that does the same
    void (*enter)();   // null: the mode is not there to enter
    void (*handle)(const EventMsg& e);
    Layers layers;
    void (*erase)();   // clears the panel; null for mode 0
    void (*refill)();  // shows the panel's data again (after an undo); null for mode 0
};

constexpr int numModes = 10;

// The entry of editmode's value; an unknown value reads as mode 0.
const Mode& ModeOf(int mode);
// Draws one layer's marks over the map.
void DrawLayer(Layer layer);

}  // namespace editor
