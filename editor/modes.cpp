#include "modes.h"

#include "defns.h"
#include "mapper.h"
#include "shell.h"
#include "shell_objects.h"
#include "shell_points.h"
#include "shell_triggers.h"

namespace editor {

namespace {

using L = Layer;

// The order of the full redraw with no panel open.
constexpr Layers mapOrder = {L::smudgeMarks,      L::overlayMarks,   L::waypointMarks,
                             L::cellTriggerMarks, L::structureMarks, L::baseMarks,
                             L::unitMarks,        L::infantryMarks};

const Mode modes[numModes] = {
    {0, nullptr, nullptr, HandleMapMode, mapOrder, nullptr, nullptr},
    {keys::w,
     &WWaypoints,
     EnterWaypoints,
     HandleWaypoints,
     {L::smudgeMarks, L::overlayMarks, L::cellTriggerMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::waypointMarks},
     EraseWaypointWindow,
     ShowWaypoints},
    {keys::i, &IInfantry, EnterInfantry, HandleInfantry, mapOrder, EraseInfantryWindow,
     DrawInfData},
    {keys::c,
     &CellTrigg,
     EnterCellTriggers,
     HandleCellTriggers,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::cellTriggerMarks},
     EraseInfantryWindow,
     CellTriggerInfo},
    {keys::m,
     &Smudge,
     EnterSmudges,
     HandleSmudges,
     {L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::smudgeMarks},
     EraseInfantryWindow,
     SmudgesInfo},
    {keys::u,
     &Vehicles,
     EnterVehicles,
     HandleVehicles,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks,
      L::baseMarks, L::infantryMarks, L::unitMarks},
     EraseInfantryWindow,
     VehicleInfo},
    {keys::o,
     &Overlays,
     EnterOverlays,
     HandleOverlays,
     {L::smudgeMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks, L::baseMarks,
      L::unitMarks, L::infantryMarks, L::overlayMarks},
     EraseInfantryWindow,
     OverlayInfo},
    {keys::b,
     &Buildings,
     EnterBuildings,
     HandleBuildings,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::baseMarks,
      L::infantryMarks, L::unitMarks, L::structureMarks},
     EraseInfantryWindow,
     BuildingInfo},
    {keys::e,
     &BBase,
     EnterBase,
     HandleBase,
     {L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::cellTriggerMarks, L::structureMarks,
      L::unitMarks, L::infantryMarks, L::baseMarks},
     EraseInfantryWindow,
     BaseInfo},
    // The trigger panel covers no map layer of its own.
    {keys::t, &Trigger, EnterTriggers, HandleTriggers, mapOrder, EraseInfantryWindow, TriggerInfo},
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
