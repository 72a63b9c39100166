// Undo and redo over random edit sessions of the real editor: every kind of
// edit, in every mode; undoing them all saves the file as it was, and
// redoing them all saves what the edits saved.
#include "editing.h"
#include "session.h"

#include "scenario_gen.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace editing;

namespace {

class RandomEdits {
public:
    explicit RandomEdits(unsigned seed) : random_(seed) {}

    // A script of count complete actions, each from the map alone back to it.
    std::string Script(int count, bool undoBetween) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            s += Action();
            if (undoBetween && Below(4) == 0) s += Below(2) ? "key Ctrl-Z\n" : "key Ctrl-Y\n";
        }
        return s;
    }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string Cell(const char* button = "left") {
        return ClickCell(1 + Below(62), 1 + Below(62), button);
    }
    std::string Number(int limit) { return TypeNumber(std::to_string(Below(limit))); }

    // One edit of the current record of an object panel.
    std::string ObjectEdit(const std::initializer_list<std::pair<int, int>>& typeColumns, int types,
                           bool infantry) {
        switch (Below(infantry ? 10 : 9)) {
        case 0: return "key t\n" + PickSide(Below(types), typeColumns);
        case 1: return "key o\n" + PickSide(Below(11));
        case 2: return "key h\n" + Number(400);
        case 3: return "key f\n" + Number(300);
        case 4: return "key g\n" + PickFull(Below(126));
        case 5: return Cell("right");
        case 6: return Cell() + "key F1\n";
        case 7: return "key Del\n";
        case 8: return infantry || Below(2) ? "key a\n" + PickSide(Below(21)) : "key Del\n";
        default: return "key Alt-" + std::to_string(Below(5)) + "\n";
        }
    }

    std::string Walk() {
        std::string s;
        for (int n = Below(6); n > 0; --n) s += Below(3) ? "key n\n" : "key p\n";
        return s;
    }

    std::string Action() {
        switch (Below(9)) {
        case 0: return "key i\n" + Walk() + ObjectEdit({{520, 0}}, 21, true) + "key Esc\n";
        case 1: return "key u\n" + Walk() + ObjectEdit(unitColumns, 27, false) + "key Esc\n";
        case 2: return "key b\n" + Walk() + ObjectEdit(structureColumns, 61, false) + "key Esc\n";
        case 3:
            return "key o\nkey a\n" + PickSide(Below(29), overlayColumns) +
                   Drag({{1 + Below(62), 1 + Below(62)}, {1 + Below(62), 1 + Below(62)}}) +
                   "key Esc\n";
        case 4:
            return "key m\n" + Cell() + "key s\n" + PickSide(Below(13)) + Cell("right") +
                   "key Esc\n";
        case 5: return "key c\nkey a\n" + PickFull(Below(126)) + Cell("right") + "key Esc\n";
        case 6:
            return "key e\nkey a\n" + PickSide(Below(61), structureColumns) + Cell("right") +
                   Cell() + "key b\n" + PickSide(Below(61), structureColumns) + "key Esc\n";
        case 7:
            return "key w\n" + ClickWord(575, 30 + 17 * Below(20)) +
                   (Below(2) ? Cell("right") : std::string("key k\n")) + "key Esc\n";
        default: return TriggerEdit();
        }
    }

    std::string TriggerEdit() {
        std::string s = "key t\nkey c\n" + PickFull(Below(126));
        switch (Below(6)) {
        case 0: return s + "key F1\nkey Esc\n";
        case 1: return s + "key e\n" + PickSide(Below(17)) + "key Esc\n";
        case 2: return s + "key a\n" + PickSide(Below(18)) + "key Esc\n";
        case 3: return s + "key n\n" + Number(40000) + "key Esc\n";
        case 4: return s + "key t\n" + PickFull(Below(13)) + "key Esc\n";
        default:
            return s + "key m\nkey Backspace\nkey Backspace\ntype q" + std::to_string(Below(99)) +
                   "\nkey Enter\nkey Esc\n";
        }
    }

    std::mt19937 random_;
};

class UndoRedo : public ::testing::TestWithParam<unsigned> {
protected:
    Session session;
    fixtures::ScenarioOptions options;
    std::string ini = fixtures::ScenarioIni(options);

    // The scenario as the fixture writes it, the script, SAVE: the file saved.
    std::string Saved(const std::string& script) {
        const std::vector<unsigned char> bin = fixtures::ScenarioBin();
        session.WriteFile("gen.ini", ini);
        session.WriteFile("gen.bin", std::string(bin.begin(), bin.end()));
        EXPECT_EQ(session.Run("gen", script + "key s\nkey q\n"), 0) << session.Stderr();
        return session.ReadFile("gen.ini");
    }
};

std::string Times(int n, const char* line) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line;
    return s;
}

TEST_P(UndoRedo, UndoingEveryEditSavesTheFileAsItWas) {
    const int actions = 14;
    const std::string edits = RandomEdits(GetParam()).Script(actions, true);
    // Each action makes at most three steps.
    EXPECT_EQ(Saved(edits + Times(3 * actions, "key Ctrl-Z\n")), ini);
}

TEST_P(UndoRedo, RedoingEveryEditSavesWhatTheEditsSaved) {
    const int actions = 14;
    const std::string edits = RandomEdits(GetParam() + 1000).Script(actions, false);
    const std::string edited = Saved(edits);
    EXPECT_NE(edited, ini) << "the edits changed something";
    const std::string undoRedo =
        Times(3 * actions, "key Ctrl-Z\n") + Times(3 * actions, "key Ctrl-Y\n");
    EXPECT_EQ(Saved(edits + undoRedo), edited);
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedo, ::testing::Range(1u, 9u));

}  // namespace
