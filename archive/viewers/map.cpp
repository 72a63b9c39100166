/*
 * Shows a map of 64 by 64 cells as the tiles of a theater, at four zooms and with scrolling.
 * ViewMap makes sure that the template table is loaded, reads the map, picks a theater for it,
 * opens graphics and then the theater, whose tile cache feeds the drawing. After each key the loop
 * redraws everything; a change of theater goes through openTheater again. The scroll position
 * lasts for one viewing, while the zoom stays in the shared settings.
 */
#include <algorithm>
#include <optional>

#include "datafile.h"
#include "entry_pictures.h"
#include "errors.h"
#include "graphics.h"
#include "mix.h"
#include "pc/dos.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"
#include "tilecache.h"
#include "viewers/common.h"
#include "viewers/images.h"
#include "viewers/map.h"

namespace {

// 64 rows of 64 cells with two bytes per cell.
constexpr size_t mapBytes = 8192;
// Remembers a failed load, so that the box appears once and later calls go straight to the hex
// viewer.
bool templateTableFailed = false;

int cellSize(int zoom) { return zoom == -2 ? 48 : zoom == 1 ? 24 : zoom == 2 ? 12 : 6; }

// In high resolution 11 cells of 48, 22 of 24 or 44 of 12 pixels take 528 columns, clear of the
// panel at 540. In low resolution the cells take 192, clear of the panel at 200.
int cellsOnScreen(int zoom) {
    if (HighResolution()) return zoom == -2 ? 11 : zoom == 1 ? 22 : zoom == 2 ? 44 : 64;
    return zoom == -2 || zoom == 1 ? 8 : zoom == 2 ? 16 : 32;
}
int rowsOnScreen(int zoom) {
    if (HighResolution()) return zoom == -2 ? 10 : zoom == 1 ? 20 : zoom == 2 ? 40 : 64;
    return cellsOnScreen(zoom);
}

int nextZoom(int zoom) { return zoom == -2 ? 1 : zoom == 1 ? 2 : zoom == 2 ? 4 : -2; }

}  // namespace

void DrawMapTile(int column, int row, int zoom, const PixelBlock& block) {
    // Done before the size is taken, to match cellsOnScreen, which counts 8 low resolution cells
    // for both -2 and 1.
    if (zoom == -2 && !HighResolution()) zoom = 1;
    const int size = cellSize(zoom);
    if (zoom == 1) return PutBlock(column * size, row * size, block);
    if (zoom == -2) return PutBlock(column * size, row * size, ZoomBlock(block, true));
    // The last pixel taken is 11 * 2 = 22 or 5 * 4 = 20, inside the 24 of the block; the line
    // buffer holds the wider case of 12.
    const int step = zoom == 2 ? 2 : 4;
    uint8_t line[12];
    for (int y = 0; y < size; ++y) {
        const uint8_t* from = block.row(y * step);
        for (int x = 0; x < size; ++x) line[x] = from[x * step];
        PutRow(column * size, row * size + y, line, size);
    }
}

void DrawMapCells(std::span<const uint8_t> map, TileCache& cache, int left, int top, int zoom) {
    for (int j = 0; j < rowsOnScreen(zoom) && top + j < 64; ++j)
        for (int k = 0; k < cellsOnScreen(zoom) && left + k < 64; ++k) {
            const int x = left + k, y = top + j;
            // Cells run row by row: x = 3, y = 2 gives (2 * 64 + 3) * 2 = 262, so bytes 262 and
            // 263 choose the tile. The map must hold the full 8,192 bytes.
            const size_t cell = size_t(y * 64 + x) * 2;
            DrawMapTile(k, j, zoom, cache.TileFor(map[cell], map[cell + 1], x, y));
        }
}

