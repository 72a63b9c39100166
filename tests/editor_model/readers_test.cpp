/*
 * Feeds short section bodies to the section parsers and checks the tables, counts and warnings
 * they leave behind. The parsers fill arrays that the fixture shares between calls, and the
 * messages collect in warnings in the order they are raised. Team types have to be parsed before
 * triggers, since a trigger's team field is looked up in that table, and triggers before the
 * vehicles and cell triggers that name them. Entry 0 of both name tables is a built-in None, so
 * the first line of a section lands at index 1. The last test loads a whole file to check the
 * reading order.
 */
#include "model_test.h"

using namespace editor;

namespace {

class Readers : public ModelTest {
protected:
    // The team field is looked up in teamtypes as it stands at this moment, so TeamTypes must run
    // first, with an empty body if no names are needed. A second call replaces the table, and its
    // first trigger is at index 1 again.
    void Triggers(const std::string& body) {
        ParseTriggers(Text(body), triggers, num_triggers, 0, teamtypes, num_teamtypes);
    }
    void TeamTypes(const std::string& body) {
        // The body has no header line; 0 says that it is present, where an absent section is
        // passed as -1.
        ParseTeamtypes(Text(body), teamtypes, num_teamtypes, 0);
    }
};

TEST_F(Readers, TriggerLineAndBuiltInEntry) {
    TeamTypes("");
    Triggers("atk1=Destroyed,Win,0,GoodGuy,None,0\r\n");
    EXPECT_EQ(num_triggers, 2);
    EXPECT_STREQ(triggers[0].name, "None");
    // The built-in entry carries -1 for time and repeat, which keeps it apart from a trigger read
    // with 0 in both fields.
    EXPECT_EQ(triggers[0].time, -1);
    EXPECT_EQ(triggers[0].repeat, -1);
    const TrigStruct& t = triggers[1];
    EXPECT_STREQ(t.name, "atk1");
    EXPECT_EQ(t.event, 4);
    EXPECT_EQ(t.action, 1);
    EXPECT_EQ(t.time, 0);
    EXPECT_EQ(t.side, 0);
    EXPECT_EQ(t.team, 0);
    EXPECT_EQ(t.repeat, 0);
}

// A field may be cut short ("b", "d", "m"), run on past the name ("Built It.", "Dstry Teams") or
// differ in case ("BETA"). "d" gives action 4 although action 13 begins with the same letter. In
// the team field "alpha" is an exact name and gives 1, while "alphab" fits just alphabet and gives
// 3. An empty field still gets a code: 0 for event, action and team, but 1 for the side.
TEST_F(Readers, TriggerFieldMatching) {
    TeamTypes("alpha=x\r\nbeta=y\r\nalphabet=z\r\n");
    struct Case {
        const char* line;
        int event, action, side, team;
    };
    const Case cases[] = {
        {"t=Built It,Dstry Team,5,None,N,1", 16, 4, 10, 0},
        {"t=Built It.,Dstry Teams,5,BadGuy,,1", 16, 4, 1, 0},
        {"t=b,d,5,m,alpha,1", 8, 4, 4, 1},
        {"t=# U,Dstry Trig 'Z,5,neutral,BETA,1", 13, 13, 3, 2},
        {"t=,,5,,alphab,1", 0, 0, 1, 3},
    };
    for (const Case& c : cases) {
        Triggers(std::string(c.line) + "\r\n");
        const TrigStruct& t = triggers[1];
        EXPECT_EQ(t.event, c.event) << c.line;
        EXPECT_EQ(t.action, c.action) << c.line;
        EXPECT_EQ(t.side, c.side) << c.line;
        EXPECT_EQ(t.team, c.team) << c.line;
        // Time and repeat are the same in each case, so an empty or odd name field that shifted
        // the later fields would show here.
        EXPECT_EQ(t.time, 5) << c.line;
        EXPECT_EQ(t.repeat, 1) << c.line;
    }
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Readers, NameFieldsTakeAnExactNameFirst) {
    // Exact names (ignoring case) name their entry, the first one in file
    // order; a leading part still takes the last entry that begins with it.
    TeamTypes("win=x\r\nWin2=x\r\natk1=x\r\natk10=x\r\nSame=x\r\nsame=x\r\n");
    struct Case {
        const char* trigger;  // also the team-type field
        int index;
    };
    // "wi" begins both win (1) and Win2 (2), so the last one, 2, is taken; "atk" gives 4 over 3 in
    // the same way. "SAME" is an exact match for entries 5 and 6 and takes the first, while "sam"
    // is a mere beginning and takes 6.
    const Case cases[] = {{"win", 1}, {"WIN", 1},   {"Win2", 2}, {"wi", 2},   {"atk1", 3},
                          {"atk", 4}, {"ATK10", 4}, {"same", 5}, {"SAME", 5}, {"sam", 6}};
    // The triggers have the same names in the same order as the team types, so one expected index
    // serves both lookups.
    const std::string lines =
        "win=Any,Win,0,None,None,0\r\nWin2=Any,Win,0,None,None,0\r\natk1=Any,Win,0,None,None,0\r\n"
        "atk10=Any,Win,0,None,None,0\r\nSame=Any,Win,0,None,None,0\r\nsame=Any,Win,0,None,None,"
        "0\r\n";
    Triggers(lines);
    for (const Case& c : cases) {
        EXPECT_EQ(ini::MatchTrigger(c.trigger, triggers, num_triggers), c.index) << c.trigger;
        // The object sections and the cell triggers name them the same way.
        ParseVehicles(Text(std::string("0=GoodGuy,JEEP,256,70,0,Guard,") + c.trigger + "\r\n"),
                      vehdata, num_vehicles, 0, triggers, num_triggers);
        EXPECT_EQ(vehdata[0].trigger, c.index) << c.trigger;
        ParseCellTriggers(Text(std::string("70=") + c.trigger + "\r\n"), celltriggers, 0, triggers,
                          num_triggers);
        // Cell 70 is column 70 % 64 = 6, row 70 / 64 = 1, and the table is indexed column first.
        EXPECT_EQ(celltriggers[70 % MAPSIZE][70 / MAPSIZE], c.index) << c.trigger;
        // This replaces the whole trigger table with a single entry, so the lookups that need the
        // six names have to come before it.
        Triggers(std::string("t=Any,Win,0,None,") + c.trigger + ",0\r\n");
        EXPECT_EQ(triggers[1].team, c.index) << c.trigger;
        // Puts the six triggers back for the next case.
        Triggers(lines);
    }
    EXPECT_TRUE(warnings.empty());
}

// An unknown name does not drop the trigger: the code becomes NOCODE, the text stays in the
// matching raw field for the writer, and the numbers beside it are still read. Each bad field
// raises its own warning, in the order event, action, owner, team type.
TEST_F(Readers, TriggerWarningsKeepTheText) {
    TeamTypes("alpha=x\r\n");
    // The good first trigger pushes the bad one to index 2, which shows that the warnings count
    // triggers by table index.
    Triggers("ok=None,None,0,None,None,0\r\nbad=Boom,Bang,7,Nobody,gamma,2\r\n");
    const TrigStruct& t = triggers[2];
    EXPECT_EQ(t.event, NOCODE);
    EXPECT_EQ(t.action, NOCODE);
    EXPECT_EQ(t.side, NOCODE);
    EXPECT_EQ(t.team, NOCODE);
    EXPECT_EQ(t.rawevent, "Boom");
    EXPECT_EQ(t.rawaction, "Bang");
    EXPECT_EQ(t.rawside, "Nobody");
    EXPECT_EQ(t.rawteam, "gamma");
    EXPECT_EQ(t.time, 7);
    EXPECT_EQ(t.repeat, 2);
    const std::vector<std::string> expected = {
        "[Triggers] section: trigger 2 has an illegal event (Boom)\n",
        "[Triggers] section: trigger 2 has an illegal action (Bang)\n",
        "[Triggers] section: trigger number 2 has an illegal owner (Nobody)\n",
        "[Triggers] section: trigger number 2 has invalid teamtype (gamma)\n"};
    EXPECT_EQ(warnings, expected);
}

// Three lines give a count of 4, so the last valid index is the count less one.
TEST_F(Readers, TeamTypesCountIncludesNone) {
    TeamTypes("a=1\r\nb=2\r\nc=3\r\n");
    EXPECT_EQ(num_teamtypes, 4);
    EXPECT_STREQ(teamtypes[0].name, "None");
    EXPECT_STREQ(teamtypes[3].name, "c");
}

TEST_F(Readers, AbsentSectionsStillHaveTheirNoneEntry) {
    // With -1 for both sections the counts still come out as 1, so a lookup of "None" works in a
    // file that has neither section.
    ParseTeamtypes(Text(""), teamtypes, num_teamtypes, -1);
    ParseTriggers(Text(""), triggers, num_triggers, -1, teamtypes, num_teamtypes);
    EXPECT_EQ(num_teamtypes, 1);
    EXPECT_EQ(num_triggers, 1);
    EXPECT_STREQ(triggers[0].name, "None");
    EXPECT_STREQ(teamtypes[0].name, "None");
}

TEST_F(Readers, LongNamesAreCutWithAWarning) {
    TeamTypes("abcdefghijklmnopqrstuvwxyz=1\r\n");
    // A name field holds NAMELEN (20) bytes with its closing NUL, which leaves 19 of the 26
    // letters. The warning quotes the full name, as the table no longer has it.
    EXPECT_STREQ(teamtypes[1].name, "abcdefghijklmnopqrs");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "[TeamTypes] section: teamtype 1 has a name of more than 19 characters "
              "(abcdefghijklmnopqrstuvwxyz)\n");
}

