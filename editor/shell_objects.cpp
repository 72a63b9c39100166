/*
 * Runs the side panels that show and edit infantry, units and structures, and hooks the base list
 * into the shared painted-layer panel. One set of templates serves the three record kinds, with
 * Kind supplying each one's table, count, selection, rows and index table. An event enters through
 * Handle, which edits a field, walks the records, or adds, moves or removes one, and then Fill
 * redraws the panel from the current record. Records and index tables must agree, so changes to
 * both go through Edit and are closed together by FinishEdit, which keeps them one step.
 */
#include "shell_objects.h"

#include "chooser.h"
#include "defns.h"
#include "history.h"
#include "inputbox.h"
#include "mapper.h"
#include "mous.h"
#include "shell.h"
#include "shell_points.h"

#include <pc/kit.h>

#include <cmath>
#include <string>
#include <type_traits>

namespace editor {

namespace {

namespace kit = pc::kit;

constexpr int panelColour = faceColour;
constexpr int wordColour = litColour;
constexpr int wordX = 660;
constexpr int labelX = 550;
constexpr int dialX = 680, dialY = 400, dialRadius = 50;

enum class Field { type, owner, health, action, trigger, facing, cellPos };

// One line of an object panel: the word, its label, its line, its key.
struct Row {
    Field field;
    HotWord* word;
    const char* label;
    int y;
    unsigned int key;  // 0: a word that only shows
};

// Each table pairs a field with the shared panel word that shows it and the key that edits it.
// Handle, Fill and the drawing loops all walk the same table, so a new row here needs only its
// cases in FieldText and AskField.
const Row infantryRows[] = {
    {Field::type, &hotWtype, "Type", 20, keys::t},
    {Field::owner, &hotWowner, "Owner", 40, keys::o},
    {Field::health, &hotWhealth, "Health", 60, keys::h},
    {Field::action, &hotWaction, "Action", 80, keys::a},
    {Field::trigger, &hotWtrigger, "Trigger", 100, keys::g},
    {Field::facing, &hotWfacing, "Facing", 120, keys::f},
    {Field::cellPos, &hotWcell_pos, "Cell Pos'n", 140, 0},
};
const Row unitRows[] = {
    {Field::type, &hotWtype, "Type", 20, keys::t},
    {Field::owner, &hotWowner, "Owner", 40, keys::o},
    {Field::health, &hotWhealth, "Health", 60, keys::h},
    {Field::action, &hotWaction, "Action", 80, keys::a},
    {Field::trigger, &hotWtrigger, "Trigger", 100, keys::g},
    {Field::facing, &hotWfacing, "Facing", 120, keys::f},
};
// Structures have no action row, so trigger and facing sit 20 pixels higher than in the other
// panels.
const Row structureRows[] = {
    {Field::type, &hotWtype, "Type", 20, keys::t},
    {Field::owner, &hotWowner, "Owner", 40, keys::o},
    {Field::health, &hotWhealth, "Health", 60, keys::h},
    {Field::trigger, &hotWtrigger, "Trigger", 80, keys::g},
    {Field::facing, &hotWfacing, "Facing", 100, keys::f},
};

// What differs between the three kinds of record. A record's place is its
// entry in the kind's index table (-1 for a free record).
template <typename R>
struct Kind;

template <>
struct Kind<InfStruct> {
    static constexpr const Layers& redrawOrder = layers::map;
    static constexpr int facingWhich = 1;
    static constexpr const char* firstLine = "first infantry unit.";
    static constexpr int cellY = 160;
    static constexpr const Row* rows = infantryRows;
    static constexpr int numRows = int(std::size(infantryRows));
    static InfStruct* Records() { return infdata; }
    static int& Count() { return num_infantry; }
    static int& Current() { return cur_infantry; }
    static int ChooseType() { return ChooseInfType(); }
    static std::string_view TypeName(const InfStruct& r) {
        return CodeName(infnames, NUMINFNAMES, r.type, r.rawtype);
    }
    // An infantry place is a cell and sub-position combined by InfIndex, not a cell number. A
    // record with either part out of range has no place, so its slot is never looked up.
    static int Place(const InfStruct& r) {
        if (!OnMap(r.cell) || r.cell_pos >= SUBPOSITIONS) return -1;
        return InfIndex(r.cell / MAPSIZE, r.cell % MAPSIZE, r.cell_pos);
    }
    static unsigned char& Slot(int place) { return infantry[place]; }
    static void DrawMarks() { DrawInf(); }
};

template <>
struct Kind<VehStruct> {
    static constexpr const Layers& redrawOrder = layers::unitsOnTop;
    static constexpr int facingWhich = 2;
    static constexpr const char* firstLine = "first vehicle.";
    static constexpr int cellY = 140;
    static constexpr const Row* rows = unitRows;
    static constexpr int numRows = int(std::size(unitRows));
    static VehStruct* Records() { return vehdata; }
    static int& Count() { return num_vehicles; }
    static int& Current() { return cur_vehicle; }
    static int ChooseType() { return ChooseVehicle(); }
    static std::string_view TypeName(const VehStruct& r) {
        return CodeName(unitnames, NUMUNITNAMES, r.type, r.rawtype);
    }
    static int Place(const VehStruct& r) { return OnMap(r.cell) ? r.cell : -1; }
    // This table is indexed column first, unlike the flat structures table: with a MAPSIZE of 64,
    // place 131 is vehicles[3][2].
    static unsigned char& Slot(int place) { return vehicles[place % MAPSIZE][place / MAPSIZE]; }
    static void DrawMarks() { DrawVehicles(); }
};

template <>
struct Kind<BldStruct> {
    static constexpr const Layers& redrawOrder = layers::structuresOnTop;
    static constexpr int facingWhich = 3;
    static constexpr const char* firstLine = "first building.";
    static constexpr int cellY = 120;
    static constexpr const Row* rows = structureRows;
    static constexpr int numRows = int(std::size(structureRows));
    static BldStruct* Records() { return blddata; }
    static int& Count() { return num_buildings; }
    static int& Current() { return cur_building; }
    static int ChooseType() { return ChooseBuilding(); }
    static std::string_view TypeName(const BldStruct& r) {
        return CodeName(structurenames, NUMSTRUCTURENAMES, r.type, r.rawtype);
    }
    static int Place(const BldStruct& r) { return OnMap(r.cell) ? r.cell : -1; }
    static unsigned char& Slot(int place) { return structures[place]; }
    static void DrawMarks() { DrawBuildings(); }
};

template <typename R>
constexpr bool isInfantry = std::is_same_v<R, InfStruct>;
template <typename R>
constexpr bool hasAction = !std::is_same_v<R, BldStruct>;

// Null when nothing is selected or the selection lies outside the table. A non-null result may
// still be a free record with cell -1, which is why the editing functions also test the cell and
// CurrentPlaced combines both tests.
template <typename R>
R* CurrentRecord() {
    const int cur = Kind<R>::Current();
    return cur >= 0 && cur < MAXOBJECTS ? &Kind<R>::Records()[cur] : nullptr;
}

template <typename R>
bool CurrentPlaced() {
    const R* r = CurrentRecord<R>();
    return r && r->cell != -1;
}

template <typename R>
std::string FieldText(const R& r, Field field) {
    switch (field) {
    case Field::type: return std::string(Kind<R>::TypeName(r));
    case Field::owner: return std::string(CodeName(teamnames, NUMTEAMNAMES, r.owner, r.rawowner));
    case Field::health: return std::to_string(r.health);
    case Field::action:
        // The branch is chosen at compile time, so the action members are not needed in a
        // structure record.
        if constexpr (hasAction<R>)
            return std::string(CodeName(unitaction, NUMUNITACTIONS, r.action, r.rawaction));
        return {};
    case Field::trigger: return std::string(TriggerName(r.trigger, r.rawtrigger));
    case Field::facing: return std::to_string(r.facing);
    case Field::cellPos:
        if constexpr (isInfantry<R>) return std::to_string(r.cell_pos);
        return {};
    }
    return {};
}

void DrawText(std::string_view text, int x, int y, int colour) {
    CursorHidden hidden;
    kit::drawString(kit::set, colour, panelColour, text, x, y);
}

// ---- the panel ----

// Sub-position k's word in the panel; its colour tells who holds it.
struct SubPosition {
    HotWord* word;
    int x, y;
};
const SubPosition subPositions[SUBPOSITIONS] = {
    {&pos0, 530, 455}, {&pos1, 510, 425}, {&pos2, 540, 425}, {&pos3, 510, 485}, {&pos4, 540, 485}};

void MakeSubPositionWords(const InfStruct& r) {
    {
        CursorHidden hidden;
        kit::drawBox(kit::set, 0, 500, 420, 560, 510);
    }
    for (int k = 0; k < SUBPOSITIONS; ++k) {
        const unsigned char holder = infantry[InfIndex(r.cell / MAPSIZE, r.cell % MAPSIZE, k)];
        // White 15 marks a free sub-position, 129 the current unit and 0 another unit.
        const int colour = holder == NOCODE ? 15 : holder == cur_infantry ? 129 : 0;
        const SubPosition& s = subPositions[k];
        *s.word = HotWord(s.x, s.y, panelColour, colour, std::to_string(k).c_str());
    }
}

void DrawDial() {
    CursorHidden hidden;
    kit::drawString(kit::set, labelColour, panelColour, "Facing Direction", 612, 320);
    kit::fillCircle(kit::set, 0, dialX, dialY, 4);
    kit::drawCircle(kit::set, 0, dialX, dialY, dialRadius);
}

template <typename R>
void Fill() {
    using K = Kind<R>;
    // There are three cases: no record gives the hint about 'n'; a selected but free record gives
    // its number, labels and dial without values; a placed record gives everything. The words are
    // only built at this point and are drawn at the end, because clearing the area would wipe
    // them.
    const R* r = CurrentRecord<R>();
    const bool placed = r && r->cell != -1;
    if (placed)
        for (int i = 0; i < K::numRows; ++i)
            *K::rows[i].word = HotWord(wordX, K::rows[i].y, panelColour, wordColour,
                                       FieldText(*r, K::rows[i].field).c_str());
    else ResetPanelWords();  // the words of a record gone must not answer
    {
        // The area is cleared in both cases, so that a record removed or
        // undone leaves nothing behind.
        CursorHidden hidden;
        kit::fillBox(kit::set, panelColour, 492, 13, 767, 520);
        if (!r) {
            kit::drawString(kit::set, labelColour, panelColour, "Press 'n' to go to the", 505, 25);
            kit::drawString(kit::set, labelColour, panelColour, K::firstLine, 505, 50);
        } else {
            kit::drawString(kit::set, labelColour, panelColour, std::to_string(K::Current()), 505,
                            25);
        }
    }
    if constexpr (isInfantry<R>)
        if (placed) MakeSubPositionWords(*r);
    if (r) {
        for (int i = 0; i < K::numRows; ++i)
            DrawText(K::rows[i].label, labelX, K::rows[i].y, labelColour);
        DrawText("Cell", labelX, K::cellY, labelColour);
        DrawDial();
        DrawFacing(K::facingWhich);
        if (placed) DrawText(std::to_string(r->cell), wordX, K::cellY, wordColour);
    }
    if (!placed) return;
    for (int i = 0; i < K::numRows; ++i) K::rows[i].word->DrawSetWord();
    if constexpr (isInfantry<R>)
        for (const SubPosition& s : subPositions) s.word->DrawSetWord();
}

template <typename R>
void Show() {
    // Words left from the panel before are emptied first, since that panel may have used words
    // this one does not set, such as the sub-positions.
    ResetPanelWords();
    base = Tile(480, 1, 300, 550, panelColour);
    closebutton = ShortButton(730, 525);
    InitInputBox(560, 200, panelColour);
    base.DrawTile();
    closebutton.DrawWindow();
    Fill<R>();
}

// ---- places ----

// The record leaves its place: the index there shows another record on the
// same place (a file may hold two), else nothing.
template <typename R>
void Vacate(int place, int index) {
    using K = Kind<R>;
    unsigned char& slot = K::Slot(place);
    // When the slot already shows another record, that one keeps it. Otherwise the slot passes to
    // the highest-numbered other record on the place: with records 3 and 7 both on cell 200 and
    // the slot at 7, moving 7 away leaves 3 there, while moving 3 away changes nothing.
    if (slot != index) return;
    unsigned char other = NOCODE;
    for (int j = 0; j < K::Count() && j < MAXOBJECTS; ++j)
        if (j != index && K::Place(K::Records()[j]) == place) other = static_cast<unsigned char>(j);
    Edit(slot, other);
}

// The record takes place as its new place; one step with the record's change.
template <typename R>
void PutAt(int index, R moved, int place) {
    using K = Kind<R>;
    R& record = K::Records()[index];
    const int old = K::Place(record);
    // The old slot is released while the record still holds its old position, and the new slot is
    // claimed after that. An old place of -1 means no slot to release. All these edits belong to
    // one step, closed by FinishEdit.
    if (old >= 0) Vacate<R>(old, index);
    Edit(record, moved);
    if (place >= 0) Edit(K::Slot(place), static_cast<unsigned char>(index));
    FinishEdit();
}

// Tries sub-positions in the order 0 upwards; -1 means the cell is full.
int FirstFreeSubPosition(int column, int row) {
    for (int k = 0; k < SUBPOSITIONS; ++k)
        if (infantry[InfIndex(row, column, k)] == NOCODE) return k;
    return -1;
}

// Right click in the map: the current record moves to the cell.
template <typename R>
void MoveToCell(int column, int row) {
    using K = Kind<R>;
    R* r = CurrentRecord<R>();
    if (!r || r->cell == -1) return;
    R moved = *r;
    moved.cell = CellOf(row, column);
    int place = moved.cell;
    if constexpr (isInfantry<R>) {
        // The unit's own sub-position counts as taken, so a right click on its own cell still
        // moves it: alone at 0, it goes to 1. In a full cell nothing happens.
        const int k = FirstFreeSubPosition(column, row);
        if (k < 0) return;
        moved.cell_pos = static_cast<unsigned char>(k);
        place = InfIndex(row, column, k);
    } else if (K::Slot(place) != NOCODE) {
        return;  // one unit, one structure record to a cell
    }
    // Reached only when the move is allowed, so a refused one leaves the highlight alone. The full
    // redraw below is needed to remove the mark from the old cell.
    SelectCell(column, row);
    PutAt(K::Current(), moved, place);
    FullRedraw(K::redrawOrder);
    Fill<R>();
}

// ---- walking and picking ----

template <typename R>
void GoToRecord(int index) {
    // The selection is set first because Fill reads the record through it.
    Kind<R>::Current() = index;
    GoToCell(Kind<R>::Records()[index].cell);
    Fill<R>();
}

template <typename R>
void Next() {
    using K = Kind<R>;
    // With nothing selected the search starts at -1 + 1 = 0, which is how 'n' reaches the first
    // record. Free records are skipped, and at the end the selection stays where it is rather than
    // wrapping round.
    for (int i = K::Current() + 1; i < K::Count() && i < MAXOBJECTS; ++i)
        if (K::Records()[i].cell != -1) return GoToRecord<R>(i);
}

template <typename R>
void Previous() {
    using K = Kind<R>;
    // The table limit is tested inside the loop, so a start beyond it still walks down to valid
    // records. With nothing selected the loop does not run.
    for (int i = K::Current() - 1; i >= 0; --i)
        if (i < MAXOBJECTS && K::Records()[i].cell != -1) return GoToRecord<R>(i);
}

template <typename R>
int RecordOnCell(int column, int row) {
    // An infantry cell can hold several units, so the records are searched and the lowest index
    // wins, whatever its sub-position. The other kinds read their index table directly.
    if constexpr (isInfantry<R>) return ScanInf(CellOf(row, column));
    const unsigned char index = Kind<R>::Slot(CellOf(row, column));
    return index == NOCODE ? -1 : index;
}

template <typename R>
void PickOnMap(int column, int row) {
    // The highlight moves even when the cell is empty, which is how the user points at a place for
    // F1; the current record then stays selected.
    SelectCell(column, row);
    const int found = RecordOnCell<R>(column, row);
    if (found < 0 || found == Kind<R>::Current()) return;
    Kind<R>::Current() = found;
    Fill<R>();
}

// ---- editing ----

// Asks for the field's new value through its chooser or the number box;
// false when the user cancels or picks what the field refuses.
template <typename R>
bool AskField(R& r, Field field) {
    // Works on the caller's copy, so a false result leaves the real record as it was, even if a
    // field of the copy was touched.
    switch (field) {
    case Field::type: {
        const int picked = Kind<R>::ChooseType();
        if (picked <= 0) return false;  // "None" is no type
        r.type = static_cast<unsigned char>(picked);
        // The raw text belongs to the code just replaced; kept, it would still be passed to
        // CodeName beside the new code. The other chosen fields clear theirs for the same reason.
        r.rawtype.clear();
        return true;
    }
    case Field::owner: {
        const int picked = ChooseOwner();
        if (picked == -1 || picked == 10) return false;  // objects have an owner
        r.owner = static_cast<unsigned char>(picked);
        r.rawowner.clear();
        return true;
    }
    case Field::action:
        if constexpr (hasAction<R>) {
            const int picked = ChooseUnitAction();
            if (picked == -1) return false;
            r.action = static_cast<unsigned char>(picked);
            r.rawaction.clear();
            return true;
        }
        return false;
    case Field::trigger: {
        const int picked = ChooseTrigger();
        if (picked == -1) return false;
        r.trigger = static_cast<unsigned char>(picked);
        r.rawtrigger.clear();
        return true;
    }
    case Field::health: return InputBox(r.health, 1, 256) != 0;
    case Field::facing: {
        int facing = r.facing;
        if (!InputBox(facing, 1, 255)) return false;
        // Integer division rounds down to a multiple of 16: 47 becomes 32, 255 becomes 240, and
        // anything below 16 becomes 0.
        r.facing = facing / 16 * 16;  // the dial's sixteen directions
        return true;
    }
    case Field::cellPos: return false;
    }
    return false;
}

template <typename R>
void EditField(Field field) {
    R* r = CurrentRecord<R>();
    if (!r || r->cell == -1) return;
    // The whole record is copied, changed and stored by one Edit, so a cancelled chooser opens no
    // step.
    R changed = *r;
    if (!AskField(changed, field)) return;
    Edit(*r, changed);
    FinishEdit();
    Fill<R>();
}

// F1: a new record on the highlighted cell, on a record that holds nothing.
template <typename R>
int FreeRecord() {
    using K = Kind<R>;
    // New records are appended while there is room; freed ones are reused only once the count has
    // reached MAXOBJECTS. Removing a record therefore leaves a gap and does not renumber the
    // others, whose indexes are held in the index table.
    if (K::Count() < MAXOBJECTS) return K::Count();
    for (int i = 0; i < MAXOBJECTS; ++i)
        if (K::Records()[i].cell == -1) return i;
    return -1;
}

template <typename R>
void Add() {
    using K = Kind<R>;
    const int index = FreeRecord<R>();
    if (index < 0) return;
    R added;
    added.health = 256;
    added.cell = CellOf(currY, currX);
    int place = added.cell;
    if constexpr (isInfantry<R>) {
        // The place is checked before the first Edit, so a full or occupied cell ends the call
        // with nothing changed.
        const int k = FirstFreeSubPosition(currX, currY);
        if (k < 0) return;
        added.cell_pos = static_cast<unsigned char>(k);
        place = InfIndex(currY, currX, k);
    } else if (K::Slot(place) != NOCODE) {
        return;
    }
    if constexpr (hasAction<R>) added.action = 1;  // Guard
    Edit(K::Records()[index], added);
    // The count grows only for an appended record: with 5 records the new index is 5 and the count
    // becomes 6, while reusing index 2 leaves it alone. It goes through Edit like the record and
    // the slot, so the three stay together in one step.
    if (index >= K::Count()) Edit(K::Count(), index + 1);
    Edit(K::Slot(place), static_cast<unsigned char>(index));
    FinishEdit();
    K::Current() = index;
    // Adding leaves no old mark to erase, so drawing this kind's marks is enough; Remove needs the
    // full redraw.
    K::DrawMarks();
    Fill<R>();
}

// Del: the current record leaves the scenario; its place is freed.
template <typename R>
void Remove() {
    using K = Kind<R>;
    R* r = CurrentRecord<R>();
    if (!r || r->cell == -1) return;
    // The place has to be worked out before the record is blanked, since it comes from the
    // record's own cell.
    const int place = K::Place(*r);
    if (place >= 0) Vacate<R>(place, K::Current());
    Edit(*r, R{});
    FinishEdit();
    // With no selection, Fill empties the words and shows the hint, so a second Del does nothing
    // and 'n' starts again from the first record.
    K::Current() = -1;
    FullRedraw(K::redrawOrder);
    Fill<R>();
}

// ---- infantry's sub-positions ----

// Digit k, or a left click on its word: the unit there becomes current.
void PickSubPosition(int k) {
    // The unit picked shares the current unit's cell, so the highlight needs no change; a free
    // sub-position or the current unit itself is ignored.
    const InfStruct* r = CurrentRecord<InfStruct>();
    if (!r || r->cell == -1) return;
    const unsigned char holder = infantry[InfIndex(r->cell / MAPSIZE, r->cell % MAPSIZE, k)];
    if (holder == NOCODE || holder == cur_infantry) return;
    cur_infantry = holder;
    Fill<InfStruct>();
}

// Alt-k, or a right click on its word: the unit moves to sub-position k of
// its cell; the highlight's outline stays where it was.
void MoveToSubPosition(int k) {
    const InfStruct* r = CurrentRecord<InfStruct>();
    if (!r || r->cell == -1) return;
    const int row = r->cell / MAPSIZE, column = r->cell % MAPSIZE;
    const int place = InfIndex(row, column, k);
    // An occupied sub-position is refused, including the one the unit already has.
    if (infantry[place] != NOCODE) return;
    InfStruct moved = *r;
    moved.cell_pos = static_cast<unsigned char>(k);
    PutAt(cur_infantry, moved, place);
    // Makes the unit's cell the target of the next F1 without drawing. oldX and oldY are left
    // alone, because they must still name the outline on the screen for SelectCell to erase it.
    currX = column;
    currY = row;
    Fill<InfStruct>();
}

bool HandleSubPositions(const EventMsg& e) {
    for (int k = 0; k < SUBPOSITIONS; ++k) {
        const char digit = char('0' + k);
        HotWord& word = *subPositions[k].word;
        if (Pressed(e, keys::Digit(digit), &word)) {
            PickSubPosition(k);
            return true;
        }
        if (IsKey(e, keys::AltDigit(digit)) || word.RClicked(e)) {
            // Pressed already waits for the release after a left click; the right click needs its
            // own wait. A key event has no button to wait for.
            if (e.type == mouseEventType) MouseButtonUp();
            MoveToSubPosition(k);
            return true;
        }
    }
    return false;
}

// ---- the modes ----

template <typename R>
void Handle(const EventMsg& e) {
    using K = Kind<R>;
    for (int i = 0; i < K::numRows; ++i) {
        const Row& row = K::rows[i];
        // Rows with key 0 are skipped for clicks as well as keys, so the sub-position line only
        // shows its value. A field that matches ends the event here, before the commands below are
        // tried.
        if (row.key && Pressed(e, row.key, row.word)) return EditField<R>(row.field);
    }
    if constexpr (isInfantry<R>)
        if (HandleSubPositions(e)) return;
    int column = 0, row = 0;
    if (Pressed(e, keys::v, &StartPos)) {
        if (CurrentRecord<R>()) ShowStartingView();
    } else if (IsKey(e, keys::f1)) {
        Add<R>();
    } else if (IsKey(e, keys::del)) {
        Remove<R>();
    } else if (IsKey(e, keys::n)) {
        Next<R>();
    } else if (IsKey(e, keys::p)) {
        Previous<R>();
    } else if (IsKey(e, keys::ctrlW)) {
        // Only a placed record has a cell to return to; a free one would send -1 to GoToCell.
        if (CurrentPlaced<R>()) GoToCell(CurrentRecord<R>()->cell);
    } else if (MapClicked(e, 1, column, row)) {
        PickOnMap<R>(column, row);
    } else if (MapClicked(e, 2, column, row)) {
        MoveToCell<R>(column, row);
        MouseButtonUp();  // a move acts once per press
    }
}

// ---- the base list ----

unsigned char& BaseAt(int column, int row) { return Base[CellOf(row, column)]; }

std::string_view StructureName(int value) {
    // A base entry is a bare code without raw text from the file, hence the empty last argument.
    return CodeName(structurenames, NUMSTRUCTURENAMES, static_cast<unsigned char>(value), {});
}

// The type of the structure record standing on the cell, as plain text.
void StructureOnCell(int column, int row) {
    const unsigned char index = structures[CellOf(row, column)];
    if (index == NOCODE || index >= MAXOBJECTS) return;
    DrawText(Kind<BldStruct>::TypeName(blddata[index]), wordX, 50, wordColour);
}

// The base list has one value per cell instead of records, so it is handled through these
// callbacks. BaseAt returns a reference, giving the layer code access to the cell itself. The
// entries are positional, so their order has to follow PaintedLayer.
const PaintedLayer baseLayer = {{"[BASE] entry", "Structure", "Active"},
                                wordX,
                                keys::a,
                                keys::b,
                                &cur_base,
                                BaseAt,
                                StructureName,
                                ChooseBuilding,
                                DrawBase,
                                false,
                                StructureOnCell};

}  // namespace

// Returns the lowest matching index. The cell should be a real one: -1 would match the first free
// record.
int ScanInf(int cell) {
    for (int i = 0; i < num_infantry && i < MAXOBJECTS; ++i)
        if (infdata[i].cell == cell) return i;
    return -1;
}

// Draws the hand of the dial for infantry (1), units (2) or structures (any other value), using
// facing 0 when none is selected. It does not erase an earlier hand; Fill clears the area first.
void DrawFacing(int which) {
    const int facing = which == 1   ? (cur_infantry >= 0 ? infdata[cur_infantry].facing : 0)
                       : which == 2 ? (cur_vehicle >= 0 ? vehdata[cur_vehicle].facing : 0)
                                    : (cur_building >= 0 ? blddata[cur_building].facing : 0);
    // A facing outside the table is drawn as 0 degrees, straight up.
    const int degrees = facing >= 0 && facing <= 258 ? int(lookuptable[facing]) : 0;
    // The lengths are taken without sign and the quadrant tests below choose the direction, with 0
    // degrees at the top and y growing downwards. For 225 degrees both lengths are 35, so the tip
    // is at (680 - 35, 400 + 35) = (645, 435), the lower left.
    const int dx = int(std::fabs(std::sin(degrees / 57.3) * dialRadius));
    const int dy = int(std::fabs(std::cos(degrees / 57.3) * dialRadius));
    const int x = degrees <= 180 ? dialX + dx : dialX - dx;
    const int y = degrees <= 90 || degrees > 270 ? dialY - dy : dialY + dy;
    CursorHidden hidden;
    kit::drawLine(kit::set, 0, dialX, dialY, x, y);
    kit::fillCircle(kit::set, 0, x, y, 2);
}

void ShowInfantry() { Show<InfStruct>(); }
void ShowVehicles() { Show<VehStruct>(); }
void ShowBuilding() { Show<BldStruct>(); }
void DrawInfData() { Fill<InfStruct>(); }
void VehicleInfo() { Fill<VehStruct>(); }
void BuildingInfo() { Fill<BldStruct>(); }
void ShowBase() { ShowPaintedLayer(baseLayer); }
void BaseInfo() { PaintedLayerInfo(baseLayer); }

// Entering a mode paints that kind's marks on the map before opening the panel; ShowInfantry alone
// leaves the map untouched. The other record modes work the same way.
void EnterInfantry() {
    DrawInf();
    ShowInfantry();
}

void EnterVehicles() {
    DrawVehicles();
    ShowVehicles();
}

void EnterBuildings() {
    DrawBuildings();
    ShowBuilding();
}

void EnterBase() {
    DrawBase();
    ShowBase();
}

void HandleInfantry(const EventMsg& e) { Handle<InfStruct>(e); }
void HandleVehicles(const EventMsg& e) { Handle<VehStruct>(e); }
void HandleBuildings(const EventMsg& e) { Handle<BldStruct>(e); }
void HandleBase(const EventMsg& e) { HandlePaintedLayer(baseLayer, e); }

}  // namespace editor
