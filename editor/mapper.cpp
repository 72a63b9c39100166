/*
 * Turns the scenario's tables into the picture of the map. ColourMap looks up a palette index for
 * each cell, DrawMap2 paints those cells with the frame and the grid, and the layer functions then
 * read the shared tables and put their marks on top. DrawMap2 paints over the whole map, so marks
 * drawn before it are lost. Cells are 7 pixels apart, and both the marks and the grid work out
 * their places from that spacing.
 */
#include "mapper.h"

#include "defns.h"
#include "mous.h"

#include <pc/kit.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace editor {

namespace kit = pc::kit;

namespace {

// Both ends are included, so {157, 8, 8} covers the single byte 8. A colour may own several spans.
struct Span {
    int colour;
    int first;
    int last;
};

// Terrain byte ranges per theatre; every byte 0..255 falls in exactly one.
constexpr Span temperateSpans[] = {
    {14, 13, 50},    {74, 161, 162},  {74, 165, 168},  {79, 93, 135}, {144, 53, 66},
    {144, 71, 72},   {144, 78, 78},   {144, 81, 81},   {144, 85, 87}, {144, 149, 160},
    {144, 169, 185}, {144, 188, 254}, {157, 8, 8},     {157, 75, 75}, {157, 136, 148},
    {157, 163, 164}, {158, 1, 2},     {158, 5, 6},     {158, 76, 77}, {224, 82, 84},
    {242, 0, 0},     {242, 3, 4},     {242, 7, 7},     {242, 9, 12},  {242, 51, 52},
    {242, 88, 92},   {242, 186, 187}, {242, 255, 255}, {243, 67, 70}, {243, 73, 74},
    {243, 79, 80},
};

// Not a copy of the temperate list: byte 81, for instance, gives 102 here and 144 there.
constexpr Span winterSpans[] = {
    {14, 13, 50},    {74, 161, 162},  {74, 165, 168},  {79, 93, 135}, {102, 81, 81},
    {102, 181, 185}, {144, 53, 72},   {144, 78, 78},   {144, 85, 87}, {144, 149, 160},
    {144, 169, 180}, {144, 188, 254}, {157, 8, 8},     {157, 75, 75}, {157, 136, 148},
    {157, 163, 164}, {158, 1, 2},     {158, 5, 6},     {158, 76, 77}, {224, 82, 84},
    {242, 0, 0},     {242, 3, 4},     {242, 7, 7},     {242, 9, 12},  {242, 51, 52},
    {242, 88, 92},   {242, 186, 187}, {242, 255, 255}, {243, 73, 74}, {243, 79, 80},
};

constexpr Span desertSpans[] = {
    {14, 13, 50},    {74, 161, 162},  {74, 169, 172},  {79, 93, 135},   {144, 2, 12},
    {144, 51, 52},   {144, 61, 61},   {144, 66, 66},   {144, 74, 75},   {144, 79, 81},
    {144, 84, 92},   {144, 136, 148}, {144, 165, 168}, {144, 181, 187}, {144, 216, 254},
    {157, 149, 160}, {157, 163, 164}, {157, 173, 173}, {157, 180, 180}, {158, 1, 1},
    {158, 76, 77},   {224, 57, 60},   {224, 62, 65},   {224, 82, 83},   {242, 0, 0},
    {242, 53, 56},   {242, 78, 78},   {242, 174, 179}, {242, 188, 215}, {242, 255, 255},
    {243, 67, 70},   {243, 73, 73},   {245, 71, 72},
};

using ColourTable = std::array<unsigned char, 256>;

template <size_t N>
constexpr ColourTable BuildTable(const Span (&spans)[N]) {
    ColourTable table{};
    std::array<int, 256> hits{};
    // b is an int so that a span ending at 255 can finish; an unsigned char would wrap to 0 and
    // loop for ever.
    for (const Span& s : spans)
        for (int b = s.first; b <= s.last; ++b) {
            table[b] = static_cast<unsigned char>(s.colour);
            ++hits[b];
        }
    // The tables are constexpr, so reaching this throw stops the build. Widening a span therefore
    // means narrowing its neighbour: a gap leaves a count of 0, an overlap a count of 2.
    for (int h : hits)
        if (h != 1) throw "terrain byte not covered exactly once";
    return table;
}

constexpr ColourTable temperateColours = BuildTable(temperateSpans);
constexpr ColourTable winterColours = BuildTable(winterSpans);
constexpr ColourTable desertColours = BuildTable(desertSpans);

// A cell number is row * 64 + column: 130 gives row 2 and column 2, so the origin is 14, 14.
void CellOrigin(int cell, int& x, int& y) {
    const int row = std::abs(cell / 64);
    const int column = std::abs(cell - 64 * (cell / 64));
    x = column * cellPixels;
    y = row * cellPixels;
}

// The two diagonals of a cell, as the cell-trigger and base marks draw them.
void DrawCross(int colour, int column, int row) {
    const int x = column * cellPixels, y = row * cellPixels;
    kit::drawLine(kit::set, colour, x + 1, y + 1, x + 6, y + 6);
    kit::drawLine(kit::set, colour, x + 1, y + 8, x + 6, y - 1);
}

// Keeps inside the grid lines at x and x + 7, so the mark leaves them whole.
void DrawDot(int colour, int column, int row) {
    const int x = column * cellPixels, y = row * cellPixels;
    kit::fillBox(kit::set, colour, x + 2, y + 2, x + 5, y + 5);
}

}  // namespace

