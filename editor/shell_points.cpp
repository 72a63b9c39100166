/*
 * Draws two kinds of side panel, turns their keys and clicks into edits, and repaints what
 * changed. Waypoints form a list whose words select the current one, which can then be removed,
 * moved or jumped to. Layers with one value per cell share a single set of functions, steered by a
 * PaintedLayer table of keys, labels and function pointers, so a new layer needs a table and thin
 * wrappers. A panel's Show function must run before its handler, because it builds the words in
 * hotWactive and hotWtrigger that clicks are tested against. Changes to the scenario go through
 * Edit, and FinishEdit closes them as one step.
 */
#include "shell_points.h"

#include "chooser.h"
#include "defns.h"
#include "history.h"
#include "mapper.h"
#include "mous.h"
#include "shell.h"

#include <pc/kit.h>
#include <pc/timer.h>

#include <cstdlib>
#include <string>

namespace editor {

namespace {

namespace kit = pc::kit;

constexpr int panelColour = faceColour;
constexpr int wordColour = litColour;
constexpr int uncoveredColour = 242;  // what a removed waypoint's dot is covered with

// ---- waypoints ----

// The list runs from the highest waypoint down, 20 rows to a column.
struct ListPlace {
    int numberX, equalsX, wordX, y;
};

ListPlace PlaceOfWaypoint(int n) {
    // With 25 waypoints, number 24 gets row 0 (y 30) in the left column, number 5 gets row 19 (y
    // 353), and number 4 gets row 20, which starts the right column at y 30 again.
    const int row = num_waypoints - 1 - n;
    if (row < 20) return {540, 560, 575, 30 + 17 * row};
    return {660, 680, 695, 30 + 17 * (row - 20)};
}

// Caps the count so that loops and index checks stay below MAXWAYPOINTS. PlaceOfWaypoint still
// counts rows from the uncapped num_waypoints, so a larger count leaves the first rows empty.
int ListedWaypoints() { return num_waypoints < MAXWAYPOINTS ? num_waypoints : MAXWAYPOINTS; }

void CoverWaypoint(int cell) {
    if (cell == -1) return;
    // Splits the cell number by the map width of 64: cell 130 is row 2, column 2. The abs calls
    // keep both parts non-negative when the cell number is negative.
    const int row = std::abs(cell / 64), column = std::abs(cell - 64 * (cell / 64));
    CursorHidden hidden;
    kit::fillBox(kit::set, uncoveredColour, column * cellPixels + 2, row * cellPixels + 2,
                 column * cellPixels + 5, row * cellPixels + 5);
}

bool CurrentWaypointListed() { return cur_waypoint >= 0 && cur_waypoint < ListedWaypoints(); }

void KillWaypoint() {
    if (!CurrentWaypointListed() || waypoints[cur_waypoint] == -1) return;
    // Kept because the edit overwrites the cell number, and CoverWaypoint still needs it to find
    // the dot.
    const int old = waypoints[cur_waypoint];
    Edit(waypoints[cur_waypoint], -1);
    FinishEdit();
    ShowWaypoints();
    CoverWaypoint(old);
}

// A waypoint not in the list is never written, so it is not moved either.
void MoveWaypoint(int column, int row) {
    if (!CurrentWaypointListed()) return;
    // Must run before the edit, while the array still holds the old cell of the moved waypoint.
    // Every listed dot is covered, and DrawWaypoints below puts them all back.
    for (int n = 0; n < ListedWaypoints(); ++n) CoverWaypoint(waypoints[n]);
    Edit(waypoints[cur_waypoint], CellOf(row, column));
    FinishEdit();
    DrawWaypoints(waypoints, num_waypoints);
    ShowWaypoints();
}

}  // namespace

void InitWords() {
    if (!hotwords) return;
    for (int n = 0; n < ListedWaypoints(); ++n) {
        const ListPlace at = PlaceOfWaypoint(n);
        hotwords[n] =
            HotWord(at.wordX, at.y, panelColour, wordColour, std::to_string(waypoints[n]).c_str());
    }
}

void ShowWaypoints() {
    // The tile is painted before anything else on the panel, since it would cover words drawn
    // earlier.
    base = Tile(520, 8, 260, 450, panelColour);
    closebutton = ShortButton(730, 430);
    hotWactive = HotWord(680, 420, panelColour, wordColour, "Kill");
    base.DrawTile();
    closebutton.DrawWindow();
    hotWactive.DrawSetWord();
    {
        CursorHidden hidden;
        for (int n = 0; n < ListedWaypoints(); ++n) {
            const ListPlace at = PlaceOfWaypoint(n);
            kit::drawString(kit::set, wordColour, panelColour, std::to_string(n), at.numberX, at.y);
            kit::drawString(kit::set, wordColour, panelColour, "=", at.equalsX, at.y);
            // Passes the number afresh, because the text given to the word in InitWords goes stale
            // once a waypoint moves.
            if (hotwords) hotwords[n].DrawWord(std::to_string(waypoints[n]).c_str());
        }
    }
    WhichWaypoint();
}

void WhichWaypoint() {
    CursorHidden hidden;
    // Wipes the line first: going from 12 to 5 would otherwise leave the old second digit
    // standing.
    kit::fillBox(kit::set, panelColour, 540, 420, 675, 439);
    kit::drawString(kit::set, labelColour, panelColour, "Current:", 550, 422);
    kit::drawString(kit::set, labelColour, panelColour, std::to_string(cur_waypoint), 620, 422);
}

int ScanWays(int cell) {
    for (int n = 0; n < ListedWaypoints(); ++n)
        if (waypoints[n] == cell) return n;
    return -1;
}

void EnterWaypoints() {
    ResetPanelWords();
    DrawWaypoints(waypoints, num_waypoints);
    ShowWaypoints();
}

void HandleWaypoints(const EventMsg& e) {
    // The list words first; the other tests still see the event.
    for (int n = 0; hotwords && n < ListedWaypoints(); ++n)
        if (WordPressed(hotwords[n], e)) {
            cur_waypoint = n;
            WhichWaypoint();
        }
    int column = 0, row = 0;
    if (Pressed(e, keys::v, &StartPos)) {
        ShowStartingView();
    } else if (Pressed(e, keys::k, &hotWactive)) {
        KillWaypoint();
    } else if (MapClicked(e, 1, column, row)) {
        SelectCell(column, row);
        const int found = ScanWays(CellOf(row, column));
        // A click on a cell without a waypoint selects the cell but keeps the current waypoint, so
        // it can still be moved there with the right button.
        if (found >= 0 && found != cur_waypoint) cur_waypoint = found;
        WhichWaypoint();
    } else if (MapClicked(e, 2, column, row)) {
        MoveWaypoint(column, row);
        MouseButtonUp();
    } else if (IsKey(e, keys::ctrlW)) {
        if (CurrentWaypointListed() && waypoints[cur_waypoint] != -1)
            GoToCell(waypoints[cur_waypoint]);
    }
}

// ---- painted layers ----

namespace {

// "None" and a cell that never had a value are the same scenario (neither
// is drawn nor written): turning one into the other is no change.
void SetCellValue(const PaintedLayer& layer, int column, int row, int value) {
    // A reference into the layer's own array, so Edit changes the scenario itself and not a copy.
    unsigned char& place = layer.value(column, row);
    const auto set = static_cast<unsigned char>(value);
    if (!LayerSet(place) && !LayerSet(set)) return;
    // Leaves the step open. The caller must call FinishEdit: PaintStroke does so once for a whole
    // stroke, ChooseCellValue after its single cell.
    Edit(place, set);
}

void PaintCell(const PaintedLayer& layer, int column, int row) {
    // Selecting comes first because PaintedLayerInfo describes the cell at currX, currY.
    SelectCell(column, row);
    SetCellValue(layer, column, row, *layer.active);
    layer.drawMarks();
    PaintedLayerInfo(layer);
}

// Paints from the press to the release every cell the pointer is seen on:
// one step.
void PaintStroke(const PaintedLayer& layer, int column, int row) {
    // The pressed cell is painted before the loop, so a short click that is released at once still
    // paints it.
    PaintCell(layer, column, row);
    while (MouseEvent() && MouseGetButton() == 2) {
        int x = 0, y = 0;
        MouseGetXY(x, y);
        // Wraps the polled position in a mouse event so that MapClicked can apply its usual test
        // and conversion to a cell.
        EventMsg moved;
        moved.type = mouseEventType;
        moved.button = 2;
        moved.mx = x;
        moved.my = y;
        int c = 0, r = 0;
        // Compares with the last painted cell, so resting on one cell does not repaint it. A
        // pointer off the map paints nothing but does not end the stroke; painting resumes when it
        // returns.
        if (MapClicked(moved, 2, c, r) && (c != column || r != row)) {
            column = c;
            row = r;
            PaintCell(layer, column, row);
        } else {
            pc::timer::waitRetrace();  // nothing new: no busy wait while the button is held
        }
    }
    FinishEdit();
}

void ChooseCellValue(const PaintedLayer& layer) {
    const int picked = layer.choose();
    // The chooser gives -1 when nothing was picked; cell and panel then stay as they are.
    if (picked == -1) return;
    SetCellValue(layer, currX, currY, picked);
    FinishEdit();
    PaintedLayerInfo(layer);
    if (layer.marksOnPick) layer.drawMarks();
}

// Changes only what later right clicks will paint. No scenario data is touched, hence no Edit or
// FinishEdit.
void ChooseActiveValue(const PaintedLayer& layer) {
    const int picked = layer.choose();
    if (picked == -1) return;
    *layer.active = picked;
    PaintedLayerInfo(layer);
}

}  // namespace

void ShowPaintedLayer(const PaintedLayer& layer) {
    ResetPanelWords();
    base = Tile(480, 1, 300, 140, panelColour);
    closebutton = ShortButton(730, 115);
    base.DrawTile();
    closebutton.DrawWindow();
    PaintedLayerInfo(layer);
}

void PaintedLayerInfo(const PaintedLayer& layer) {
    {
        CursorHidden hidden;
        // Clears both value words and the second line along with the labels, so everything in this
        // box has to be drawn again below.
        kit::fillBox(kit::set, panelColour, 500, 15, 768, 110);
        kit::drawString(kit::set, labelColour, panelColour, layer.labels[0], 520, 30);
        if (layer.labels[1])
            kit::drawString(kit::set, labelColour, panelColour, layer.labels[1], 520, 50);
        kit::drawString(kit::set, labelColour, panelColour, layer.labels[2], 520, 80);
    }
    // A cell without a value has no word to click: its key still chooses one.
    const unsigned char value = layer.value(currX, currY);
    if (LayerSet(value)) {
        hotWtrigger = HotWord(layer.wordX, 30, panelColour, wordColour,
                              std::string(layer.name(value)).c_str());
        hotWtrigger.DrawSetWord();
    } else {
        // Drops the word of the cell shown before, which would otherwise still answer clicks on
        // its old spot.
        hotWtrigger = HotWord();
    }
    if (layer.secondLine) layer.secondLine(currX, currY);
    // The name is a string_view, which need not end in a NUL; the temporary string supplies one
    // for c_str.
    hotWactive = HotWord(layer.wordX, 80, panelColour, wordColour,
                         std::string(layer.name(*layer.active)).c_str());
    hotWactive.DrawSetWord();
}

// Keys and words are tested before the map. A left click on the cell already selected still counts
// as handled, though the panel is not refilled.
bool HandlePaintedLayer(const PaintedLayer& layer, const EventMsg& e) {
    int column = 0, row = 0;
    if (Pressed(e, layer.activeKey, &hotWactive)) {
        ChooseActiveValue(layer);
    } else if (Pressed(e, layer.cellKey, &hotWtrigger)) {
        ChooseCellValue(layer);
    } else if (MapClicked(e, 1, column, row)) {
        // Taken before SelectCell, after which the old position can no longer be compared.
        const bool moved = column != currX || row != currY;
        SelectCell(column, row);
        if (moved) PaintedLayerInfo(layer);
    } else if (MapClicked(e, 2, column, row)) {
        PaintStroke(layer, column, row);
    } else {
        return false;
    }
    return true;
}

// ---- cell triggers, smudges, overlays ----

namespace {

// These three hide the different layouts behind one (column, row) signature: cell triggers and
// smudges are indexed by column, then row, while overlays is a flat array indexed by cell number.
unsigned char& CellTriggerAt(int column, int row) { return celltriggers[column][row]; }
unsigned char& SmudgeAt(int column, int row) { return smudge[column][row]; }
unsigned char& OverlayAt(int column, int row) { return overlays[CellOf(row, column)]; }

std::string_view CellTriggerName(int value) {
    return TriggerName(static_cast<unsigned char>(value));
}
std::string_view SmudgeName(int value) {
    return CodeName(smudgenames, NUMSMUDGENAMES, static_cast<unsigned char>(value), {});
}
std::string_view OverlayName(int value) {
    return CodeName(overlaynames, NUMOVERLAYNAMES, static_cast<unsigned char>(value), {});
}

// The values follow the field order of PaintedLayer. With marksOnPick false, a value chosen for
// the cell updates the panel at once, but the marks on the map wait for the next drawMarks.
const PaintedLayer cellTriggerLayer = {{"Trigger", nullptr, "Active"},
                                       600,
                                       keys::a,
                                       keys::g,
                                       &cur_celltrigger,
                                       CellTriggerAt,
                                       CellTriggerName,
                                       ChooseTrigger,
                                       DrawCellTriggers,
                                       false,
                                       nullptr};
const PaintedLayer smudgeLayer = {{"Smudges", nullptr, "Active"},
                                  600,
                                  keys::a,
                                  keys::s,
                                  &cur_smudge,
                                  SmudgeAt,
                                  SmudgeName,
                                  ChooseSmudge,
                                  DrawSmudges,
                                  false,
                                  nullptr};
// Differs from the two above in marksOnPick: a value chosen for the cell redraws the overlay marks
// straight away.
const PaintedLayer overlayLayer = {{"Overlay", nullptr, "Active"},
                                   600,
                                   keys::a,
                                   keys::o,
                                   &cur_overlay,
                                   OverlayAt,
                                   OverlayName,
                                   ChooseOverlay,
                                   DrawOverlays,
                                   true,
                                   nullptr};

}  // namespace

void ShowCellTrigger() { ShowPaintedLayer(cellTriggerLayer); }
void CellTriggerInfo() { PaintedLayerInfo(cellTriggerLayer); }
void ShowSmudges() { ShowPaintedLayer(smudgeLayer); }
void SmudgesInfo() { PaintedLayerInfo(smudgeLayer); }
void ShowOverlays() { ShowPaintedLayer(overlayLayer); }
void OverlayInfo() { PaintedLayerInfo(overlayLayer); }

void EnterCellTriggers() {
    DrawCellTriggers();
    ShowCellTrigger();
}

void EnterSmudges() {
    DrawSmudges();
    ShowSmudges();
}

void EnterOverlays() {
    DrawOverlays();
    ShowOverlays();
}

void HandleCellTriggers(const EventMsg& e) { HandlePaintedLayer(cellTriggerLayer, e); }
void HandleSmudges(const EventMsg& e) { HandlePaintedLayer(smudgeLayer, e); }

void HandleOverlays(const EventMsg& e) {
    if (HandlePaintedLayer(overlayLayer, e)) return;
    // Reached only when the layer did not take the event. The sign test stands before the array
    // access, so a negative cur_infantry is never used as an index.
    if (IsKey(e, keys::ctrlW) && cur_infantry >= 0 && infdata[cur_infantry].cell != -1)
        GoToCell(infdata[cur_infantry].cell);
}

}  // namespace editor
