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

// Writes key scripts for the editor from one seeded generator. Each action opens a panel from the
// map, makes an edit there and ends with Esc, so that the next action's first letter is again read
// by the map. A seed gives the same script on each run of one build; another compiler may give
// another, since the standard fixes neither the distribution's algorithm nor the order in which
// the operands of + are evaluated.
class RandomEdits {
public:
    explicit RandomEdits(unsigned seed) : random_(seed) {}

    // A script of count complete actions, each from the map alone back to it.
    std::string Script(int count, bool undoBetween) {
        // With undoBetween, one action in four on average is followed by an undo or a redo, evenly
        // split. Without it the condition stops at the flag and draws no number, so the same seed
        // gives different actions for the two settings.
        std::string s;
        for (int i = 0; i < count; ++i) {
            s += Action();
            if (undoBetween && Below(4) == 0) s += Below(2) ? "key Ctrl-Z\n" : "key Ctrl-Y\n";
        }
        return s;
    }

private:
    // The distribution includes both ends, hence n - 1: Below(4) gives 0 to 3. n must be at least
    // 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string Cell(const char* button = "left") {
        return ClickCell(1 + Below(62), 1 + Below(62), button);
    }
    std::string Number(int limit) { return TypeNumber(std::to_string(Below(limit))); }

    // One edit of the current record of an object panel.
    std::string ObjectEdit(const std::initializer_list<std::pair<int, int>>& typeColumns, int types,
                           bool infantry) {
        // Ten kinds for infantry and nine for the rest, so the Alt key of the default case is
        // drawn for infantry alone. Case 8 splits for the others: half of it is a second Delete,
        // which makes Delete 1/9 + 1/18, or one edit in six.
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
            // The right click puts the active structure on one cell; the left click then chooses a
            // second cell, and 'b' gives that one a structure directly.
            return "key e\nkey a\n" + PickSide(Below(61), structureColumns) + Cell("right") +
                   Cell() + "key b\n" + PickSide(Below(61), structureColumns) + "key Esc\n";
        case 7:
            // Twenty words 17 pixels apart, at y from 30 to 30 + 17 * 19 = 353.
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

    // All draws share this state, so one more or one fewer call to Below changes everything drawn
    // after it.
    std::mt19937 random_;
};

// Takes the seed as its parameter. GoogleTest builds a new object for each test, and Saved writes
// both files anew, so no run starts from what an earlier one saved.
class UndoRedo : public ::testing::TestWithParam<unsigned> {
protected:
    Session session;
    fixtures::ScenarioOptions options;
    // Initialised from options, which therefore has to be declared above it.
    std::string ini = fixtures::ScenarioIni(options);

