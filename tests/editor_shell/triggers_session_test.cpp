// Editing triggers in the real editor: adding with F1 under a name no
// trigger has, each field through its chooser or box, renaming with the
// text box and the names it refuses, and triggers that survive a save.
#include "editing.h"
#include "session.h"

#include "scenario_gen.h"

#include <gtest/gtest.h>

#include <string>

using namespace editing;

namespace {

ScenarioFiles Scenario(const std::string& triggers, const std::string& more = "") {
    ScenarioFiles s;
    s.Fill(255);
    s.ini = Line("[Basic]") + Line("Name=triggers") + Line("") + Line("[TeamTypes]") +
            Line("alpha=x") + Line("beta=y") + Line("") + Line("[Triggers]") + triggers + Line("") +
            more + Line("[Briefing]") + Line("1=end");
    return s;
}

// The saved trigger lines.
std::string Triggers(const std::string& ini) {
    const size_t start = ini.find("[Triggers]\r\n") + 12;
    return ini.substr(start, ini.find("\r\n\r\n", start) + 2 - start);
}

class TriggerEditing : public ::testing::Test {
protected:
    Session session;
    std::string Edit(const ScenarioFiles& files, const std::string& script) {
        session.Write("scen", files);
        EXPECT_EQ(session.Run("scen", script + "key Esc\nkey s\nkey q\n"), 0) << session.Stderr();
        return session.ReadFile("scen.ini");
    }
};

TEST_F(TriggerEditing, NewTriggersTakeTheFirstFreeName) {
    // "newtrig" is taken (ignoring case) and so is "NewTrig2": F1 gives
    // NewTrig3, then NewTrig4, each with the new trigger's values.
    const ScenarioFiles files = Scenario(Line("newtrig=Any,Win,1,GoodGuy,alpha,1") +
                                         Line("NewTrig2=Any,Win,2,GoodGuy,None,0"));
    const std::string ini = Edit(files, "key t\nkey F1\nkey F1\n");
    EXPECT_EQ(Triggers(ini), Line("newtrig=Any,Win,1,GoodGuy,alpha,1") +
                                 Line("NewTrig2=Any,Win,2,GoodGuy,None,0") +
                                 Line("NewTrig3=None,None,0,None,None,0") +
                                 Line("NewTrig4=None,None,0,None,None,0"));
}

TEST_F(TriggerEditing, EveryFieldOfTheCurrentTrigger) {
    const ScenarioFiles files = Scenario(Line("t1=Any,Win,0,GoodGuy,None,0"));
    const std::string script =
        "key t\n"
        "key e\n" +
        PickSide(16) +                                 // Built It
        "key a\n" + PickSide(4) +                      // Dstry Team
        "key n\n" + TypeNumber("99999") +              // held at 32767
        "key s\n" + PickSide(10) +                     // None is a side
        "key t\n" + PickFull(2) +                      // beta
        "key r\n" + TypeNumber("5") +                  // held at 2
        "key m\nkey Backspace\ntype x9\nkey Enter\n";  // tx9
    EXPECT_EQ(Triggers(Edit(files, script)), Line("tx9=Built It,Dstry Team,32767,None,beta,2"));
}

TEST_F(TriggerEditing, RenamingRefusesNamesThatWouldNameAnother) {
    const ScenarioFiles files =
        Scenario(Line("win=Any,Win,0,GoodGuy,None,0") + Line("lose=Any,Lose,0,BadGuy,None,0"));
    auto rename = [](const std::string& typed) {
        return "key m\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\ntype " + typed +
               "\nkey Enter\n";
    };
    const std::string script = "key t\n" + rename("LOSE") +  // another trigger's name
                               rename("Nonesuch") +          // read back as "None"
                               "key m\nkey Esc\n" +          // cancelled
                               "key m\nkey Backspace\nkey Backspace\nkey Backspace\nkey Enter\n" +
                               rename("WIN");  // its own name in capitals: taken
    EXPECT_EQ(Triggers(Edit(files, script)),
              Line("WIN=Any,Win,0,GoodGuy,None,0") + Line("lose=Any,Lose,0,BadGuy,None,0"));
}

TEST_F(TriggerEditing, LongNamesAreKeptWholeAndOnlyShortened) {
    // Up to 19 characters are kept; letters are taken below 9 only.
    const ScenarioFiles files = Scenario(Line("abcdefghijklmnopqrs=Any,Win,0,GoodGuy,None,0"));
    std::string backspaces;
    for (int k = 0; k < 11; ++k) backspaces += "key Backspace\n";
    const std::string script =
        "key t\nkey m\nsnap open\ntype xy\nkey Backspace\nkey Enter\n"  // 18 characters
        "key m\n" +
        backspaces + "type a -_bc\nkey Enter\n";  // not a blank, dash or underscore
    EXPECT_EQ(Triggers(Edit(files, script)), Line("abcdefgab=Any,Win,0,GoodGuy,None,0"));
    // The field shows the name's end: its last character stands at the
    // field's right, nothing is drawn past the field.
    const IndexedImage open = session.Snapshot("open");
    int inField = 0, pastField = 0;
    for (int y = 222; y < 236; ++y) {
        for (int x = 590; x < 680; ++x) inField += open.at(x, y) == 15;
        for (int x = 681; x < 700; ++x) pastField += open.at(x, y) == 15;
    }
    EXPECT_GT(inField, 0);
    EXPECT_EQ(pastField, 0);
}

TEST_F(TriggerEditing, TheTextAndNumberBoxes) {
    // Both boxes at (560, 200): OK at (642, 249), the close box at (563, 203).
    const std::string ok = Click(660, 260), close = Click(568, 206);
    struct Case {
        std::string keys;
        std::string line;
    };
    const std::string kept = "atk1=Any,Win,5,GoodGuy,None,1";
    const Case cases[] = {
        {"m\ntype X\nkey Backspace\nkey Backspace\nkey Enter", "atk=Any,Win,5,GoodGuy,None,1"},
        {"m\ntype X\n" + ok, "atk1X=Any,Win,5,GoodGuy,None,1"},
        {"m\ntype X\n" + close, kept},
        {"m\ntype X\nkey Esc", kept},
        {"m\nkey Del\nkey Enter", "atk=Any,Win,5,GoodGuy,None,1"},
        {"m\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Enter", kept},
        {"m\ntype abcdefgh\nkey Enter", "atk1abcde=Any,Win,5,GoodGuy,None,1"},
        {"m\ntype a b-c_d\nkey Enter", "atk1abcd=Any,Win,5,GoodGuy,None,1"},
        {"n\nkey Backspace\nkey Enter", "atk1=Any,Win,0,GoodGuy,None,1"},
        {"n\ntype 123456\nkey Enter", "atk1=Any,Win,32767,GoodGuy,None,1"},
        {"n\nkey Backspace\ntype 42\n" + ok, "atk1=Any,Win,42,GoodGuy,None,1"},
        {"n\nkey Backspace\ntype 42\n" + close, kept},
        {"n\ntype 7\nkey Esc", kept},
        {"r\ntype 7\nkey Enter", "atk1=Any,Win,5,GoodGuy,None,2"},
        {"r\nkey Del\ntype 0\nkey Enter", "atk1=Any,Win,5,GoodGuy,None,0"},
        {"c\n" + PickFull(0) + "key n\ntype 1\nkey Enter", "atk1=Any,Win,51,GoodGuy,None,1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Triggers(Edit(Scenario(Line(kept)), "key t\nkey " + c.keys + "\n")), Line(c.line))
            << c.keys;
}

TEST_F(TriggerEditing, WithoutACurrentTriggerNothingChanges) {
    const ScenarioFiles files = Scenario("");
    const std::string script = "key t\nkey e\n" + PickSide(3) + "key a\n" + PickSide(3) +
                               "key n\nkey 5\nkey Enter\nkey s\nkey t\nkey r\nkey m\nkey x\n" +
                               "key Enter\nsnap empty\n";
    const std::string edited = Edit(files, script);
    EXPECT_EQ(edited, Edit(files, "")) << "the same as a save without the keys";
    const IndexedImage empty = session.Snapshot("empty");
    int words = 0;
    for (int y = 12; y < 520; ++y)
        for (int x = 491; x < 765; ++x) words += empty.at(x, y) != 14;
    EXPECT_EQ(words, 0) << "an empty panel";
}

TEST_F(TriggerEditing, WithoutATriggerSectionF1StillAddsOne) {
    // The table starts with its "None" entry all the same; the new trigger
    // is saved in a section of its own and named by the unit that uses it.
    ScenarioFiles files = Scenario("");
    files.ini = Line("[Basic]") + Line("Name=none") + Line("") + Line("[Units]") +
                Line("000=GoodGuy,MTNK,256,100,0,Guard,None") + Line("");
    const std::string saved =
        Edit(files, "key t\nkey F1\nkey Esc\nkey u\nkey n\nkey g\n" + PickFull(1));
    EXPECT_NE(saved.find(Line("000=GoodGuy,MTNK,256,100,0,Guard,NewTrig")), std::string::npos)
        << saved;
    EXPECT_NE(saved.find(Line("[TRIGGERS]") + Line("NewTrig=None,None,0,None,None,0")),
              std::string::npos)
        << saved;
    ASSERT_EQ(session.Run("scen", "key s\nkey q\n"), 0) << session.Stderr();
    EXPECT_EQ(session.ReadFile("scen.ini"), saved) << "it reads back as saved";
}

TEST_F(TriggerEditing, NewTriggersSurviveASaveOnObjectsAndCells) {
    // Triggers added with F1 are named by the objects and cells that use
    // them; the saved file reads back to the same model.
    const ScenarioFiles files =
        Scenario("", Line("[Units]") + Line("000=GoodGuy,MTNK,256,100,0,Guard,None") + Line("") +
                         Line("[CellTriggers]") + Line(""));
    const std::string script = "key t\nkey F1\nkey F1\nkey Esc\n" +                  // 1, 2
                               std::string("key u\nkey n\nkey g\n") + PickFull(2) +  // NewTrig2
                               "key Esc\nkey c\n" + ClickCell(7, 7) + "key g\n" + PickFull(1);
    const std::string saved = Edit(files, script);
    EXPECT_NE(saved.find(Line("000=GoodGuy,MTNK,256,100,0,Guard,NewTrig2")), std::string::npos)
        << saved;
    EXPECT_NE(saved.find(Line("455=NewTrig")), std::string::npos) << saved;
    ASSERT_EQ(session.Run("scen", "key s\nkey q\n"), 0) << session.Stderr();
    EXPECT_EQ(session.ReadFile("scen.ini"), saved);
}

TEST_F(TriggerEditing, FullTablesAndTheSeventhColumn) {
    // 125 triggers and the "None" entry: F1 adds nothing; the list's seventh
    // column holds entries 120 on, and 125 can be picked there.
    const std::string ini = fixtures::ScenarioIni();
    const std::vector<unsigned char> bin = fixtures::ScenarioBin();
    session.WriteFile("gen.ini", ini);
    session.WriteFile("gen.bin", std::string(bin.begin(), bin.end()));
    const std::string script = "key t\nkey F1\nkey Esc\nkey u\nkey n\nkey g\n" + PickFull(125) +
                               "key Esc\nkey i\n" + ClickCell(2, 2) + "key F1\nkey Esc\n";
    ASSERT_EQ(session.Run("gen", script + "key s\nkey q\n"), 0) << session.Stderr();
    const std::string saved = session.ReadFile("gen.ini");
    std::string expected = ini;
    const std::string unit0 = "000=GoodGuy,VICE,256,65,0,None,None\r\n";
    ASSERT_NE(expected.find(unit0), std::string::npos);
    expected.replace(expected.find(unit0), unit0.size(),
                     "000=GoodGuy,VICE,256,65,0,None,trg125\r\n");
    EXPECT_EQ(saved, expected) << "no new trigger, no new soldier (127 already)";
}

}  // namespace