// A NUL in a name ends it, and nothing after it is kept in the field.
TEST_F(Readers, NamesEndAtANul) {
    // The length is passed on so that the inner NULs stay in the text; the 1 taken off is the NUL
    // that ends the literal itself.
    const char lines[] = "ab\0cd=1\r\nlong\0namenamenamenamename=1\r\n";
    TeamTypes(std::string(lines, sizeof lines - 1));
    // The whole field of 20 bytes is compared, 2 letters and 18 zeros, because a plain string
    // comparison would stop at the NUL and miss bytes left behind it.
    EXPECT_EQ(std::string(teamtypes[1].name, NAMELEN), std::string("ab") + std::string(18, '\0'));
    EXPECT_EQ(std::string(teamtypes[2].name, NAMELEN), std::string("long") + std::string(16, '\0'));
    // The second name is 25 bytes long in the file, so it counts as too long even though it ends
    // after 4 letters; the message shows the part before the NUL.
    EXPECT_EQ(warnings, std::vector<std::string>{"[TeamTypes] section: teamtype 2 has a name of "
                                                 "more than 19 characters (long)\n"});
}

TEST_F(Readers, LongTriggerNamesAreCutWithAWarning) {
    TeamTypes("");
    Triggers("a_very_long_trigger_name=None,None,0,None,None,0\r\n");
    EXPECT_STREQ(triggers[1].name, "a_very_long_trigger");
    EXPECT_EQ(warnings,
              std::vector<std::string>{"[Triggers] section: trigger 1 has a name of more than 19 "
                                       "characters (a_very_long_trigger_name)\n"});
}

