// The one place every change to the scenario goes through. Edit replaces a
// value and records the one it replaced; EndEdit closes the step (one
// completed action: a paint stroke, a confirmed box, a chooser pick, a
// move). Undo and redo then walk the steps, with no limit but memory.
#pragma once

#include <variant>

#include "structs.h"

namespace editor {

namespace history {

template <typename T>
struct Slot {
    T* place;
    T before;
    T after;
};

using Change = std::variant<Slot<unsigned char>, Slot<int>, Slot<VehStruct>, Slot<InfStruct>,
                            Slot<BldStruct>, Slot<TrigStruct>>;

// Adds a change to the open step. A place may change more than once in a
// step, and places may overlap (a record and its first field): the changes
// are kept in order, so that undo and redo pass them back in order.
void Record(Change change);

}  // namespace history

// Sets place to value as part of the open step. Setting the value a place
// already holds records nothing.
template <typename T>
void Edit(T& place, const T& value) {
    if (place == value) return;
    history::Record(history::Slot<T>{&place, place, value});
    place = value;
}

// Closes the open step. A step that leaves every place as it found it is
// dropped; a step kept drops the steps that could be redone.
void EndEdit();
// The last step undone, or the last undone step done again; false when
// there is none.
bool UndoEdit();
bool RedoEdit();
// The scenario differs from what was loaded or last saved (by the steps
// between the two, not by comparing the tables).
bool UnsavedChanges();
// What the scenario is now is what the file holds.
void MarkSaved();
// Drops every step (a new scenario).
void ForgetEdits();

}  // namespace editor
