/*
 * Shows the frames of a shape set, one at a time or in a scrolling grid. ViewShp checks that
 * palettes are loaded, reads the set, opens graphics and leaves the key loop to ShpViewer. Frames
 * are decoded when they are drawn, into one shared buffer, so a decode overwrites the frame before
 * it. Zoom, shadows, palette and the grid switch live in the shared settings; cell sizes depend on
 * the zoom and the resolution, so the grid is laid out again when it is entered or zoomed.
 */
#include <algorithm>
#include <cstdio>

#include "entry_pictures.h"
#include "entry_reading.h"
#include "formats/shp.h"
#include "graphics.h"
#include "settings.h"
#include "text.h"
#include "viewers/common.h"
#include "viewers/images.h"

namespace {

// ShpViewer keeps a reference to the shape and builds its decoder from these three members, so the
// shape must outlive the viewer.
struct Shape {
    std::vector<uint8_t> data;
    formats::ShpHeader header;
    std::vector<formats::ShpEntry> table;
    int frames() const { return header.frames; }
    int width() const { return header.width; }
    int height() const { return header.height; }
};

bool readShape(const ViewRequest& r, Shape& s) {
    if (!readAllViewed(r, s.data, shpReadLimit)) return false;
    const Refusal why = ReadShapeSet(s.data, s.header, s.table);
    if (why) viewerMessage(why.first, why.second);
    return !why;
}

// Cell sizes are in pixels and include the frame line around the picture; firstRow is the scroll
// position in rows.
struct Grid {
    int cellWidth = 1, cellHeight = 1, columns = 1, visibleRows = 1, totalRows = 1;
    int firstRow = 0;
};

// A 50x40 frame with zoom gives cells of 102x82. In high resolution that makes 450 / 102 = 4
// columns and 480 / 82 = 5 visible rows, and 30 frames need (30 + 3) / 4 = 8 rows.
Grid makeGrid(const Shape& s, bool zoom) {
    Grid g;
    const int scale = zoom ? 2 : 1;
    g.cellWidth = scale * s.width() + 2;
    g.cellHeight = scale * s.height() + 2;
    const bool high = HighResolution();
    // At least one column and one row remain even for a huge frame, because later code divides by
    // the number of columns.
    g.columns = std::max(1, (high ? 450 : 150) / g.cellWidth);
    g.visibleRows = std::max(1, (high ? 480 : 200) / g.cellHeight);
    g.totalRows = (s.frames() + g.columns - 1) / g.columns;
    return g;
}

class ShpViewer {
public:
    ShpViewer(const ViewRequest& r, Shape& s)
        : r_(r), s_(s), decoder_(s.data, s.header, s.table), frame_(s.width(), s.height()) {}
    char run();

private:
    bool decode(int index);
    void draw();
    void drawSingle();
    void drawGrid();
    void drawPanel();
    void keepCurrentVisible();
    std::string reference() const;