// An unsigned char can't run past the 256 entries, so only the theatre needs checking.
unsigned char TerrainColour(int theatreCode, unsigned char terrainByte) {
    switch (theatreCode) {
    case 1: return temperateColours[terrainByte];
    case 2: return winterColours[terrainByte];
    case 3: return desertColours[terrainByte];
    default: return 0;
    }
}

// Only the low byte counts: an entry of 0x0310 is read as 16, which is colour 14 in the temperate
// theatre.
void ColourMap(int terrain, const int (*mapTable)[64], unsigned char (*colourTable)[64]) {
    if (terrain < 1 || terrain > 3) return;
    for (int column = 0; column < 64; ++column)
        for (int row = 0; row < 64; ++row)
            colourTable[column][row] =
                TerrainColour(terrain, static_cast<unsigned char>(mapTable[column][row] & 0xFF));
}

namespace {

// The cells as a box of each, one pixel wider and taller than its cell and
// drawn over the boxes before it, would leave them, drawn a line of pixels
// at a time: a pixel on the border of two cells shows the later one.
void FillCells(const unsigned char (*colourTable)[64]) {
    // 449 pixels: 64 cells of 7, and one more for the last box's far edge.
    constexpr int side = mapPixels + 1;
    alignas(kit::RasterBlock) std::array<uint8_t, kit::blockBytes(side - 1, 0)> line{};
    // The block's header holds width and height, each less one: 448 and 0 describe a single line
    // of 449 pixels.
    const uint16_t size[2] = {side - 1, 0};
    std::memcpy(line.data(), size, sizeof size);
    uint8_t* pixels = line.data() + sizeof size;
    const auto* block = reinterpret_cast<const kit::RasterBlock*>(line.data());
    for (int row = 0; row < 64; ++row) {
        for (int column = 0, x = 0; column < 64; ++column)
            for (int k = 0; k < cellPixels; ++k) pixels[x++] = colourTable[column][row];
        pixels[side - 1] = colourTable[63][row];  // the last box reaches one pixel further
        const int bottom = row == 63 ? mapPixels : (row + 1) * cellPixels - 1;
        for (int y = row * cellPixels; y <= bottom; ++y) kit::putBlock(kit::set, 0, y, block);
    }
}

}  // namespace

void DrawMap2(const unsigned char (*colourTable)[64], int x0, int y0, int w, int h) {
    kit::mouseHide();
    FillCells(colourTable);
    // The frame stands 2 pixels outside the playable cells: x0 = 1 and w = 62 put its sides at 5
    // and 443. It has to follow FillCells, which would cover it.
    kit::drawBox(kit::set, 15, cellPixels * x0 - 2, cellPixels * y0 - 2,
                 cellPixels * x0 + cellPixels * w + 2, cellPixels * y0 + cellPixels * h + 2);
    // 65 lines close 64 cells; the last, at 448, falls on the extra pixel that FillCells paints.
    for (int i = 0; i <= 64; ++i)
        kit::drawLine(kit::set, 0, 0, cellPixels * i, mapPixels, cellPixels * i);
    for (int i = 0; i <= 64; ++i)
        kit::drawLine(kit::set, 0, cellPixels * i, 0, cellPixels * i, mapPixels);
    kit::mouseHide();
}