    // The scenario as the fixture writes it, the script, SAVE: the file saved.
    std::string Saved(const std::string& script) {
        const std::vector<unsigned char> bin = fixtures::ScenarioBin();
        session.WriteFile("gen.ini", ini);
        session.WriteFile("gen.bin", std::string(bin.begin(), bin.end()));
        // The script must end at the map, where the appended 's' saves and 'q' quits.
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
    // Seeds 1001 to 1008, so other scripts than the test above. No undo in between: had the script
    // ended on one, the 42 redos would bring that step back and the file would rightly differ from
    // edited.
    const std::string edits = RandomEdits(GetParam() + 1000).Script(actions, false);
    const std::string edited = Saved(edits);
    // Without this a script that edits nothing would pass.
    EXPECT_NE(edited, ini) << "the edits changed something";
    const std::string undoRedo =
        Times(3 * actions, "key Ctrl-Z\n") + Times(3 * actions, "key Ctrl-Y\n");
    EXPECT_EQ(Saved(edits + undoRedo), edited);
}

// The end of the range is excluded: seeds 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, UndoRedo, ::testing::Range(1u, 9u));

// One of everything, on rock.
ScenarioFiles SmallScenario() {
    ScenarioFiles s;
    s.Fill(20);
    // Cells count 64 to a row, so 650 is column 10 of row 10. The objects and marks stand side by
    // side from 650 to 657, away from rows 30 to 37, where the edits below click.
    s.ini = Line("[Basic]") + Line("Name=steps") + Line("") + Line("[Map]") +
            Line("Theater=TEMPERATE") + Line("X=1") + Line("Y=1") + Line("Width=62") +
            Line("Height=62") + Line("") + Line("[TeamTypes]") + Line("alpha=x") + Line("") +
            Line("[Triggers]") + Line("t1=Any,Win,0,GoodGuy,None,0") +
            Line("t2=Any,Lose,0,BadGuy,alpha,0") + Line("") + Line("[Units]") +
            Line("000=GoodGuy,MTNK,256,650,0,Guard,None") + Line("") + Line("[Infantry]") +
            Line("000=GoodGuy,E1,256,651,0,Guard,0,None") + Line("") + Line("[Structures]") +
            Line("000=GoodGuy,FACT,256,652,0,None") + Line("") + Line("[Overlay]") +
            Line("653=BRIK") + Line("") + Line("[Smudge]") + Line("654=CR1,654,0") + Line("") +
            Line("[CellTriggers]") + Line("655=t1") + Line("") + Line("[Waypoints]") +
            Line("1=656") + Line("0=657") + Line("") + Line("[Base]") + Line("000=FACT,167774720") +
            Line("Count=1") + Line("");
    return s;
}

class Steps : public ::testing::Test {
protected:
    Session session;
    const ScenarioFiles files = SmallScenario();
    std::string Saved(const std::string& script) {
        session.Write("scen", files);
        EXPECT_EQ(session.Run("scen", script + "key s\nkey q\n"), 0) << script << session.Stderr();
        return session.ReadFile("scen.ini");
    }
};

TEST_F(Steps, EveryCompletedActionIsOneStep) {
    // Each from the map back to it: one Ctrl-Z takes it back whole, one
    // Ctrl-Y does it again.
    const std::string actions[] = {
        "key i\nkey n\nkey t\n" + PickSide(2) + "key Esc\n",
        "key i\nkey n\n" + ClickCell(30, 30, "right") + "key Esc\n",
        "key i\nkey n\nkey Alt-3\nkey Esc\n",
        "key i\n" + ClickCell(31, 30) + "key F1\nkey Esc\n",
        "key u\nkey n\nkey Del\nkey Esc\n",
        "key u\n" + ClickCell(31, 31) + "key F1\nkey Esc\n",
        "key u\nkey n\nkey h\n" + TypeNumber("7") + "key Esc\n",
        "key b\nkey n\nkey f\n" + TypeNumber("64") + "key Esc\n",
        "key b\nkey n\n" + ClickCell(32, 30, "right") + "key Esc\n",
        "key o\nkey a\n" + PickSide(4, overlayColumns) + Drag({{30, 32}, {31, 32}, {32, 33}}) +
            "key Esc\n",
        "key m\n" + ClickCell(30, 34) + "key s\n" + PickSide(3) + "key Esc\n",
        "key c\nkey a\n" + PickFull(2) + ClickCell(30, 35, "right") + "key Esc\n",
        "key e\n" + ClickCell(30, 36) + "key b\n" + PickSide(9, structureColumns) + "key Esc\n",
        "key w\n" + ClickWord(575, 30) + ClickCell(30, 37, "right") + "key Esc\n",
        "key w\n" + ClickWord(575, 47) + "key k\nkey Esc\n",
        "key t\nkey F1\nkey Esc\n",
        "key t\nkey e\n" + PickSide(3) + "key Esc\n",
        "key t\nkey m\ntype z\nkey Enter\nkey Esc\n",
        "key t\nkey r\n" + TypeNumber("1") + "key Esc\n",
    };
    // The baseline is what an unedited run saves, not the text above, so whatever saving rewrites
    // cancels out.
    const std::string original = Saved("");
    for (const std::string& action : actions) {
        const std::string edited = Saved(action);
        EXPECT_NE(edited, original) << action;
        // An action that made two steps would leave the first one in the file here; one that
        // changed nothing has already failed above.
        EXPECT_EQ(Saved(action + "key Ctrl-Z\n"), original) << action;
        EXPECT_EQ(Saved(action + "key Ctrl-Z\nkey Ctrl-Y\n"), edited) << action;
    }
}

TEST_F(Steps, ChoosingAndWalkingMakeNoStep) {
    // After an edit, none of these is a step: Ctrl-Z still takes back the edit.
    const std::string edit = "key u\nkey n\nkey h\n" + TypeNumber("7") + "key Esc\n";
    const std::string others[] = {
        "key o\nkey a\n" + PickSide(4, overlayColumns) + "key Esc\n",  // the active value
        "key t\nkey c\n" + PickFull(2) + "key Esc\n",                  // the current trigger
        "key i\nkey n\nkey p\n" + ClickCell(5, 5) + "key Esc\n",       // walking, picking
        "key u\nkey n\nkey h\nkey Enter\nkey t\n" + PickSide(0) +      // a value it has,
            "key o\n" + PickSide(10) + "key Esc\n",                    // "None" refused
        "key t\nkey m\nkey Esc\nkey e\nkey Esc\nkey Esc\n",            // cancelled
        ClickCell(9, 9) + "key r\nkey d\nkey v\n",                     // the map alone
    };
    const std::string original = Saved("");
    // Had any of these made a step, even one that changes nothing, the single Ctrl-Z would take
    // that back and the 7 would stay in the file.
    for (const std::string& other : others)
        EXPECT_EQ(Saved(edit + other + "key Ctrl-Z\n"), original) << other;
}

}  // namespace
