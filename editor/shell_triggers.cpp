/*
 * Lets one trigger of the table be picked, created and changed on a side panel. The rows table
 * drives it: TriggerInfo builds and draws a hot word per row from FieldText, and HandleTriggers
 * matches an event against the same rows. A change is made on a copy of the record, handed to Edit
 * and closed with FinishEdit, after which the panel is redrawn. Entry 0 of the table stands for
 * "None", so editing starts at index 1. ShowTrigger has to run first, as it lays the tile and
 * places the input box.
 */
#include "shell_triggers.h"

#include "chooser.h"
#include "defns.h"
#include "history.h"
#include "inputbox.h"
#include "mous.h"
#include "shell.h"
#include "textbox.h"

#include <pc/ascii.h>
#include <pc/kit.h>

#include <cstring>
#include <string>

namespace editor {

namespace {

namespace kit = pc::kit;

constexpr int panelColour = faceColour;
constexpr int wordColour = litColour;
constexpr int wordX = 590;
constexpr int labelX = 510;
constexpr int lastTrigger = 125;  // with the "None" entry, 126 in the table

enum class Field { current, name, event, action, number, side, teamtype, repeat };

// Drawing and input both read these rows, so a new field needs a row as well as a case in
// FieldText and AskField.
struct Row {
    Field field;
    HotWord* word;
    const char* label;
    int y;
    unsigned int key;
};

// In the order the words are drawn.
const Row rows[] = {
    {Field::current, &hotWactive, "Current", 20, keys::c},
    {Field::name, &hotWtype, "Name", 60, keys::m},
    {Field::event, &hotWowner, "Event", 80, keys::e},
    {Field::action, &hotWhealth, "Action", 100, keys::a},
    {Field::number, &hotWtrigger, "Number", 120, keys::n},
    {Field::side, &hotWaction, "Side", 140, keys::s},
    {Field::teamtype, &hotWfacing, "Teamtype", 160, keys::t},
    {Field::repeat, &hotWcell_pos, "Repeat", 180, keys::r},
};

// The Current and Name rows both show the trigger's name: the first is there to pick another
// trigger, the second to rename this one.
std::string FieldText(const TrigStruct& t, Field field) {
    switch (field) {
    case Field::current:
    case Field::name: return t.name;
    case Field::event: return std::string(CodeName(trigevents, NUMTRIGEVENTS, t.event, t.rawevent));
    case Field::action:
        return std::string(CodeName(trigactions, NUMTRIGACTIONS, t.action, t.rawaction));
    case Field::number: return std::to_string(t.time);
    case Field::side: return std::string(CodeName(teamnames, NUMTEAMNAMES, t.side, t.rawside));
    case Field::teamtype: return std::string(TeamTypeName(t.team, t.rawteam));
    case Field::repeat: return std::to_string(t.repeat);
    }
    return {};
}

// Index 0 counts as no current trigger, and so does one at or past num_triggers, which an undone
// addition can leave behind.
bool HasCurrent() { return cur_trigger > 0 && cur_trigger < num_triggers; }

void SetName(TrigStruct& t, const std::string& name) {
    // The whole array is cleared because the == of TrigStruct compares all 20 bytes: leftovers
    // behind a shorter name would make equal names differ. At most 19 characters follow, so the
    // last byte stays the terminator.
    std::memset(t.name, 0, sizeof t.name);
    name.copy(t.name, NAMELEN - 1);
}

// A chooser's pick into a code field; -1 keeps it.
bool Pick(int picked, unsigned char& code, std::string& raw) {
    if (picked == -1) return false;
    code = static_cast<unsigned char>(picked);
    // The kept text belongs to the value just replaced, so it goes as soon as a real code is
    // chosen.
    raw.clear();
    return true;
}

// Asks for the field's new value; false when nothing is to change.
bool AskField(TrigStruct& t, Field field) {
    switch (field) {
    case Field::name: {
        std::string name = t.name;
        InitTextBox(560, 200);
        if (!TextBox(name) || !NameAllowed(name)) return false;
        SetName(t, name);
        return true;
    }
    case Field::event: return Pick(ChooseEvent(), t.event, t.rawevent);
    case Field::action: return Pick(ChooseAction(), t.action, t.rawaction);
    case Field::number: return InputBox(t.time, 0, 32767) != 0;
    case Field::side: return Pick(ChooseOwner(), t.side, t.rawside);
    case Field::teamtype: return Pick(ChooseTeamtype(teamtypes, num_teamtypes), t.team, t.rawteam);
    case Field::repeat: return InputBox(t.repeat, 0, 2) != 0;
    case Field::current: return false;
    }
    return false;
}

void ChooseCurrent() {
    const int picked = ChooseTrigger();
    // A negative result and 0, the "None" entry, both leave the current trigger as it was.
    if (picked <= 0) return;
    cur_trigger = picked;
    TriggerInfo();
}

// The seven fields of the current trigger; the "None" entry never changes.
void EditField(Field field) {
    if (!HasCurrent()) return;
    // The copy lets a cancelled or refused answer leave the record untouched, and gives Edit the
    // old and the new record side by side.
    TrigStruct changed = triggers[cur_trigger];
    if (!AskField(changed, field)) return;
    Edit(triggers[cur_trigger], changed);
    FinishEdit();
    TriggerInfo();
}

void AddTrigger() {
    // The new record lands at index num_triggers: with 125 entries it takes index 125 and the
    // count becomes 126, after which nothing more is added. A count below 1 would put it in the
    // place of "None".
    if (num_triggers > lastTrigger || num_triggers < 1) return;
    TrigStruct added;
    SetName(added, FreeTriggerName());
    added.side = 10;  // None
    Edit(triggers[num_triggers], added);
    // Taken before the count moves on, so that it names the slot just filled.
    const int index = num_triggers;
    Edit(num_triggers, num_triggers + 1);
    FinishEdit();
    cur_trigger = index;
    TriggerInfo();
}

}  // namespace

std::string FreeTriggerName() {
    auto taken = [](const std::string& name) {
        for (int i = 0; i < num_triggers && i < MAXTRIGGERS; ++i)
            if (pc::ascii::sameIgnoringCase(triggers[i].name, name)) return true;
        return false;
    };
    std::string name = "NewTrig";
    // With "NewTrig" and "newtrig2" both taken, the result is "NewTrig3".
    for (int n = 2; taken(name); ++n) name = "NewTrig" + std::to_string(n);
    return name;
}

bool NameAllowed(std::string_view name) {
    // This refuses every name that begins with "None", such as "Nonesuch", not just the word
    // itself.
    if (pc::ascii::startsWithIgnoringCase(name, "None")) return false;
    // The current trigger is skipped, so a change of case in its own name passes.
    for (int i = 0; i < num_triggers && i < MAXTRIGGERS; ++i)
        if (i != cur_trigger && pc::ascii::sameIgnoringCase(triggers[i].name, name)) return false;
    return true;
}

void ShowTrigger() {
    ResetPanelWords();
    base = Tile(480, 1, 300, 550, panelColour);
    closebutton = ShortButton(730, 525);
    InitInputBox(560, 200, panelColour);
    base.DrawTile();
    closebutton.DrawWindow();
    TriggerInfo();
}

void TriggerInfo() {
    {
        // Cleared without a current trigger too: one undone leaves nothing.
        CursorHidden hidden;
        kit::fillBox(kit::set, panelColour, 491, 12, 765, 520);
    }
    if (!HasCurrent()) {
        ResetPanelWords();
        return;
    }
    const TrigStruct& t = triggers[cur_trigger];
    // Building each word anew makes its width, and so the area that takes clicks, fit the new
    // text.
    for (const Row& row : rows)
        *row.word = HotWord(wordX, row.y, panelColour, wordColour, FieldText(t, row.field).c_str());
    {
        CursorHidden hidden;
        for (const Row& row : rows)
            kit::drawString(kit::set, labelColour, panelColour, row.label, labelX, row.y);
    }
    for (const Row& row : rows) row.word->DrawSetWord();
}

void EnterTriggers() { ShowTrigger(); }

void HandleTriggers(const EventMsg& e) {
    for (const Row& row : rows)
        if (Pressed(e, row.key, row.word)) {
            if (row.field == Field::current) ChooseCurrent();
            else EditField(row.field);
            // One event serves one row; F1 is looked at only when no row took the event.
            return;
        }
    if (IsKey(e, keys::f1)) AddTrigger();
}

}  // namespace editor
