// The map on screen: one flat colour per cell from its terrain byte and the
// theatre, 7 by 7 pixels a cell at the top left, a grid, the frame of the
// playable area, and the marks drawn over it.
#pragma once

namespace editor {

constexpr int cellPixels = 7;
constexpr int mapPixels = 64 * cellPixels;  // 448

// Palette index of a terrain byte in a theatre (1, 2, 3); 0 for any other
// theatre.
unsigned char TerrainColour(int theatreCode, unsigned char terrainByte);
// Colours every cell from the low byte of its map entry; with a theatre
// other than 1, 2 or 3 colours stays as it is. Both tables are [column][row].
void ColourMap(int terrain, const int (*map)[64], unsigned char (*colours)[64]);
// Paints the cells, the frame of the playable area and the grid; returns
// with the cursor hidden.
void DrawMap2(const unsigned char (*colours)[64], int mapX, int mapY, int width, int height);
// A white dot in the middle of each placed waypoint's cell.
void DrawWaypoints(const int* waypoints, int num_waypoints);
// Tints the whole map by exclusive or except the 13 by 8 cells of the
// starting view whose top-left cell is given; a second call undoes it.
void HighlightStart(int cell);

// Colour of an overlay code on the map and the overview.
int OverlayColour(int code);

// The scenario's layers over the map, from the tables.
void DrawSmudges();
void DrawOverlays();
void DrawCellTriggers();
void DrawBuildings();
void DrawBase();
void DrawVehicles();
void DrawInf();

}  // namespace editor
