// The map viewer's drawing, for its benchmark.
#pragma once

#include <cstdint>
#include <span>

#include "graphics.h"
#include "tilecache.h"

// A 24x24 block at (column, row) of cells of the zoom's size: doubled for
// -2 (unchanged in low resolution), every second or fourth pixel for 2, 4.
void DrawMapTile(int column, int row, int zoom, const PixelBlock& block);
// The cells of the 8,192-byte map that the screen shows from (left, top).
void DrawMapCells(std::span<const uint8_t> map, TileCache& cache, int left, int top, int zoom);