namespace {

struct MapView {
    const ViewRequest& request;
    std::vector<uint8_t> map;
    int theater = 0;
    bool badTiles = false;
    OpenedTheater files;
    int left = 0, top = 0;
    std::string notice;
};

// Opens the theater's archive, reads its palette and starts the cache;
// false after the messages (in text mode) that say why.
bool openTheater(MapView& v) {
    // The count depends on the theater, so it is taken anew for each one opened.
    v.badTiles = badCells(v.map, v.theater) > 0;
    if (const std::vector<Refusal> failure = OpenTheater(v.theater, v.files); !failure.empty()) {
        for (const Refusal& why : failure) viewerMessage(why.first, why.second);
        return false;
    }
    // The interface colours are picked from the theater's palette, so they must follow every
    // change of it.
    LoadDacPalette(v.files.palette);
    PickInterfaceColours(v.files.palette);
    return true;
}

void drawPanel(const MapView& v) {
    const InterfaceColours& c = interfaceColours();
    const int x = HighResolution() ? 540 : 200;
    DrawHint(x, 10, hint("Th", "E", "ater : "), c.yellow);
    DrawString(x + 20, 20, theaterKind(v.theater).name, c.green);
    DrawHint(x, 40, hint("", "Z", "oom : " + decimal(settings.mapZoom)), c.yellow);
    DrawString(x, 60, "<Left>", c.lightGrey);
    DrawString(x, 70, "<Right>", c.lightGrey);
    DrawString(x, 80, "<Up>", c.lightGrey);
    DrawString(x, 90, "<Down>", c.lightGrey);
    DrawHint(x, 120, hint("", "A", "scii"), c.white);
    DrawHint(x, 130, hint("", "H", "ex"), c.white);
    DrawHint(x, 150, hint("", "<ESC>", " Exit"), c.red);
    if (v.badTiles) DrawString(x, HighResolution() ? 450 : 190, "BAD TILES !", c.red);
}

void drawMap(MapView& v) {
    ClearScreen();
    DrawMapCells(v.map, *v.files.cache, v.left, v.top, settings.mapZoom);
    drawPanel(v);
    if (!v.notice.empty()) drawNotice(v.notice);
    ShowScreen();
}

bool templateTableReady() {
    if (templateTableFailed) return false;
    if (templateTableLoaded()) return true;
    SavedBox box = progressBox("Reading Template data. Please Wait...");
    const bool ok = loadTemplateTable();
    closeBox(box);
    if (!ok) {
        templateTableFailed = true;
        messageBox("Template data not loaded !", "Viewer disabled !");
    }
    return ok;
}

// Moves by one cell and stops when the map's edge is on screen: with 22 columns, left ends at 42.
// Where all 64 cells fit, the arrows do nothing.
void handleMove(MapView& v, uint8_t scan) {
    const int columns = cellsOnScreen(settings.mapZoom), rows = rowsOnScreen(settings.mapZoom);
    if (scan == scanUp && v.top > 0) --v.top;
    if (scan == scanDown && v.top + rows < 64) ++v.top;
    if (scan == scanLeft && v.left > 0) --v.left;
    if (scan == scanRight && v.left + columns < 64) ++v.left;
}

}  // namespace

char ViewMap(const ViewRequest& r) {
    if (!templateTableReady()) return 'H';
    MapView v{r, {}, 0, false, {}, 0, 0, {}};
    if (!readViewed(r, 0, std::min<size_t>(r.size, mapBytes), v.map)) return 'H';
    // Fills a short map with 255 bytes, so that choosing the theater and drawing can index the
    // full size.
    v.map.resize(mapBytes, 255);
    v.theater = BestTheater(v.map);
    // Graphics come before the theater, because openTheater loads the display palette.
    if (!openViewerGraphics()) return 'H';
    if (!openTheater(v)) return 'H';
    for (;;) {
        drawMap(v);
        const ViewerKey key = readViewerKey();
        v.notice.clear();
        if (key.scan == scanF2) {
            v.notice =
                exportPictures({{PictureFileName(r.exportName),
                                 {DrawWholeMap(v.map, *v.files.cache), v.files.palette, false}}});
        } else if (key.scan != 0) {
            handleMove(v, key.scan);
        } else if (key.letter == 'E') {
            v.theater = (v.theater + 1) % theaterCount;
            if (!openTheater(v)) return 'H';
        } else if (key.letter == 'Z') {
            settings.mapZoom = nextZoom(settings.mapZoom);
            // Another zoom shows a different number of cells, so the old position could lie too
            // far right or down: with 8 columns left may reach 56, with 16 no more than 48.
            v.left = v.top = 0;
        }
        if (endsViewer(r, key)) {
            CloseTheater(v.files);
            CloseGraphics();
            return exitKey(key);
        }
    }
}
