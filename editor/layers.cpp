/*
 * Turns a layer's name into the mapper call that paints its marks; the switch has no default, so a
 * layer without a case here paints nothing.
 */
#include "layers.h"

#include "defns.h"
#include "mapper.h"

namespace editor {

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
