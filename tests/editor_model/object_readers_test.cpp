/*
 * Checks the readers that turn the lines of an object section into records. The helpers hand a
 * section's body, without its header, to a reader together with the shared tables, counts and
 * trigger list. A line's key picks the record, names become codes, and the count becomes the
 * highest key plus one. A name that fits nothing is stored as NOCODE with its text kept beside it,
 * while a line with a bad key or position is reported and dropped. Warnings collect in the shared
 * list, so tests that read several lines in turn clear it or compare the whole list.
 */
#include "model_test.h"

using namespace editor;

namespace {

class ObjectReaders : public ModelTest {
protected:
    void Units(const std::string& body) {
        ParseVehicles(Text(body), vehdata, num_vehicles, 0, triggers, num_triggers);
    }
    void Structures(const std::string& body) {
        ParseBuildings(Text(body), blddata, num_buildings, 0, triggers, num_triggers);
    }
    void Infantry(const std::string& body) {
        ParseInfantry(Text(body), infdata, num_infantry, 0, triggers, num_triggers);
    }
};

TEST_F(ObjectReaders, UnitLineFillsItsRecord) {
    SetTriggers({"None"});
    // The fields are owner, type, health, cell, facing, action and trigger. Cell 2080 is 32 * 64 +
    // 32, so row 32, column 32.
    Units("000=GoodGuy,MTNK,256,2080,0,Guard,None\r\n");
    const VehStruct& v = vehdata[0];
    EXPECT_EQ(v.owner, 0);
    EXPECT_EQ(v.type, 5);
    EXPECT_EQ(v.health, 256);
    EXPECT_EQ(v.cell, 2080);
    EXPECT_EQ(v.facing, 0);
    EXPECT_EQ(v.action, 1);
    EXPECT_EQ(v.trigger, 0);
    EXPECT_EQ(num_vehicles, 1);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ObjectReaders, InfantryLineTakesActionBeforeFacing) {
    SetTriggers({"None"});
    // After the cell come sub-position, action, facing and trigger. A reader using the unit order
    // would take "Hunt" as the facing and 64 as the action.
    Infantry("003=BadGuy,E1,256,1234,2,Hunt,64,None\r\n");
    const InfStruct& s = infdata[3];
    EXPECT_EQ(s.owner, 1);
    EXPECT_EQ(s.type, 1);
    EXPECT_EQ(s.cell, 1234);
    EXPECT_EQ(s.cell_pos, 2);
    EXPECT_EQ(s.action, 6);
    EXPECT_EQ(s.facing, 64);
    // Key 3 alone makes the count 4, though slots 0 to 2 are empty.
    EXPECT_EQ(num_infantry, 4);
}

TEST_F(ObjectReaders, NameMatchingOrders) {
    struct Case {
        const char* field;
        unsigned char (*match)(std::string_view);
        unsigned char code;
    };
    // A field matches the first name that begins with it, ignoring case, so the order of trial
    // matters and differs from the order of codes: "H" gives action 6 but "Ha" gives 3. V01 to V37
    // are codes 23 to 59, so "V1" giving 41 means V19 is tried before V10. A field longer than the
    // name, as "GoodGuys", fits nothing.
    const Case cases[] = {
        {"goodguy", ini::MatchOwner, 0},
        {"Multi", ini::MatchOwner, 4},
        {"", ini::MatchOwner, 1},
        {"G", ini::MatchOwner, 0},
        {"Multi6", ini::MatchOwner, 9},
        {"None", ini::MatchOwner, NOCODE},
        {"GoodGuys", ini::MatchOwner, NOCODE},
        {"H", ini::MatchAction, 6},
        {"Ha", ini::MatchAction, 3},
        {"", ini::MatchAction, 0},
        {"Area Guard", ini::MatchAction, 2},
        {"timed hunt", ini::MatchAction, 7},
        {"Missile", ini::MatchAction, 20},
        {"Fly", ini::MatchAction, NOCODE},
        {"V1", ini::MatchStructure, 41},
        {"V01", ini::MatchStructure, 23},
        {"V37", ini::MatchStructure, 59},
        {"FACT", ini::MatchStructure, 8},
        {"MISS", ini::MatchStructure, 60},
        {"H", ini::MatchStructure, 20},
        {"NUK", ini::MatchStructure, 16},
        {"XYZ", ini::MatchStructure, NOCODE},
    };
    for (const Case& c : cases) EXPECT_EQ(c.match(c.field), c.code) << '"' << c.field << '"';
}

// The reader knows the ground units only: an aircraft's line is of an
// illegal type.
TEST_F(ObjectReaders, UnitTypes) {
    SetTriggers({"None"});
    struct Case {
        const char* type;
        int code;
    };
    // Short forms work here too: "M" gives MTNK's code 5, and "a" gives 10 although "A10" itself
    // is refused.
    const Case cases[] = {{"MHQ", 7},       {"M", 5},         {"STEG", 22},
                          {"A10", NOCODE},  {"TRAN", NOCODE}, {"ORCA", NOCODE},
                          {"HELI", NOCODE}, {"a", 10},        {"E1", NOCODE}};
    for (const Case& c : cases) {
        InitArrays();
        warnings.clear();
        Units(std::string("000=GoodGuy,") + c.type + ",256,100,0,Guard,None\r\n");
        EXPECT_EQ(vehdata[0].type, c.code) << c.type;
        // The other fields are valid, so a refused type gives exactly one warning.
        EXPECT_EQ(warnings.size(), c.code == NOCODE ? 1u : 0u) << c.type;
    }
}

TEST_F(ObjectReaders, InfantryTypes) {
    SetTriggers({"None"});
    // "C1" gives 11 and not C10's 20, so here the shorter name is tried first, unlike "V1" among
    // the structures.
    const std::pair<const char*, int> cases[] = {{"C1", 11},     {"C10", 20}, {"E", 1},
                                                 {"MOEBIUS", 9}, {"rmbo", 7}, {"MTNK", NOCODE}};
    for (auto [type, code] : cases) {
        InitArrays();
        Infantry(std::string("000=GoodGuy,") + type + ",256,100,0,Guard,0,None\r\n");
        EXPECT_EQ(infdata[0].type, code) << type;
    }
}

TEST_F(ObjectReaders, TriggerFieldTakesLastMatchingTrigger) {
    SetTriggers({"None", "x", "y", "atk1", "z", "atk2"});
    struct Case {
        const char* field;
        int index;
    };
    // Of several triggers beginning with the field the last wins: "atk" fits indexes 3 and 5 and
    // gives 5. "None" is looser, since "NONEsuch", longer than the name, still gives 0.
    const Case cases[] = {{"atk", 5},      {"atk1", 3}, {"ATK2", 5}, {"None", 0},
                          {"NONEsuch", 0}, {"Non", 0},  {"y", 2},    {"q", NOCODE}};
    for (const Case& c : cases) {
        InitArrays();
        // InitArrays sets the trigger count back to 0, so the names have to be given again before
        // the line is read.
        SetTriggers({"None", "x", "y", "atk1", "z", "atk2"});
        Units(std::string("000=GoodGuy,MTNK,256,100,0,Guard,") + c.field + "\r\n");
        EXPECT_EQ(vehdata[0].trigger, c.index) << c.field;
    }
}

TEST_F(ObjectReaders, BadFieldsWarnAndKeepTheirText) {
    SetTriggers({"None", "t1"});
    Units("004=Nobody,HELX,256,100,0,Fly,ghost\r\n");
    const VehStruct& v = vehdata[4];
    EXPECT_EQ(v.owner, NOCODE);
    EXPECT_EQ(v.type, NOCODE);
    EXPECT_EQ(v.action, NOCODE);
    EXPECT_EQ(v.trigger, NOCODE);
    EXPECT_EQ(v.rawowner, "Nobody");
    EXPECT_EQ(v.rawtype, "HELX");
    EXPECT_EQ(v.rawaction, "Fly");
    EXPECT_EQ(v.rawtrigger, "ghost");
    // Four fields are bad but three are reported: an unknown action keeps its text without a
    // warning. The trigger warning carries the line's own "\r\n", while rawtrigger holds the bare
    // word.
    const std::vector<std::string> expected = {
        "[units] section: unit number 4 has an illegal owner\n",
        "[UNITS] section: unit number 4 is of an illegal type\n",
        "[Units] section: unit number 4 has invalid trigger ghost\r\n\n"};
    EXPECT_EQ(warnings, expected);
}

TEST_F(ObjectReaders, EveryWarningText) {
    SetTriggers({"None"});
    Structures("002=Nobody,XXXX,256,100,0,ghost\r\n");
    Infantry("007=Nobody,ZZ,256,100,1,Guard,0,ghost\n");
    ParseBase(Text("000=QQQQ,256\r\n"), Base, 0);
    // Compared to the letter, so capitals, spelling and line ends count. The infantry line ends in
    // "\n" alone, and its trigger warning shows that line end instead of "\r\n".
    const std::vector<std::string> expected = {
        "[structures] section: structure number 2 has an illegal owner\n",
        "[structures] section: structure number 2 is of an illegal type\n",
        "[structures] section: structure number 2 has invalid trigger ghost\r\n\n",
        "[Infatry] section: infantry number 7 has an illegal owner\n",
        "[Infantry] section: infantry number 7 is of an illegal type\n",
        "[Infantry] section: infantry number 7 has invalid trigger ghost\n\n",
        "[base] section: structure number 0 is of an illegal type\n"};
    EXPECT_EQ(warnings, expected);
    EXPECT_EQ(blddata[2].rawowner, "Nobody");
    EXPECT_EQ(blddata[2].rawtype, "XXXX");
    EXPECT_EQ(blddata[2].rawtrigger, "ghost");
    EXPECT_EQ(infdata[7].rawtrigger, "ghost");
}

TEST_F(ObjectReaders, CountIsHighestKeyPlusOne) {
    SetTriggers({"None"});
    Units("000=GoodGuy,MTNK,256,100,0,Guard,None\r\n005=GoodGuy,LTNK,256,200,0,Guard,None\r\n");
    EXPECT_EQ(num_vehicles, 6);
    EXPECT_EQ(vehdata[0].cell, 100);
    EXPECT_EQ(vehdata[5].cell, 200);
    // Slots skipped by the keys stay unused, so code that runs up to the count has to pass over
    // records with cell -1.
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(vehdata[i].cell, -1) << i;

    Structures("007=GoodGuy,FACT,256,300,0,None\r\n003=GoodGuy,PROC,256,400,0,None\r\n");
    // The lower key after 007 does not bring the count down from 8.
    EXPECT_EQ(num_buildings, 8);
}

TEST_F(ObjectReaders, OutOfRangeLinesAreReportedAndNotStored) {
    SetTriggers({"None"});
    Units(
        "127=GoodGuy,MTNK,256,100,0,Guard,None\r\n"
        "-1=GoodGuy,MTNK,256,100,0,Guard,None\r\n"
        "003=GoodGuy,MTNK,256,4096,0,Guard,None\r\n"
        "004=GoodGuy,MTNK,256,-5,0,Guard,None\r\n");
    Infantry("001=GoodGuy,E1,256,100,5,Guard,0,None\r\n");
    Structures("200=GoodGuy,FACT,256,100,0,None\r\n");
    // Keys 3 and 4 are in range but their cells are not; a dropped line must not raise the count
    // either, or it would be 5.
    EXPECT_EQ(num_vehicles, 0);
    EXPECT_EQ(num_infantry, 0);
    EXPECT_EQ(num_buildings, 0);
    const std::vector<std::string> expected = {
        "[Units] section: unit number 127 is out of range\n",
        "[Units] section: unit number -1 is out of range\n",
        "[Units] section: unit number 3 lies off the map (cell 4096)\n",
        "[Units] section: unit number 4 lies off the map (cell -5)\n",
        "[Infantry] section: infantry number 1 has an illegal sub-position (5)\n",
        "[Structures] section: structure number 200 is out of range\n"};
    EXPECT_EQ(warnings, expected);
}

TEST_F(ObjectReaders, ShortLinesStopAtTheirEnd) {
    SetTriggers({"None", "tr"});
    // No "=", too few commas, Unix line ends, no line end at all.
    Units("005\n006=GoodGuy,MTNK\n007=BadGuy,LTNK,1,2,3,Guard,tr");
    EXPECT_EQ(vehdata[5].owner, 1);  // empty owner reads as the first candidate
    EXPECT_EQ(vehdata[5].cell, 0);
    EXPECT_EQ(vehdata[6].type, 5);
    EXPECT_EQ(vehdata[6].health, 0);
    EXPECT_EQ(vehdata[7].cell, 2);
    EXPECT_EQ(vehdata[7].trigger, 1);
    EXPECT_EQ(num_vehicles, 8);
}

TEST_F(ObjectReaders, SectionEndsAtEmptyLineOrHeader) {
    SetTriggers({"None"});
    // The line after the empty one is well formed and would make the count 2 if the reader went
    // on. The structures stop at a header in the same way, and the infantry at an empty line with
    // Unix line ends.
    Units("000=GoodGuy,MTNK,256,100,0,Guard,None\r\n\r\n001=GoodGuy,MTNK,256,100,0,Guard,None\r\n");
    EXPECT_EQ(num_vehicles, 1);
    Structures("000=GoodGuy,FACT,256,100,0,None\r\n[Map]\r\n001=GoodGuy,FACT,256,100,0,None\r\n");
    EXPECT_EQ(num_buildings, 1);
    Infantry("000=GoodGuy,E1,256,100,0,Guard,0,None\n\n001=GoodGuy,E1,256,100,0,Guard,0,None\n");
    EXPECT_EQ(num_infantry, 1);
}

TEST_F(ObjectReaders, NumbersKeepTheirLow16Bits) {
    SetTriggers({"None"});
    Units("000=GoodGuy,MTNK,65537,100,70000,Guard,None\r\n");
    // 65537 - 65536 = 1; the facing, 70000, becomes 4464 in the same way.
    EXPECT_EQ(vehdata[0].health, 1);
    EXPECT_EQ(vehdata[0].facing, 70000 - 65536);
}

TEST_F(ObjectReaders, BaseCoordinateGivesRowAndColumn) {
    // The row stands above bit 24 and the column above bit 8: 419430656 is 25 * 16777216 + 256, so
    // row 25, column 1, cell 25 * 64 + 1 = 1601. The Count line ends the list, so the entry for
    // column 2 after it is not read.
    ParseBase(Text("000=FACT,419430656\r\n001=PROC,256\r\nCount=2\r\n002=SILO,512\r\n"), Base, 0);
    EXPECT_EQ(Base[1601], 8);
    EXPECT_EQ(Base[1], 9);
    EXPECT_EQ(Base[2], NOCODE);  // after the Count line
    EXPECT_TRUE(warnings.empty());
}

TEST_F(ObjectReaders, BaseOffTheMapIsReported) {
    // 1073741824 is 64 * 16777216, row 64; 16640 is 65 * 256, column 65. Row and column need
    // separate checks: row 0, column 65 would give cell 65, inside the table but in row 1.
    ParseBase(Text("000=FACT,1073741824\r\n001=FACT,16640\r\n"), Base, 0);
    for (int c = 0; c < NUMCELLS; ++c) EXPECT_EQ(Base[c], NOCODE) << c;
    const std::vector<std::string> expected = {
        "[Base] section: structure number 0 lies off the map (row 64, column 0)\n",
        "[Base] section: structure number 1 lies off the map (row 0, column 65)\n"};
    EXPECT_EQ(warnings, expected);
}

}  // namespace
