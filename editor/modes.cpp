#include "modes.h"

#include "defns.h"
#include "mapper.h"
#include "shell.h"

namespace editor {

namespace {

using L = Layer;

// The order of the full redraw with no panel open.
constexpr Layers mapOrder = {L::smudgeMarks,      L::overlayMarks,   L::waypointMarks,
                             L::cellTriggerMarks, L::structureMarks, L::baseMarks,
                             L::unitMarks,        L::infantryMarks};

const Mode modes[numModes] = {
    {0, nullptr, nullptr, HandleMapMode, mapOrder, nullptr},
    {keys::w,
     &WWaypoints,
     nullptr,
     nullptr,
     {L::smudgeMarks, L::overlayMarks, L::cellTriggerMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::waypointMarks},
     EraseWaypointWindow},
    {keys::i, &IInfantry, nullptr, nullptr, mapOrder, EraseInfantryWindow},
    {keys::c,
     &CellTrigg,
     nullptr,
     nullptr,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::cellTriggerMarks},
     EraseInfantryWindow},
    {keys::m,
     &Smudge,
     nullptr,
     nullptr,
     {L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::smudgeMarks},
     EraseInfantryWindow},
    {keys::u,
     &Vehicles,
     nullptr,
     nullptr,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks,
      L::baseMarks, L::infantryMarks, L::unitMarks},
     EraseInfantryWindow},
    {keys::o,
     &Overlays,
     nullptr,
     nullptr,
     {L::smudgeMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::overlayMarks},
     EraseInfantryWindow},
    {keys::b,
     &Buildings,
     nullptr,
     nullptr,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::baseMarks,
      L::infantryMarks, L::unitMarks, L::structureMarks},
     EraseInfantryWindow},
    {keys::e,
     &BBase,
     nullptr,
     nullptr,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks,
      L::unitMarks, L::infantryMarks, L::baseMarks},
     EraseInfantryWindow},
    // The trigger panel covers no map layer of its own.
    {keys::t, &Trigger, nullptr, nullptr, mapOrder, EraseInfantryWindow},
};

}  // namespace

const Mode& ModeOf(int mode) { return modes[mode >= 0 && mode < numModes ? mode : 0]; }

void DrawLayer(Layer layer) {
    switch (layer) {
    case Layer::smudgeMarks: DrawSmudges(); break;
    case Layer::overlayMarks: DrawOverlays(); break;
    case Layer::waypointMarks: DrawWaypoints(waypoints, num_waypoints); break;
    case Layer::cellTriggerMarks: DrawCellTriggers(); break;
    case Layer::structureMarks: DrawBuildings(); break;
    case Layer::baseMarks: DrawBase(); break;
    case Layer::unitMarks: DrawVehicles(); break;
    case Layer::infantryMarks: DrawInf(); break;
    }
}

}  // namespace editor
