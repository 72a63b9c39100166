// The editor's own state and screen: the editing mode, the highlighted
// cell, the current selections, the map tile, the command words along the
// bottom and the words the side panels reuse; the services the panels
// build on (the redraws, the highlight, events on words and the map, the
// close of an edit). What knows the modes is above the panels (modes.h).
#pragma once

#include "event.h"
#include "keys.h"
#include "layers.h"
#include "windw.h"

#include <string>

namespace editor {

// --- Editing state ---
extern int ccc;       // the event loop runs while nonzero
extern int editmode;  // 0 map only, 1..9 the side panels
extern int currX, currY;
extern int oldX, oldY;
extern int cur_waypoint;
extern int cur_infantry;
extern int cur_celltrigger;
extern int cur_vehicle;
extern int cur_smudge;
extern int cur_overlay;
extern int cur_building;
extern int cur_base;
extern int cur_trigger;

// --- Screen objects ---
extern Tile Map;
extern HotWord Save, Overlays, BBase, Trigger, Exit, StartPos, RedrawMap, WWaypoints, IInfantry,
    CellTrigg, Smudge, Vehicles, Buildings;
extern HotWord hotWtype, hotWowner, hotWhealth, hotWaction, hotWtrigger, hotWfacing, hotWcell_pos,
    hotWactive, pos0, pos1, pos2, pos3, pos4;
extern Tile base;
extern ShortButton closebutton;
extern HotWord* hotwords;         // 40, the waypoint list
extern ListItem* litems;          // 128, the choosers
extern std::string scenarioStem;  // the scenario's name, for the title

// Step 1 of start-up: the editing state's start values.
void InitEditState();
// Asks for the stem on the text screen ("Enter filename: "); the first word
// typed, of any length. Empty at the end of input.
std::string GetName();
// Allocates the waypoint words and the choosers' items; 0, or the exit code
// 1 after the message.
int AllocWidgets();
void FreeWidgets();
// Reads STEM.ini and STEM.bin, selects the first trigger when there are
// several and allocates the widgets; 0, or the exit code after the message.
int OpenScenario(const std::string& stem);

// Graphics set-up: adapter, mouse, 800x600, palette, font, cursor, a clear
// screen. Ends the program (text mode, message, exit code) on failure.
void StartGraphics();
// The map's first picture: reads the map file, colours and paints it with
// the command words, and keeps the clean image for DrawMap.
void BuildMapScreen();
// The window's title: the program and the scenario, with a "*" while there
// are changes not saved.
void ShowTitle();

// The saved map image: extended memory when there is some, else ordinary
// memory. False when neither can hold it.
bool SaveMapImage();
void FreeMapImage();
// Puts the clean map image back.
void DrawMap();
void DrawAll();

void HighlightCell(int x, int y);
// Moves the highlight to a cell.
void SelectCell(int column, int row);
void GoToCell(int cell);
void DrawSmallMap();
void HighlightDefenses();
void ShowStartingView();
// The overview, then every layer in the order given.
void DrawLayers(const Layers& order);
// Map, overview and every layer in the order given (the open panel's layer
// last, layers.h), then the highlight.
void FullRedraw(const Layers& order);
// The panel words become empty words that nothing hits, so that a word of
// an earlier panel never answers in the next one.
void ResetPanelWords();
// Clear the waypoint panel's box, and the panel area of every other panel.
void EraseWaypointWindow();
void EraseInfantryWindow();

// The one-line notice under the overview (a failed save).
void ShowNotice(const std::string& text);
void ClearNotice();
// SAVE: writes the INI; a failure is shown as a notice.
void SaveScenario();
// The notice of a failed save: the reason in words beside the DOS code.
std::string SaveFailureText(int error);

// A left click on a word; acts once per press: waits for the release.
bool WordPressed(HotWord& word, const EventMsg& e);
// The key, or a left click on the word (once per press; word may be null).
bool Pressed(const EventMsg& e, unsigned int key, HotWord* word);
bool IsKey(const EventMsg& e, unsigned int key);
// A click of the button (1 left, 2 right) in the map, and its cell.
bool MapClicked(const EventMsg& e, int button, int& column, int& row);
// Closes the step of edits that one action made, and shows in the title
// whether there are changes not saved.
void FinishEdit();

}  // namespace editor