void DrawWaypoints(const int* points, int count) {
    {
        CursorHidden hidden;
        for (int i = 0; i < count && i < MAXWAYPOINTS; ++i) {
            // -1 marks a waypoint without a cell; CellOrigin would turn it into column 1 of row 0.
            if (points[i] == -1) continue;
            int x = 0, y = 0;
            CellOrigin(points[i], x, y);
            kit::fillBox(kit::set, 15, x + 2, y + 2, x + 5, y + 5);
        }
    }
}

void HighlightStart(int cell) {
    CursorHidden hidden;
    int x = 0, y = 0;
    CellOrigin(cell, x, y);
    // The view's cells are flipped twice with the same value, here and by the next call, and so
    // get their own colours back.
    kit::fillBox(kit::xorMode, 2, 0, 0, mapPixels, mapPixels);
    kit::fillBox(kit::xorMode, 2, x, y, x + 13 * cellPixels, y + 8 * cellPixels);
}

// Codes 1 to 28 have a colour, some sharing one (7 to 18 all give 33); anything else gives 0.
int OverlayColour(int code) {
    if (code == 1) return 153;
    if (code == 2) return 97;
    if (code == 3 || code == 5) return 156;
    if (code == 4) return 100;
    if (code == 6) return 214;
    if (code >= 7 && code <= 18) return 33;
    if (code >= 19 && code <= 25) return 240;
    if (code == 26) return 199;
    if (code == 27) return 2;
    if (code == 28) return 139;
    return 0;
}

void DrawSmudges() {
    CursorHidden hidden;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            if (LayerSet(smudge[column][row]))
                kit::fillCircle(kit::set, 3, column * cellPixels + 4, row * cellPixels + 4, 2);
}

void DrawOverlays() {
    CursorHidden hidden;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            // This table is flat and indexed through CellOf, unlike smudge and celltriggers, which
            // are [column][row].
            const unsigned char v = overlays[CellOf(row, column)];
            if (!LayerSet(v)) continue;
            const int x = column * cellPixels, y = row * cellPixels;
            kit::fillBox(kit::set, OverlayColour(v), x + 1, y + 1, x + 6, y + 6);
        }
}

// DrawBase draws the same cross in another colour, so in a cell with both marks the layer drawn
// later is the one seen.
void DrawCellTriggers() {
    CursorHidden hidden;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            if (LayerSet(celltriggers[column][row])) DrawCross(132, column, row);
}

// Vehicles and infantry use the same dot, so the order of the layers decides which one shows in a
// shared cell.
void DrawBuildings() {
    CursorHidden hidden;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            if (structures[CellOf(row, column)] != NOCODE) DrawDot(140, column, row);
}

void DrawBase() {
    CursorHidden hidden;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            if (LayerSet(Base[CellOf(row, column)])) DrawCross(15, column, row);
}

void DrawVehicles() {
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            if (vehicles[column][row] != NOCODE) DrawDot(142, column, row);
}

void DrawInf() {
    CursorHidden hidden;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) {
            // Relies on InfIndex keeping a cell's subpositions next to each other, from 0 up.
            const unsigned char* places = &infantry[InfIndex(row, column, 0)];
            for (int sub = 0; sub < SUBPOSITIONS; ++sub) {
                const unsigned char idx = places[sub];
                // The range test must come first, as it keeps an empty or bad index from reading
                // outside infdata. A record whose cell is -1 isn't drawn.
                if (idx < MAXOBJECTS && infdata[idx].cell != -1) {
                    DrawDot(129, column, row);
                    // One dot stands for the cell, however many of its places are taken.
                    break;
                }
            }
        }
}

}  // namespace editor
