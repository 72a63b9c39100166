// The scenario's layers on the map, and the order in which the full
// redraw lays them down in each editing mode: the open panel's layer last,
// so that it lies on top.
#pragma once

#include <array>

namespace editor {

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

namespace layers {

using L = Layer;

// With no panel open; also beside the infantry and trigger panels.
inline constexpr Layers map = {L::smudgeMarks,      L::overlayMarks,   L::waypointMarks,
                               L::cellTriggerMarks, L::structureMarks, L::baseMarks,
                               L::unitMarks,        L::infantryMarks};
inline constexpr Layers waypointsOnTop = {L::smudgeMarks,    L::overlayMarks, L::cellTriggerMarks,
                                          L::structureMarks, L::baseMarks,    L::unitMarks,
                                          L::infantryMarks,  L::waypointMarks};
inline constexpr Layers cellTriggersOnTop = {
    L::smudgeMarks, L::overlayMarks, L::waypointMarks, L::structureMarks,
    L::baseMarks,   L::unitMarks,    L::infantryMarks, L::cellTriggerMarks};
inline constexpr Layers smudgesOnTop = {L::overlayMarks,   L::waypointMarks, L::cellTriggerMarks,
                                        L::structureMarks, L::baseMarks,     L::unitMarks,
                                        L::infantryMarks,  L::smudgeMarks};
inline constexpr Layers unitsOnTop = {L::smudgeMarks,      L::overlayMarks,   L::waypointMarks,
                                      L::cellTriggerMarks, L::structureMarks, L::baseMarks,
                                      L::infantryMarks,    L::unitMarks};
inline constexpr Layers overlaysOnTop = {L::smudgeMarks,    L::waypointMarks, L::cellTriggerMarks,
                                         L::structureMarks, L::baseMarks,     L::unitMarks,
                                         L::infantryMarks,  L::overlayMarks};
// Infantry before units here, unlike the map's order.
inline constexpr Layers structuresOnTop = {L::smudgeMarks,      L::overlayMarks,  L::waypointMarks,
                                           L::cellTriggerMarks, L::baseMarks,     L::infantryMarks,
                                           L::unitMarks,        L::structureMarks};
inline constexpr Layers baseOnTop = {L::smudgeMarks,      L::overlayMarks,   L::waypointMarks,
                                     L::cellTriggerMarks, L::structureMarks, L::unitMarks,
                                     L::infantryMarks,    L::baseMarks};

}  // namespace layers

// Draws one layer's marks over the map.
void DrawLayer(Layer layer);

}  // namespace editor
