// The panels of points and painted layers: waypoints (mode 1), and the
// layers that hold one value per cell and are painted with the right
// button: cell triggers (3), smudges (4), overlays (6). The base list
// (mode 8) is painted the same way.
#pragma once

#include <string_view>

#include "event.h"

namespace editor {

// ---- waypoints ----
// Makes the list word of every listed waypoint (start-up).
void InitWords();
void ShowWaypoints();
void WhichWaypoint();
// The lowest listed waypoint on the cell, or -1.
int ScanWays(int cell);
void EnterWaypoints();
void HandleWaypoints(const EventMsg& e);

// ---- painted layers ----
// A layer with one value per cell that right clicks paint.
struct PaintedLayer {
    const char* labels[3];  // the cell's value, a second line (or null), the active value
    int wordX;              // where the panel's two words stand
    unsigned int activeKey, cellKey;
    int* active;                                   // the value right clicks paint
    unsigned char& (*value)(int column, int row);  // the cell's entry
    std::string_view (*name)(int value);           // how a value shows
    int (*choose)();                               // the chooser of a value
    void (*drawMarks)();                           // the layer's marks on the map
    bool marksOnPick;                         // a value chosen for the cell shows its mark at once
    void (*secondLine)(int column, int row);  // what the second line shows, or null
};

// Opens the panel (a tile of 300 by 140 with its close box) and fills it.
void ShowPaintedLayer(const PaintedLayer& layer);
// Fills the panel for the highlighted cell.
void PaintedLayerInfo(const PaintedLayer& layer);
// The keys, words and clicks of a painted layer's mode; false when the
// event is none of them.
bool HandlePaintedLayer(const PaintedLayer& layer, const EventMsg& e);

void ShowCellTrigger();
void CellTriggerInfo();
void ShowSmudges();
void SmudgesInfo();
void ShowOverlays();
void OverlayInfo();
void EnterCellTriggers();
void EnterSmudges();
void EnterOverlays();
void HandleCellTriggers(const EventMsg& e);
void HandleSmudges(const EventMsg& e);
void HandleOverlays(const EventMsg& e);

}  // namespace editor
