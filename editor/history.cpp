#include "history.h"

#include <cstddef>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace editor {

namespace {

using history::Change;
using Step = std::vector<Change>;

constexpr size_t nowhere = std::numeric_limits<size_t>::max();

struct History {
    std::vector<Step> done;    // oldest first
    std::vector<Step> undone;  // the next to redo last
    Step open;
    std::unordered_map<const void*, size_t> openPlaces;  // place -> its change in open
    size_t saved = 0;  // done.size() when the file held what the tables hold
};

History h;

bool Unchanged(const Change& change) {
    return std::visit([](const auto& slot) { return slot.before == slot.after; }, change);
}

void Apply(const Change& change, bool undo) {
    std::visit([undo](const auto& slot) { *slot.place = undo ? slot.before : slot.after; }, change);
}

}  // namespace

void history::Record(Change change, const void* place) {
    const auto known = h.openPlaces.find(place);
    if (known == h.openPlaces.end()) {
        h.openPlaces.emplace(place, h.open.size());
        h.open.push_back(std::move(change));
        return;
    }
    // The place changes again: the step keeps its first value and takes the new one.
    std::visit(
        [&change](auto& first) {
            first.after = std::get<std::decay_t<decltype(first)>>(change).after;
        },
        h.open[known->second]);
}

void EndEdit() {
    Step step;
    for (Change& change : h.open)
        if (!Unchanged(change)) step.push_back(std::move(change));
    h.open.clear();
    h.openPlaces.clear();
    if (step.empty()) return;
    h.undone.clear();
    if (h.saved > h.done.size()) h.saved = nowhere;  // that state can no longer be reached
    h.done.push_back(std::move(step));
}

bool UndoEdit() {
    EndEdit();
    if (h.done.empty()) return false;
    Step step = std::move(h.done.back());
    h.done.pop_back();
    for (auto change = step.rbegin(); change != step.rend(); ++change) Apply(*change, true);
    h.undone.push_back(std::move(step));
    return true;
}

bool RedoEdit() {
    EndEdit();
    if (h.undone.empty()) return false;
    Step step = std::move(h.undone.back());
    h.undone.pop_back();
    for (const Change& change : step) Apply(change, false);
    h.done.push_back(std::move(step));
    return true;
}

bool UnsavedChanges() { return h.saved != h.done.size() || !h.open.empty(); }

void MarkSaved() {
    EndEdit();
    h.saved = h.done.size();
}

void ForgetEdits() { h = History{}; }

}  // namespace editor
