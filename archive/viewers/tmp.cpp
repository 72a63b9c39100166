/*
 * Shows a template's tiles as a grid of cells, with a panel of facts and keys beside it. ViewTmp
 * reads and checks the data before graphics mode opens, chooses a palette and a column count, then
 * loops: draw the whole screen, wait for a key, apply it. The keys change the layout or the
 * palette and draw nothing themselves; the next pass shows the result. The zoom, and in some cases
 * the palette, go back into settings and so outlast the viewer.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "datafile.h"
#include "entry_pictures.h"
#include "entry_reading.h"
#include "errors.h"
#include "formats/tmp.h"
#include "graphics.h"
#include "pc/dos.h"
#include "program_state.h"
#include "settings.h"
#include "text.h"
#include "viewers/common.h"
#include "viewers/images.h"

namespace {

// Reads and checks the template; false after the message that says why.
bool readTemplate(const ViewRequest& r, std::vector<uint8_t>& data, formats::TmpTemplate& tmp) {
    std::vector<uint8_t> header;
    // The header is read and checked on its own, so data that is no template is refused before the
    // whole of it is read. The min keeps this read inside data shorter than a header.
    if (!readViewed(r, 0, std::min<size_t>(r.size, formats::tmpHeaderBytes), header)) return false;
    Refusal why = CheckTemplateHeader(header, r.title);
    if (!why) {
        if (!readAllViewed(r, data, formats::tmpMaxFileSize)) return false;
        why = ReadTemplate(data, r.title, tmp);
    }
    if (why) viewerMessage(why.first, why.second);
    return !why;
}

using Layout = TemplateLayout;

// Goes to the next smaller column count that divides the cells evenly: with 12 cells at 6 columns,
// 5 is skipped and 4 taken. Fewer columns mean more rows, so the search stops at the first count
// too tall for the screen, and the layout then stays as it was.
void moveLeft(Layout& l) {
    if (l.columns <= 1) return;
    int c = l.columns - 1;
    while (c > 1 && !l.divides(c) && l.fitsHeight(c)) --c;
    if (l.divides(c) && l.fitsHeight(c)) l.columns = c;
}

// A layout of eight or more columns is not widened. Below that the search may run as far as a
// single row of all the cells: 9 cells go from 3 columns straight to 9 if the width allows it.
void moveRight(Layout& l) {
    if (l.columns >= 8) return;
    int c = l.columns + 1;
    while (!l.divides(c) && l.fitsWidth(c) && c < l.cells) ++c;
    if (l.divides(c) && l.fitsWidth(c)) l.columns = c;
}

void drawCells(const formats::TmpTemplate& tmp, const Layout& l) {
    const int size = l.cellSize();
    PixelBlock cell(24, 24);
    for (int t = 0; t < l.cells; ++t) {
        const int x = t % l.columns * size, y = t / l.columns * size;
        // Cells come row by row, so the first row that does not end above the bottom of the screen
        // ends the drawing.
        if (y >= ScreenHeight() - size) break;
        const std::span<const uint8_t> image = TmpCellImage(tmp, size_t(t));
        if (image.empty()) cell = EmptyCellBlock();
        else std::memcpy(cell.pixels.data(), image.data(), image.size());
        PutBlock(x, y, ZoomBlock(cell, l.zoom));
    }
}

void drawPanel(const ViewRequest& r, const Layout& l, int palette, const InterfaceColours& c) {
    const bool high = HighResolution();
    const int x = high ? 400 : 150;
    const std::string size =
        "Size     : [" + decimal(l.columns) + "x" + decimal(l.cells / l.columns) + "]";
    DrawString(high ? 600 : 290, 10, r.type, c.white);
    if (high) {
        DrawString(x, 10, "File : " + std::string(r.title), c.white);
    } else {
        DrawString(x, 10, "File : ", c.white);
        DrawString(x, 20, r.title, c.white);
    }
    DrawString(x, high ? 40 : 50, "<Left>,<Right>", c.darkGrey);
    DrawString(x, high ? 70 : 80, "NumTiles : " + decimal(l.cells), c.white);
    DrawString(x, high ? 80 : 90, size, c.white);
    DrawHint(x, 110, hint("", "A", "scii"), c.white);
    DrawHint(x, 120, hint("", "H", "ex"), c.white);
    if (high) DrawHint(x, 150, hint("", "Z", l.zoom ? "oom    : ON" : "oom    : OFF"), c.white);
    else DrawString(x, 140, "Zoom    : OFF", c.white);
    DrawHint(x, high ? 160 : 150, hint("", "P", "alette : " + paletteName(palette)), c.white);
}

}  // namespace

char ViewTmp(const ViewRequest& r) {
    if (!palettesLoaded()) {
        viewerMessage("Palettes not loaded at startup !", "Viewer disabled !");
        return 'H';
    }
    // A loose file has entry index 0 and must not take the theater of the archive being browsed.
    const TemplateTheater theater = TheaterOfTemplates(r.entryIndex == 0 ? 0 : viewedArchive);
    const bool ownPalette = theater.known && theater.palette != 0;
    int palette = ownPalette ? theater.palette : settings.tmpPalette;
    std::vector<uint8_t> data;
    formats::TmpTemplate tmp;
    if (!readTemplate(r, data, tmp)) return 'H';
    if (!openViewerGraphics()) return 'H';
    if (!HighResolution()) settings.tmpZoom = false;
    Layout layout{int(tmp.cellCount()), 1, settings.tmpZoom, HighResolution()};
    layout.columns = StartColumns(layout, TemplateTableColumns(theater, r.entryIndex));
    std::string notice;
    for (;;) {
        ClearScreen();
        LoadDacPalette(dataPalette(palette));
        const InterfaceColours c = PickInterfaceColours(dataPalette(palette));
        drawCells(tmp, layout);
        drawPanel(r, layout, palette, c);
        if (!notice.empty()) drawNotice(notice);
        ShowScreen();
        const ViewerKey key = readViewerKey();
        notice.clear();
        if (key.scan == scanF2) {
            notice = exportPictures({{PictureFileName(r.exportName),
                                      TmpPicture(tmp, layout.columns, dataPalette(palette))}});
        } else if (key.scan == scanLeft) {
            moveLeft(layout);
        } else if (key.scan == scanRight) {
            moveRight(layout);
        } else if (key.letter == 'Z' && HighResolution()) {
            layout.zoom = settings.tmpZoom = !layout.zoom;
            // Zoomed cells may no longer fit the width. The count falls to the nearest one that
            // both fits and divides the cells: 12 cells at 6 columns, with room for 5, end at 4.
            // One column ends the search in any case.
            while (layout.columns > 1 &&
                   (!layout.fitsWidth(layout.columns) || !layout.divides(layout.columns)))
                --layout.columns;
        } else if (key.letter == 'P') {
            palette = nextPalette(palette);
        }
        if (endsViewer(r, key)) {
            // A theater archive's templates keep their palette to themselves,
            // even where the data file names none for the theater.
            if (!theater.known) settings.tmpPalette = palette;
            // The returns above come before graphics mode is open, so this is the one exit that
            // has to close it.
            CloseGraphics();
            return exitKey(key);
        }
    }
}