    const ViewRequest& r_;
    Shape& s_;
    formats::ShpDecoder decoder_;
    PixelBlock frame_;
    Grid grid_;
    int current_ = 0;
    InterfaceColours c_;
    std::string notice_;
};

// Overwrites frame_; the result tells the caller whether to draw it or an error mark.
bool ShpViewer::decode(int index) {
    return DecodeShownFrame(decoder_, size_t(index), settings.shpShadows, frame_);
}

void ShpViewer::drawSingle() {
    if (decode(current_)) PutBlock(0, 0, ZoomBlock(frame_, settings.shpZoom));
    else DrawString(10, 10, "Error !", c_.white);
}

void ShpViewer::drawGrid() {
    const bool high = HighResolution();
    const int bottom = high ? 480 : 200;
    // With 4 columns, 5 visible rows, firstRow 1 and 30 frames, this draws frames 4 to 23.
    const int first = grid_.firstRow * grid_.columns;
    const int last =
        std::min(s_.frames() - 1, (grid_.firstRow + grid_.visibleRows) * grid_.columns - 1);
    for (int i = first; i <= last; ++i) {
        const int x = (i - first) % grid_.columns * grid_.cellWidth;
        const int y = (i - first) / grid_.columns * grid_.cellHeight;
        // Takes effect when a cell is taller than the screen: visibleRows was raised to 1 then,
        // and the cell would run past the bottom.
        if (y + grid_.cellHeight > bottom) break;
        if (decode(i)) PutBlock(x + 1, y + 1, ZoomBlock(frame_, settings.shpZoom));
        else DrawGlyph(x + 2, y + 2, 'E', c_.white);
        FrameRect(i == current_ ? c_.white : c_.darkGrey, x, y, x + grid_.cellWidth - 1,
                  y + grid_.cellHeight - 1);
    }
    DrawString(high ? 600 : 290, 30, "All", c_.white);
    if (high && s_.width() < 81 && s_.height() < 141) {
        if (decode(current_))
            PutBlock(540 - s_.width(), 340 - s_.height(), ZoomBlock(frame_, true));
        else DrawString(510, 300, "Error !", c_.white);
    }
}

std::string ShpViewer::reference() const {
    // For 0x4000 the decoder is asked which frame is referred to, with ? when it names none. For
    // 0x2000 it is the frame before, so frame 7 shows 6. Other words leave the field empty.
    const uint16_t word = s_.table[size_t(current_)].formatWord();
    if (word == 0x4000) {
        const long j = decoder_.referencedFrame(size_t(current_));
        return j < 0 ? "?" : decimal(j);
    }
    if (word == 0x2000) return decimal(current_ - 1);
    return {};
}

void ShpViewer::drawPanel() {
    const bool high = HighResolution();
    const int x = high ? 460 : 160;
    auto row = [&](int highRow, int lowRow) { return high ? highRow : lowRow; };
    DrawString(high ? 600 : 290, 0, r_.type, c_.white);
    DrawString(x, 0, "File : ", c_.white);
    DrawString(x, 10, r_.title, c_.white);
    const uint8_t arrows = high ? c_.darkGrey : c_.lightGrey;
    DrawString(x, 50, "<Left>,<Right>", arrows);
    if (settings.shpAll) DrawString(x, 60, "<Up>,<Down>", arrows);
    DrawHint(x, 80, hint("Show Al", "l", ""), c_.white);
    DrawHint(x, 90, hint("", "A", "scii"), c_.white);
    DrawHint(x, 100, hint("", "H", "ex"), c_.white);
    DrawString(x, row(120, 110), "NumImg  : " + decimal(s_.frames()), c_.white);
    DrawString(x, row(130, 120), "Size    : " + decimal(s_.width()) + "x" + decimal(s_.height()),
               c_.white);
    DrawString(x, row(140, 130), "CurImg  : " + decimal(current_), c_.white);
    DrawString(x, row(150, 140), "Format  : " + hexWord(s_.table[size_t(current_)].formatWord()),
               c_.white);
    DrawString(x, row(160, 150), "Reference : " + reference(), c_.white);
    DrawHint(x, row(180, 170), hint("", "S", settings.shpShadows ? "hadows : ON" : "hadows : OFF"),
             c_.white);
    DrawHint(x, row(190, 180), hint("", "Z", settings.shpZoom ? "oom    : ON" : "oom    : OFF"),
             c_.white);
    DrawHint(x, row(200, 190), hint("", "P", "alette : " + paletteName(settings.shpPalette)),
             high ? c_.white : uint8_t(15));
    DrawString(high ? 500 : 200, 30, decimal(current_) + "/" + decimal(s_.frames()), c_.white);
}

// The palette is loaded on each redraw because P may have changed it, and c_ must be picked from
// it before anything is drawn.
void ShpViewer::draw() {
    ClearScreen();
    const std::span<const uint8_t> palette = dataPalette(settings.shpPalette);
    LoadDacPalette(palette);
    c_ = PickInterfaceColours(palette);
    if (settings.shpAll) drawGrid();
    else drawSingle();
    drawPanel();
    if (!notice_.empty()) drawNotice(notice_);
    ShowScreen();
}

// Scrolls by the least that brings the current frame's row into view: with 5 visible rows from row
// 0, a frame in row 7 moves firstRow to 3, which shows rows 3 to 7.
void ShpViewer::keepCurrentVisible() {
    const int row = current_ / grid_.columns;
    if (row < grid_.firstRow) grid_.firstRow = row;
    if (row >= grid_.firstRow + grid_.visibleRows) grid_.firstRow = row - grid_.visibleRows + 1;
}

char ShpViewer::run() {
    grid_ = makeGrid(s_, settings.shpZoom);
    for (;;) {
        draw();
        const ViewerKey key = readViewerKey();
        notice_.clear();
        const int last = s_.frames() - 1;
        if (key.scan == scanF2) {
            // Decoded again, since drawing the grid may have left another frame in the buffer.
            decode(current_);
            notice_ = exportPictures({{FrameFileName(r_.exportName, current_),
                                       FramePicture(frame_, dataPalette(settings.shpPalette))}});
        } else if (key.scan == scanRight) {
            current_ = std::min(current_ + 1, last);
        } else if (key.scan == scanLeft) {
            current_ = std::max(current_ - 1, 0);
        } else if (key.scan == scanDown && settings.shpAll) {
            // Down moves by a whole row and stops at the last frame: with 30 frames in 4 columns,
            // 28 goes to 29.
            current_ = std::min(current_ + grid_.columns, last);
        } else if (key.scan == scanUp && settings.shpAll) {
            current_ = std::max(current_ - grid_.columns, 0);
        } else if (key.letter == 'L') {
            // Entering the grid starts it at frame 0; leaving it keeps the frame.
            settings.shpAll = !settings.shpAll;
            if (settings.shpAll) {
                // Z in the single view leaves the grid as it was, so its cells may have the wrong
                // size by now.
                grid_ = makeGrid(s_, settings.shpZoom);
                current_ = 0;
            }
        } else if (key.letter == 'P') {
            settings.shpPalette = nextPalette(settings.shpPalette);
        } else if (key.letter == 'S') {
            settings.shpShadows = !settings.shpShadows;
        } else if (key.letter == 'Z' && HighResolution()) {
            settings.shpZoom = !settings.shpZoom;
            if (settings.shpAll) {
                grid_ = makeGrid(s_, settings.shpZoom);
                current_ = 0;
            }
        }
        // Runs after the key has moved current_ or replaced the grid, and before the next draw
        // uses firstRow.
        if (settings.shpAll) keepCurrentVisible();
        if (endsViewer(r_, key)) return exitKey(key);
    }
}

}  // namespace

char ViewShp(const ViewRequest& r) {
    // The frames are drawn with the data file's palettes, so there is nothing to show them with
    // when none are loaded.
    if (!palettesLoaded()) {
        viewerMessage("Palettes not loaded at startup !", "Viewer disabled !");
        return 'H';
    }
    Shape shape;
    if (!readShape(r, shape)) return 'H';
    if (!openViewerGraphics()) return 'H';
    // Low resolution shows frames unzoomed. This must come before run lays out the grid; Z is
    // ignored there, so the setting stays off.
    if (!HighResolution()) settings.shpZoom = false;
    ShpViewer viewer(r, shape);
    const char key = viewer.run();
    CloseGraphics();
    return key;
}
