#include "history.h"

#include <cstddef>
#include <limits>
#include <set>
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
    size_t saved = 0;  // done.size() when the file held what the tables hold
};

History h;

// Whether the step leaves every place it touched as it found it: the first
// change of each place holds what the step found there. (A place that an
// earlier change of an overlapping one had already changed counts as
// changed; no edit steps back through such a pair.)
bool ChangesNothing(const Step& step) {
    std::set<std::pair<const void*, size_t>> seen;
    for (const Change& change : step) {
        const bool first = std::visit(
            [&](const auto& slot) {
                return seen.insert({slot.place, change.index()}).second;
            },
            change);
        if (first &&
            !std::visit([](const auto& slot) { return *slot.place == slot.before; }, change))
            return false;
    }
    return true;
}

void Apply(const Change& change, bool undo) {
    std::visit([undo](const auto& slot) { *slot.place = undo ? slot.before : slot.after; }, change);
}

}  // namespace

void history::Record(Change change) { h.open.push_back(std::move(change)); }

void EndEdit() {
    Step step = std::move(h.open);
    h.open.clear();
    if (step.empty() || ChangesNothing(step)) return;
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
