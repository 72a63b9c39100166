#include "modes.h"

#include "chooser.h"
#include "defns.h"
#include "history.h"
#include "mous.h"
#include "shell.h"
#include "shell_objects.h"
#include "shell_points.h"
#include "shell_triggers.h"

#include <pc/kit.h>

namespace editor {

namespace {

void HandleMapMode(const EventMsg& e);

const Mode modes[numModes] = {
    {0, nullptr, nullptr, HandleMapMode, layers::map, nullptr, nullptr, true},
    {keys::w, &WWaypoints, EnterWaypoints, HandleWaypoints, layers::waypointsOnTop,
     EraseWaypointWindow, ShowWaypoints, true},
    {keys::i, &IInfantry, EnterInfantry, HandleInfantry, layers::map, EraseInfantryWindow,
     DrawInfData, true},
    {keys::c, &CellTrigg, EnterCellTriggers, HandleCellTriggers, layers::cellTriggersOnTop,
     EraseInfantryWindow, CellTriggerInfo, true},
    {keys::m, &Smudge, EnterSmudges, HandleSmudges, layers::smudgesOnTop, EraseInfantryWindow,
     SmudgesInfo, true},
    {keys::u, &Vehicles, EnterVehicles, HandleVehicles, layers::unitsOnTop, EraseInfantryWindow,
     VehicleInfo, true},
    {keys::o, &Overlays, EnterOverlays, HandleOverlays, layers::overlaysOnTop, EraseInfantryWindow,
     OverlayInfo, true},
    {keys::b, &Buildings, EnterBuildings, HandleBuildings, layers::structuresOnTop,
     EraseInfantryWindow, BuildingInfo, true},
    {keys::e, &BBase, EnterBase, HandleBase, layers::baseOnTop, EraseInfantryWindow, BaseInfo,
     true},
    // The trigger panel covers no map layer of its own, and the map is not
    // live beside it.
    {keys::t, &Trigger, EnterTriggers, HandleTriggers, layers::map, EraseInfantryWindow,
     TriggerInfo, false},
};

// What an undo or redo may have taken away falls back to none.
void DropVanishedSelections() {
    auto vanished = [](int current, int count, int cell) {
        return current >= count || current >= MAXOBJECTS || cell == -1;
    };
    if (cur_infantry >= 0 && vanished(cur_infantry, num_infantry, infdata[cur_infantry].cell))
        cur_infantry = -1;
    if (cur_vehicle >= 0 && vanished(cur_vehicle, num_vehicles, vehdata[cur_vehicle].cell))
        cur_vehicle = -1;
    if (cur_building >= 0 && vanished(cur_building, num_buildings, blddata[cur_building].cell))
        cur_building = -1;
    if (cur_trigger >= num_triggers) cur_trigger = 0;
    if (cur_celltrigger >= num_triggers) cur_celltrigger = 0;
}

// Ctrl-Z and Ctrl-Y, in every mode: the scenario one step back or forward,
// the map redrawn in full and the open panel filled again. True when the
// event was one of them.
bool HandleUndoRedo(const EventMsg& e) {
    const bool undo = IsKey(e, keys::ctrlZ);
    if (!undo && !IsKey(e, keys::ctrlY)) return false;
    if (!(undo ? UndoEdit() : RedoEdit())) return true;
    DropVanishedSelections();
    const Mode& open = ModeOf(editmode);
    FullRedraw(open.layers);
    if (open.refill) open.refill();
    ShowTitle();
    return true;
}

// What every panel answers: Esc and the close box, and beside the map
// REDRAW MAP (or r) and d. True when the event was one of them.
bool HandlePanelCommon(const EventMsg& e) {
    if (IsKey(e, keys::esc) || (e.type == mouseEventType && closebutton.Clicked(e))) {
        if (e.type == mouseEventType) MouseButtonUp();
        ClosePanel();
        return true;
    }
    const Mode& open = ModeOf(editmode);
    if (!open.mapLive) return false;
    if (Pressed(e, keys::r, &RedrawMap)) {
        FullRedraw(open.layers);
        return true;
    }
    if (IsKey(e, keys::d)) {
        HighlightDefenses();
        return true;
    }
    return false;
}

// Mode 0: the map and the command words.
void HandleMapMode(const EventMsg& e) {
    if (Pressed(e, keys::q, &Exit)) {
        ccc = 0;
        return;
    }
    if (Pressed(e, keys::s, &Save)) {
        SaveScenario();
        return;
    }
    for (int mode = 1; mode < numModes; ++mode)
        if (Pressed(e, ModeOf(mode).key, ModeOf(mode).word)) {
            EnterMode(mode);
            return;
        }
    if (Pressed(e, keys::v, &StartPos)) {
        ShowStartingView();
        return;
    }
    if (Pressed(e, keys::r, &RedrawMap)) {
        FullRedraw(layers::map);
        return;
    }
    if (IsKey(e, keys::d)) {
        HighlightDefenses();
        return;
    }
    int column = 0, row = 0;
    if (MapClicked(e, 1, column, row)) SelectCell(column, row);
}

}  // namespace

const Mode& ModeOf(int mode) { return modes[mode >= 0 && mode < numModes ? mode : 0]; }

void EnterMode(int mode) {
    const Mode& entered = ModeOf(mode);
    if (!entered.enter) return;
    editmode = mode;
    entered.enter();
}

void ClosePanel() {
    const Mode& closing = ModeOf(editmode);
    editmode = 0;
    if (closing.erase) closing.erase();
    FullRedraw(ModeOf(0).layers);
}

// The panels see only what is theirs: what they share is answered here
// first. (No key or place of a panel's own is one of these.)
void DispatchEvent(EventMsg eventMsg) {
    if (HandleUndoRedo(eventMsg)) return;
    if (editmode != 0 && HandlePanelCommon(eventMsg)) return;
    ModeOf(editmode).handle(eventMsg);
}

void DrawScenario() {
    InitWords();
    InitL();
    DrawLayers(ModeOf(0).layers);
    pc::kit::mouseShow();
}

void ShowFirstScreen() {
    StartGraphics();
    ShowTitle();
    BuildMapScreen();
    DrawScenario();
}

void RunEditor() {
    EventMsg e;
    while (ccc) {
        GetEvent(e);
        DispatchEvent(e);
    }
}

void EndEditor() {
    FreeTables();
    FreeWidgets();
    FreeL();
    ForgetEdits();
    FreeMapImage();
    CloseMouse();
    pc::kit::returnToText();
}

}  // namespace editor
