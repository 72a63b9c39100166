/*
 * Loads a scenario text into the model, writes it out with BuildIni and compares the whole result.
 * Sections held in the tables are regenerated from them at their place in the file, while other
 * text is copied. RoundTrip serves where nothing is edited between; the other tests call Load,
 * change the tables directly and then build. The tables are shared state, so tests that load
 * several scenarios call InitArrays between them.
 */
#include "model_test.h"
#include "scenario_gen.h"

using namespace editor;

namespace {

class Writer : public ModelTest {};

// Already in the form the writer gives, with key 000 and full names, so it must come back
// unchanged.
const char* const unitLine = "000=GoodGuy,MTNK,256,2080,0,Guard,None\r\n";

// The comment and [Basic] are copied as they are. [Units] is regenerated under the header found in
// the file, and the known header that follows it comes out in capitals, here [MAP], though its
// body is copied.
TEST_F(Writer, CopiedAndRegeneratedSectionsInFileOrder) {
    const std::string ini = std::string("; scenario\r\n[Basic]\r\nName=x\r\n\r\n[Units]\r\n") +
                            unitLine + "\r\n[Map]\r\nTheater=DESERT\r\nX=1\r\n";
    const std::string expected = std::string("; scenario\r\n[Basic]\r\nName=x\r\n\r\n[Units]\r\n") +
                                 unitLine + "\r\n[MAP]\r\nTheater=DESERT\r\nX=1\r\n";
    EXPECT_EQ(RoundTrip(ini), expected);
}

TEST_F(Writer, BodiesAsWritten) {
    struct Case {
        const char* name;
        std::string ini;       // the section under test comes first, then [Basic]
        std::string expected;  // its regenerated body
    };
    // Objects are written by cell and get new keys: the unit in cell 50 comes before the one in
    // cell 100, so 003 becomes 000. Infantry in one cell go by sub-position, 1 before 3. Base keys
    // count down to 0 while the entries are written, and waypoints go from the highest number to
    // the lowest, with a cell of -1 kept. Smudge cells are padded to three digits and their last
    // field becomes 0, while overlay keys lose leading zeros. Trigger fields come out as full
    // table names, so "w" becomes Win.
    const Case cases[] = {
        {"keys renumbered in cell order",
         "[Units]\r\n007=GoodGuy,MTNK,256,100,0,Guard,None\r\n003=BadGuy,LTNK,200,50,64,Hunt,"
         "None\r\n",
         "000=BadGuy,LTNK,200,50,64,Hunt,None\r\n001=GoodGuy,MTNK,256,100,0,Guard,None\r\n"},
        {"negative numbers as read", "[Units]\r\n000=GoodGuy,MTNK,-5,100,-129,Guard,None\r\n",
         "000=GoodGuy,MTNK,-5,100,-129,Guard,None\r\n"},
        {"base numbered against the scan",
         "[Base]\r\n000=FACT,16777472\r\n001=PROC,33554944\r\nCount=2\r\n",
         "001=FACT,16777472\r\n000=PROC,33554944\r\nCount=2\r\n"},
        {"empty base", "[Base]\r\nCount=0\r\n", "Count=0\r\n"},
        {"smudge", "[Smudge]\r\n65=CR1,65,3\r\n", "065=CR1,065,0\r\n"},
        {"overlay without zeros", "[Overlay]\r\n5=CONC\r\n0130=TI10\r\n", "5=CONC\r\n130=TI10\r\n"},
        {"infantry by cell and sub-position",
         "[Infantry]\r\n000=GoodGuy,E1,256,100,3,Guard,0,None\r\n001=BadGuy,E2,256,100,1,Hunt,64,"
         "None\r\n",
         "000=BadGuy,E2,256,100,1,Hunt,64,None\r\n001=GoodGuy,E1,256,100,3,Guard,0,None\r\n"},
        {"structures", "[Structures]\r\n000=Neutral,V19,256,4095,0,None\r\n",
         "000=Neutral,V19,256,4095,0,None\r\n"},
        {"waypoints downwards", "[Waypoints]\r\n0=100\r\n1=-1\r\n2=4095\r\n",
         "2=4095\r\n1=-1\r\n0=100\r\n"},
        {"empty triggers", "[Triggers]\r\n", ""},
        {"trigger names from the tables",
         "[Triggers]\r\nt1=Built It.,Dstry Teams,5,None,N,1\r\nt2=any,w,0,badguy,,0\r\n",
         "t1=Built It,Dstry Team,5,None,None,1\r\nt2=Any,Win,0,BadGuy,None,0\r\n"},
    };
    for (const Case& c : cases) {
        // Starts each case from reset tables, because data whose section is not in the file would
        // be appended to the output.
        InitArrays();
        std::string out = RoundTrip(c.ini + "\r\n[Basic]\r\nx=1\r\n");
        // The header keeps its spelling, as it comes first in the file: for "[Units]\r\n" the line
        // end is found at 7, and 7 + 2 = 9 characters are kept. The [Basic] after it is expected
        // in capitals.
        size_t header = c.ini.find("\r\n") + 2;
        EXPECT_EQ(out, c.ini.substr(0, header) + c.expected + "\r\n[BASIC]\r\nx=1\r\n") << c.name;
    }
}

// Cell 6 holds trigger 0, the None entry, which counts as no trigger and is left out. Cell 5 is
// padded to 005.
TEST_F(Writer, CellTriggersUseThreeDigitsAndSkipNone) {
    std::string ini =
        "[Triggers]\r\natk=None,None,0,None,None,0\r\n\r\n[CellTriggers]\r\n5=atk\r\n6=None\r\n";
    EXPECT_EQ(RoundTrip(ini),
              "[Triggers]\r\natk=None,None,0,None,None,0\r\n\r\n[CELLTRIGGERS]\r\n005=atk\r\n");
}

// Owners, types, orders and trigger names that no table knows come back as the text that was read.
// Writing them from their codes would lose them, since unknown names share NOCODE.
TEST_F(Writer, UnrecognisedValuesAreWrittenBack) {
    std::string ini =
        "[TeamTypes]\r\nalpha=x\r\n\r\n"
        "[Triggers]\r\nt1=Boom,Bang,7,Nobody,gamma,2\r\n\r\n"
        "[Units]\r\n000=Nobody,HELX,256,100,0,Fly,ghost\r\n\r\n"
        "[Infantry]\r\n000=Nobody,ZZ,256,100,1,Stroll,0,phantom\r\n\r\n"
        "[Structures]\r\n000=Nobody,XXXX,256,100,0,spook\r\n";
    std::string expected =
        "[TeamTypes]\r\nalpha=x\r\n\r\n"
        "[Triggers]\r\nt1=Boom,Bang,7,Nobody,gamma,2\r\n\r\n"
        "[UNITS]\r\n000=Nobody,HELX,256,100,0,Fly,ghost\r\n\r\n"
        "[INFANTRY]\r\n000=Nobody,ZZ,256,100,1,Stroll,0,phantom\r\n\r\n"
        "[STRUCTURES]\r\n000=Nobody,XXXX,256,100,0,spook\r\n";
    EXPECT_EQ(RoundTrip(ini), expected);
}

TEST_F(Writer, KeptTextsSurviveAnyByte) {
    // The length of 46 is needed because the text has a NUL inside the type name; without it the
    // string would end there. It has to change along with the literal.
    const std::string ini = std::string("[Structures]\r\n000=BadGuy,TMP\0L,256,67,0,None\r\n", 46);
    EXPECT_EQ(RoundTrip(ini), ini);
}

// Tables that hold data but have no section in the file are added at the end, each after a blank
// line and with a header in capitals. Tables without data, such as the units here, add nothing.
TEST_F(Writer, SectionsMissingFromTheFileAreAppended) {
    Load("[Basic]\r\nName=x\r\n");
    // Row 1, column 2 is cell 1 * 64 + 2 = 66.
    overlays[CellOf(1, 2)] = 3;
    // Column 4, row 0, so cell 4, written as 004.
    smudge[4][0] = 2;
    num_waypoints = 1;
    waypoints[0] = 77;
    // Cell 10 is written as 10 * 256 = 2560.
    Base[10] = 8;
    EXPECT_EQ(BuildIni(),
              "[Basic]\r\nName=x\r\n"
              "\r\n[OVERLAY]\r\n66=CYCL\r\n"
              "\r\n[SMUDGE]\r\n004=SC2,004,0\r\n"
              "\r\n[WAYPOINTS]\r\n0=77\r\n"
              "\r\n[BASE]\r\n000=FACT,2560\r\nCount=1\r\n");
}

// The last line of the file has no line end, so one is added before the blank line; otherwise the
// new header would run on from "Name=x".
TEST_F(Writer, AppendedSectionStartsOnItsOwnLine) {
    Load("[Basic]\r\nName=x");
    overlays[5] = 1;
    EXPECT_EQ(BuildIni(), "[Basic]\r\nName=x\r\n\r\n[OVERLAY]\r\n5=CONC\r\n");
}

// Sections the writer does not know pass through with their headers as they were, and so does the
// note between them. The capitals wait for the next known header, [Map].
TEST_F(Writer, UnknownSectionsAfterARegeneratedOneAreKept) {
    std::string ini =
        "[Units]\r\n000=GoodGuy,MTNK,256,100,0,Guard,None\r\n\r\n"
        "[Extra]\r\nkeep=me\r\n\r\n; note\r\n[More]\r\nalso=this\r\n\r\n"
        "[Map]\r\nX=1\r\n";
    std::string expected =
        "[Units]\r\n000=GoodGuy,MTNK,256,100,0,Guard,None\r\n\r\n"
        "[Extra]\r\nkeep=me\r\n\r\n; note\r\n[More]\r\nalso=this\r\n\r\n"
        "[MAP]\r\nX=1\r\n";
    EXPECT_EQ(RoundTrip(ini), expected);
}

// The comment straight after the regenerated [Overlay] belongs to the body that is replaced, so it
// goes, while [Extra] is kept up to its last byte without a line end. [Overlay] keeps its spelling
// because the section before it is copied.
TEST_F(Writer, UnknownSectionsAfterTheLastRegeneratedOneAreKept) {
    std::string ini = "[Map]\r\nX=1\r\n\r\n[Overlay]\r\n5=CONC\r\n\r\n; gone\r\n[Extra]\r\nkeep=me";
    EXPECT_EQ(RoundTrip(ini), "[Map]\r\nX=1\r\n\r\n[Overlay]\r\n5=CONC\r\n\r\n[Extra]\r\nkeep=me");
}

// The capitals last for one header: [terrain] follows a regenerated section and changes,
// [briefing] follows a copied one and does not.
TEST_F(Writer, HeaderAfterRegeneratedSectionIsInCapitals) {
    std::string ini = "[smudge]\r\n\r\n[terrain]\r\n1=T1\r\n\r\n[briefing]\r\n1=x\r\n";
    EXPECT_EQ(RoundTrip(ini), "[smudge]\r\n\r\n[TERRAIN]\r\n1=T1\r\n\r\n[briefing]\r\n1=x\r\n");
}

TEST_F(Writer, HeaderOnTheLastLineGetsItsLineEnd) {
    EXPECT_EQ(RoundTrip("[Basic]\r\nx=1\r\n\r\n[Waypoints]"),
              "[Basic]\r\nx=1\r\n\r\n[Waypoints]\r\n");
    // A header with neither body nor line end still counts as the section, so the overlay is
    // written under it and no second section is appended.
    Load("[Overlay]");
    overlays[4] = 2;
    EXPECT_EQ(BuildIni(), "[Overlay]\r\n4=SBAG\r\n");
}

TEST_F(Writer, FileWithoutKnownSectionsIsCopied) {
    std::string ini = "just text\r\n[Nothing]\r\na=b\r\n";
    EXPECT_EQ(RoundTrip(ini), ini);
}

// A place in the table holds a single index, so objects that share a cell hide one another there.
// They still have to be written, in the order they were read.
TEST_F(Writer, ObjectsSharingAPlaceAreAllKept) {
    const std::string ini =
        "[Units]\r\n000=GoodGuy,MTNK,256,100,0,Guard,None\r\n001=BadGuy,LTNK,256,100,0,Hunt,"
        "None\r\n"
        "002=GoodGuy,JEEP,256,100,0,Guard,None\r\n003=GoodGuy,BIKE,256,120,0,Guard,None\r\n\r\n"
        "[INFANTRY]\r\n000=GoodGuy,E1,256,65,2,Guard,0,None\r\n001=GoodGuy,E2,256,65,2,Guard,0,"
        "None\r\n\r\n"
        "[STRUCTURES]\r\n000=GoodGuy,FACT,256,7,0,None\r\n001=GoodGuy,PROC,256,7,0,None\r\n";
    EXPECT_EQ(RoundTrip(ini), ini);
    // The last of the three units in cell 100 (column 36, row 1) is the one the table shows.
    EXPECT_EQ(vehicles[100 % 64][100 / 64], 2);
}

TEST_F(Writer, ObjectsAreWrittenAtTheirTableCell) {
    Load("[Units]\r\n000=GoodGuy,MTNK,256,100,0,Guard,None\r\n");
    // The place in the table decides the cell that is written, so a move means clearing the old
    // place and setting the new one: column 5, row 0 gives cell 5, though the record still says
    // 100.
    vehicles[100 % 64][100 / 64] = NOCODE;
    vehicles[5][0] = 0;  // moved without updating the record
    EXPECT_EQ(BuildIni(), "[Units]\r\n000=GoodGuy,MTNK,256,5,0,Guard,None\r\n");
}

TEST_F(Writer, GeneratedScenarioRoundTripsByteForByte) {
    // The defaults, a scenario with each of these counts at 0, and one with small uneven counts.
    // The theatre differs in the last two as well.
    const fixtures::ScenarioOptions options[] = {{},
                                                 {.units = 0,
                                                  .infantry = 0,
                                                  .structures = 0,
                                                  .triggers = 0,
                                                  .teamtypes = 0,
                                                  .overlays = 0,
                                                  .smudges = 0,
                                                  .celltriggers = 0,
                                                  .waypoints = 0,
                                                  .base = 0,
                                                  .theatre = 2},
                                                 {.units = 3,
                                                  .infantry = 11,
                                                  .structures = 1,
                                                  .triggers = 2,
                                                  .teamtypes = 1,
                                                  .overlays = 1,
                                                  .smudges = 1,
                                                  .celltriggers = 1,
                                                  .waypoints = 40,
                                                  .base = 1,
                                                  .theatre = 3}};
    for (const auto& o : options) {
        InitArrays();
        std::string ini = fixtures::ScenarioIni(o);
        EXPECT_EQ(RoundTrip(ini), ini);
        // The message is built only on failure, when there is a first warning to show.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

TEST_F(Writer, NamesThatBeginOtherNamesReadBackAsSaved) {
    // Each object, cell and trigger names the entry it was saved with, also
    // where another name begins the same way.
    const std::string ini =
        "[TEAMTYPES]\r\nalpha=x\r\nalphabet=x\r\n\r\n"
        "[TRIGGERS]\r\nwin=Any,Win,0,None,alpha,0\r\nWin2=Any,Win,0,None,alphabet,0\r\n"
        "atk1=Any,Win,0,None,alpha,0\r\natk10=Any,Win,0,None,None,0\r\n\r\n"
        "[UNITS]\r\n000=GoodGuy,MTNK,256,65,0,Guard,win\r\n001=GoodGuy,MTNK,256,66,0,Guard,"
        "atk1\r\n\r\n"
        "[INFANTRY]\r\n000=GoodGuy,E1,256,67,0,Guard,0,WIN\r\n\r\n"
        "[STRUCTURES]\r\n000=GoodGuy,FACT,256,68,0,atk1\r\n\r\n"
        "[CELLTRIGGERS]\r\n069=win\r\n070=atk1\r\n";
    Load(ini);
    // Plain indexes are noted here because the tables are reset and filled again below.
    const int expected[] = {vehdata[0].trigger, vehdata[1].trigger,       infdata[0].trigger,
                            blddata[0].trigger, celltriggers[69 % 64][1], celltriggers[70 % 64][1],
                            triggers[1].team,   triggers[3].team};
    // win and WIN must give 1, not Win2 at 2; atk1 must give 3, not atk10 at 4; alpha must give 1,
    // not alphabet at 2.
    EXPECT_EQ(std::vector<int>(std::begin(expected), std::end(expected)),
              (std::vector<int>{1, 3, 1, 3, 1, 3, 1, 1}));
    // The saved text is loaded into reset tables, so the second set of indexes can come from
    // nowhere else. Saving once more must give the same text.
    const std::string saved = BuildIni();
    InitArrays();
    Load(saved);
    const int again[] = {vehdata[0].trigger, vehdata[1].trigger,       infdata[0].trigger,
                         blddata[0].trigger, celltriggers[69 % 64][1], celltriggers[70 % 64][1],
                         triggers[1].team,   triggers[3].team};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(again)));
    EXPECT_EQ(BuildIni(), saved);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Writer, FullScenarioReadsEveryRecord) {
    Load(fixtures::ScenarioIni());
    EXPECT_EQ(num_vehicles, 127);
    EXPECT_EQ(num_infantry, 127);
    EXPECT_EQ(num_buildings, 127);
    // This count and the one for team types include the None entry, so the file has 125 triggers
    // and 12 team types.
    EXPECT_EQ(num_triggers, 126);
    EXPECT_EQ(num_teamtypes, 13);
    EXPECT_EQ(num_waypoints, 28);
    EXPECT_EQ(theatre, 1);
    EXPECT_EQ(waypoints[26], 650);
    // With 127 records numbered from 0, index 126 is the last, so a reader that stops one short is
    // caught here and in the checks below.
    EXPECT_EQ(vehdata[126].cell, fixtures::UnitCell(126));
    // The layers are laid out differently: vehicles by column and then row, infantry through
    // InfIndex with row, column and sub-position, and structures flat by cell number.
    EXPECT_EQ(vehicles[fixtures::UnitCell(126) % 64][fixtures::UnitCell(126) / 64], 126);
    EXPECT_EQ(infantry[InfIndex(fixtures::InfantryCell(126) / 64, fixtures::InfantryCell(126) % 64,
                                fixtures::InfantrySub(126))],
              126);
    EXPECT_EQ(structures[fixtures::StructureCell(126)], 126);
}

}  // namespace