TEST_F(Readers, TablesBeyondCapacityAreReported) {
    TeamTypes("");
    std::string body;
    for (int i = 1; i <= 129; ++i) body += "t" + std::to_string(i) + "=None,None,0,None,None,0\r\n";
    Triggers(body);
    EXPECT_EQ(num_triggers, MAXTRIGGERS);
    EXPECT_STREQ(triggers[127].name, "t127");
    const std::vector<std::string> expected = {
        "[Triggers] section: trigger 128 does not fit, 127 at most\n",
        "[Triggers] section: trigger 129 does not fit, 127 at most\n"};
    EXPECT_EQ(warnings, expected);

    // Warnings pile up from one parse to the next, so those of the trigger part have to go first.
    warnings.clear();
    body.clear();
    for (int i = 1; i <= 128; ++i) body += "tt" + std::to_string(i) + "=x\r\n";
    TeamTypes(body);
    EXPECT_EQ(num_teamtypes, MAXTEAMTYPES);
    EXPECT_STREQ(teamtypes[127].name, "tt127");
    EXPECT_EQ(warnings, std::vector<std::string>{
                            "[TeamTypes] section: teamtype 128 does not fit, 127 at most\n"});
}

// The count is the highest accepted number plus one: 5 is accepted, giving 6, and the refused 7
// does not raise it. Cells run up to 4095, so 4096 is off the map. A cell of -1 is accepted
// without a warning, though it is also what an unnamed waypoint holds.
TEST_F(Readers, WaypointsKeepEveryNumberRead) {
    ParseWaypoints(Text("0=100\r\n1=-1\r\n5=4095\r\n40=3\r\n7=4096\r\n-2=1\r\n"), waypoints,
                   num_waypoints, 0);
    EXPECT_EQ(waypoints[0], 100);
    EXPECT_EQ(waypoints[1], -1);
    EXPECT_EQ(waypoints[5], 4095);
    EXPECT_EQ(waypoints[3], -1);  // not named: not placed
    EXPECT_EQ(waypoints[7], -1);
    EXPECT_EQ(num_waypoints, 6);
    const std::vector<std::string> expected = {
        "[Waypoints] section: waypoint 40 is out of range\n",
        "[Waypoints] section: waypoint 7 lies off the map (cell 4096)\n",
        "[Waypoints] section: waypoint -2 is out of range\n"};
    EXPECT_EQ(warnings, expected);
}

