// The panels of the objects on the map: infantry (mode 2), units (5) and
// structures (7), each record shown with its words and facing dial, walked,
// edited field by field, moved, added and removed; and the base list
// (mode 8), painted like a layer.
#pragma once

#include "event.h"

namespace editor {

void ShowInfantry();
void ShowVehicles();
void ShowBuilding();
void ShowBase();
void DrawInfData();
void VehicleInfo();
void BuildingInfo();
void BaseInfo();
// The facing pointer of the current infantry unit (1), unit (2) or
// structure (3).
void DrawFacing(int which);
// The lowest infantry record on the cell, or -1.
int ScanInf(int cell);

void EnterInfantry();
void EnterVehicles();
void EnterBuildings();
void EnterBase();
void HandleInfantry(const EventMsg& e);
void HandleVehicles(const EventMsg& e);
void HandleBuildings(const EventMsg& e);
void HandleBase(const EventMsg& e);

}  // namespace editor