TEST_F(Readers, MapHeader) {
    struct Case {
        const char* body;
        int theatre, x, y, w, h;
    };
    // A missing key leaves 0. Keys ignore case and match by their beginning, so "Xtra=9" sets x.
    // The first Theater line wins over a later one, and "TEMPERAT" is enough for 1. A blank line
    // or a new header ends the section, which is why Y stays 0 in the last two cases.
    const Case cases[] = {
        {"Theater=winter\r\nX=1\r\nY=2\r\nWidth=62\r\nHeight=62\r\n", 2, 1, 2, 62, 62},
        {"X=3\r\nY=4\r\n", 0, 3, 4, 0, 0},
        {"Theater=DESERT\nheight=10\n", 3, 0, 0, 0, 10},
        {"THEATER=TEMPERATE\r\nTheater = WINTER\r\n", 1, 0, 0, 0, 0},
        {"Theater=TEMPERAT\r\n", 1, 0, 0, 0, 0},
        {"X=5\r\n\r\nY=6\r\n", 0, 5, 0, 0, 0},
        {"Width\r\nXtra=9\r\n[Basic]\r\nY=1\r\n", 0, 9, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Fresh zeros for each case, so that a value from the case before cannot pass for one that
        // was read.
        int t = 0, x = 0, y = 0, w = 0, h = 0;
        ParseMap(Text(c.body), t, x, y, w, h, 0);
        EXPECT_EQ(t, c.theatre) << c.body;
        EXPECT_EQ(x, c.x) << c.body;
        EXPECT_EQ(y, c.y) << c.body;
        EXPECT_EQ(w, c.w) << c.body;
        EXPECT_EQ(h, c.h) << c.body;
    }
}

TEST_F(Readers, OverlaysTakeTheFirstMatchingName) {
    // "TI1" also begins "TI10", yet it gives 7, the earlier entry, while the full "TI10" gives 16.
    // The warning for Rock quotes the text with its line end.
    ParseOverlays(Text("130=TI10\r\n131=TI1\r\n5=scrate\r\n6=Rock\r\n7=\r\n"), overlays, 0);
    EXPECT_EQ(overlays[2 * 64 + 2], 16);
    EXPECT_EQ(overlays[131], 7);
    EXPECT_EQ(overlays[5], 28);
    EXPECT_EQ(overlays[6], NOCODE);
    EXPECT_EQ(overlays[7], 1);  // an empty name is the first candidate
    const std::vector<std::string> expected = {
        "[Overlays] section: overlay at cell 6 has an unknown value (Rock\r\n)\n"};
    EXPECT_EQ(warnings, expected);
}

TEST_F(Readers, SmudgeIsColumnMajorAndReadsTheNameOnly) {
    // Cell 65 is column 1, row 1 and cell 66 is column 2, row 1. Only the name counts: "66=SC6" is
    // accepted without the fields after it. The warning numbers the entry by its place in the
    // section from 0, so cell 67 is reported as smudge 2.
    ParseSmudge(Text("65=CR1,65,0\r\n66=SC6\r\n67=XX1,67,0\r\n"), smudge, 0);
    EXPECT_EQ(smudge[1][1], 7);
    EXPECT_EQ(smudge[2][1], 6);
    EXPECT_EQ(smudge[3][1], NOCODE);
    const std::vector<std::string> expected = {
        "[Smudge]: smudge 2 contains an illegal identifier (XX1)\n"};
    EXPECT_EQ(warnings, expected);
}

TEST_F(Readers, CellTriggers) {
    SetTriggers({"None", "atk1", "atk2"});
    // "atk" begins both atk1 and atk2 and takes the last, 2. None is a real entry and gives 0,
    // unlike the unknown ghost, which gives NOCODE.
    ParseCellTriggers(Text("65=atk\r\n66=None\r\n67=ghost\r\n68=ATK1\n"), celltriggers, 0, triggers,
                      num_triggers);
    EXPECT_EQ(celltriggers[1][1], 2);
    EXPECT_EQ(celltriggers[2][1], 0);
    EXPECT_EQ(celltriggers[3][1], NOCODE);
    EXPECT_EQ(celltriggers[4][1], 1);
    const std::vector<std::string> expected = {
        "[CellTriggers] Celltrigger 2 has an undefined trigger (ghost\r\n)\n"};
    EXPECT_EQ(warnings, expected);
}

TEST_F(Readers, LayerCellsOffTheMapAreReported) {
    SetTriggers({"None"});
    // Both ends are tried: 4096 is one past the last cell and -1 one before the first.
    ParseOverlays(Text("4096=CONC\r\n-1=CONC\r\n"), overlays, 0);
    ParseSmudge(Text("1=SC1\r\n5000=SC1\r\n"), smudge, 0);
    ParseCellTriggers(Text("99999=None\r\n"), celltriggers, 0, triggers, num_triggers);
    const std::vector<std::string> expected = {
        "[Overlays] section: overlay at cell 4096 lies off the map\n",
        "[Overlays] section: overlay at cell -1 lies off the map\n",
        "[Smudge]: smudge 1 lies off the map (cell 5000)\n",
        "[CellTriggers] Celltrigger 0 lies off the map (cell 99999)\n"};
    EXPECT_EQ(warnings, expected);
    // The good entry ahead of the refused one is still stored, at column 1, row 0.
    EXPECT_EQ(smudge[1][0], 1);
}

TEST_F(Readers, SectionsWarnInTheOrderTheyAreRead) {
    // The file lists the sections backwards; the warnings (each a key wait)
    // come in reading order, team types and triggers before their users.
    Load(
        "[Base]\r\n000=QQQQ,256\r\n\r\n"
        "[Structures]\r\n000=Nobody,FACT,256,5,0,None\r\n\r\n"
        "[Units]\r\n000=Nobody,MTNK,256,5,0,Guard,None\r\n\r\n"
        "[Smudge]\r\n1=XX\r\n\r\n"
        "[CellTriggers]\r\n5=ghost\r\n\r\n"
        "[Infantry]\r\n000=Nobody,E1,256,5,0,Guard,0,t\r\n\r\n"
        "[Triggers]\r\nt=Boom,Win,0,GoodGuy,team,0\r\n\r\n"
        "[TeamTypes]\r\nteam=x\r\n\r\n"
        "[Waypoints]\r\n50=1\r\n\r\n"
        "[Overlay]\r\n5=XX\r\n");
    // One bad value in each section but TeamTypes marks that section's turn. The place of
    // TeamTypes shows in the trigger's team code below, which could not be 1 if the triggers were
    // read first.
    const std::vector<std::string> expected = {
        "[Overlays] section: overlay at cell 5 has an unknown value (XX\r\n)\n",
        "[Waypoints] section: waypoint 50 is out of range\n",
        "[Triggers] section: trigger 1 has an illegal event (Boom)\n",
        "[Infatry] section: infantry number 0 has an illegal owner\n",
        "[CellTriggers] Celltrigger 0 has an undefined trigger (ghost\r\n)\n",
        "[Smudge]: smudge 0 contains an illegal identifier (XX)\n",
        "[units] section: unit number 0 has an illegal owner\n",
        "[structures] section: structure number 0 has an illegal owner\n",
        "[base] section: structure number 0 is of an illegal type\n"};
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(triggers[1].team, 1) << "team types are known to the trigger reader";
    EXPECT_EQ(infdata[0].trigger, 1) << "triggers are known to the object readers";
}

}  // namespace
