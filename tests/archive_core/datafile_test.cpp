/*
 * Checks how a data file, itself a MIX archive, is loaded and then used to name the entries of a
 * game archive. The fixture writes the data file, and an INI text says which of its entries hold
 * lists, palettes and the template table. loadDataFile fills the globals knownArchives and
 * palettes and raises warningsShown on a fault. The lists and the template table are read later,
 * when a matching archive is opened or loadTemplateTable is called. Messages collect in seen,
 * which is cleared before a step whose messages are compared whole. The text parsers are also fed
 * strings directly.
 */
#include <cstdio>

#include "datafile.h"
#include "identify.h"
#include "support.h"

namespace {

// A negative number becomes " x ", the table's mark for no entry, which the parser reads back as
// -1. Both forms are three characters wide for values up to 999, so the columns behind them stay
// in place.
std::string field(int v) {
    if (v < 0) return " x ";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d", v);
    return buf;
}

// The layout goes by column: the hex number at 1 and 2, desert at 7 to 9, temperate at 13 to 15,
// winter at 19 to 21, columns at 26 and rows at 28. TemplateTableLines overwrites single
// characters by these offsets, so a change of spacing here must be followed there. Columns and
// rows must lie in 0 to 9, as each is a single digit counted up from '0'.
std::string templateLine(int k, int desert, int temperate, int winter, int cols, int rows) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", k);
    return std::string(" ") + hex + "    " + field(desert) + "   " + field(temperate) + "   " +
           field(winter) + "    " + char('0' + cols) + " " + char('0' + rows);
}

// Values wrap at 64 and so stay in 0 to 63. The base shifts the run, palette(9) starting at 9
// where palette(0) starts at 0, so comparing the bytes tells which entry was loaded.
Bytes palette(uint8_t base) {
    Bytes p(768);
    for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t((base + i) & 63);
    return p;
}

// Three lines carry data; the comment line and the empty one must pass without a message or a
// count. Padded fields, a trailing comment and a final "\n\r" have to be tolerated too.
const std::string gameList =
    "; index,type,name,description\r\n"
    "1,SHP,TANK.SHP,A tank\r\n"
    "\r\n"
    "  2 , bin , MAP.BIN , Not a map size  ; comment\n"
    "3,Only a description\n\r";

class DataFile : public CoreTest {
protected:
    // Entries: 1 a known list, 2 and 3 palettes, 4 the template table, 5 the
    // list of the game archive, 6 a stub shorter than a palette at the very end.
    std::string makeDataFile(const std::string& list = gameList) {
        // The two records differ in shape, 2 by 2 and 1 by 3, and each lacks a different entry, so
        // a mixed-up record or column shows in the values read back.
        const std::string table =
            templateLine(0, 1, 2, -1, 2, 2) + "\r\n" + templateLine(1, -1, 10, 11, 1, 3) + "\r\n";
        return put("braxel.dat", mixwrite::buildMix({{1, mixwrite::bytesOf(list)},
                                                     {2, palette(0)},
                                                     {3, palette(9)},
                                                     {4, mixwrite::bytesOf(table)},
                                                     {5, mixwrite::bytesOf(gameList)},
                                                     {6, filled(10, 0)}}));
    }
    // The extra text lands in the same [Data] section, so callers pass bare key lines. The name is
    // given in capitals while makeDataFile writes it in small letters.
    IniFile ini(const std::string& data) {
        IniFile parsed;
        EXPECT_EQ(parseIni("[Data]\nDataFile=" + path("BRAXEL.DAT") + "\n" + data, parsed), 0);
        return parsed;
    }
    // Earlier messages are cleared just before loading, so the lines returned belong to this one
    // load. It always writes the default list; a test that needs another one calls makeDataFile
    // and loadDataFile itself.
    std::vector<std::string> load(const std::string& data) {
        makeDataFile();
        seen.shown.clear();
        loadDataFile(ini(data));
        return seen.lines();
    }
    // Three entries, the last with ID 12, agree with "GAMEID=3, 0000000C": the file count and the
    // last ID in hex are what tie this archive to its list.
    std::string gameArchive() {
        return put("game.mix", mixwrite::buildMix({{10, filled(40, 0)},
                                                   {11, filled(100, 3)},
                                                   {12, mixwrite::bytesOf("plain text\r\n")}}));
    }
};

// The entry numbers are those of makeDataFile. The blanks around names and numbers must be
// trimmed, or "Temperate" would not be found by name.
const std::string goodData =
    "Data=GAME, OTHER\n"
    "GAMEEntry=1\n"
    "GAMEID=3, 0000000C ,DAT\n"
    "TmpDataEntry=4\n"
    "PaletteNum=2\n"
    "PaletteNames= Temperate , Desert\n"
    "PaletteEntries=2,3\n";

TEST_F(DataFile, LoadsKnownArchivesAndPalettes) {
    EXPECT_TRUE(load(goodData).empty());
    EXPECT_FALSE(warningsShown);
    ASSERT_EQ(knownArchives.size(), 1u);  // OTHER has no Entry key and drops out quietly
    EXPECT_EQ(knownArchives[0].name, "GAME");
    EXPECT_EQ(knownArchives[0].entry, 1);
    EXPECT_EQ(knownArchives[0].count, 3);
    EXPECT_EQ(knownArchives[0].lastId, 12);
    EXPECT_EQ(knownArchives[0].tag, "DAT");
    ASSERT_EQ(palettes.size(), 2u);
    EXPECT_EQ(palettes[1].name, "Desert");
    EXPECT_EQ(Bytes(palettes[1].colours.begin(), palettes[1].colours.end()), palette(9));
    // Palette numbers count from 1 and the vector from 0, so palettes[1] is number 2. The lookup
    // ignores case, and 0 means no such palette.
    EXPECT_EQ(paletteNumber("DESERT"), 2);
    EXPECT_EQ(paletteNumber("temperate"), 1);
    EXPECT_EQ(paletteNumber("Winter"), 0);
}

// A fault costs the item it belongs to and loading goes on. Messages about GAMEID quote what is
// left of the value after the part already taken: 'C,DAT' once the count 501 is read, 'DAT' once
// the hex field is read as well.
TEST_F(DataFile, ConfigurationFaultsWarnAndDropTheirItem) {
    const std::string head = "INI Warning : Section [Data] :";
    // The cases pin the limits from both sides where they can: 500 files pass and 501 do not. In
    // the last one, three palettes are wanted from "2,x,9,3": x and 9 are each reported and
    // skipped, 2 and 3 load, and the list runs out one short. A missing palette name, by contrast,
    // costs no palette.
    struct Case {
        std::string data;
        std::vector<std::string> lines;
        size_t known, palettes;
    } cases[] = {
        {"Data=GAME\nGAMEEntry=1\n", {head, "  Missing 'GAMEID' !"}, 0, 0},
        {"Data=GAME\nGAMEEntry=one\nGAMEID=3,C,DAT\n",
         {head, "  Bad value for 'GAMEEntry' : 'one' !"},
         0,
         0},
        {"Data=GAME\nGAMEEntry=7\nGAMEID=3,C,DAT\n",
         {head, "  Index out of range for 'GAMEEntry' : '7' !"},
         0,
         0},
        {"Data=GAME\nGAMEEntry=1\nGAMEID=501,C,DAT\n",
         {head, "  Too many files for 'GAMEID' : 'C,DAT' !"},
         0,
         0},
        {"Data=GAME\nGAMEEntry=1\nGAMEID=three,C,DAT\n",
         {head, "  Bad value in 'GAMEID' : 'C,DAT' !"},
         0,
         0},
        {"Data=GAME\nGAMEEntry=1\nGAMEID=3\n", {head, "  Error in 'GAMEID' !"}, 0, 0},
        {"Data=GAME\nGAMEEntry=1\nGAMEID=3,C\n", {head, "  Error in 'GAMEID' !"}, 0, 0},
        {"Data=GAME\nGAMEEntry=1\nGAMEID=3,XYZ,DAT\n",
         {head, "  Bad Hex value in 'GAMEID' : 'DAT' !"},
         0,
         0},
        {"Data=GAME\nGAMEEntry=1\nGAMEID=500,0C,DATA\n", {}, 1, 0},
        {"TmpDataEntry=x\n", {head, "  Bad value for 'TmpDataEntry' : 'x' !"}, 0, 0},
        {"TmpDataEntry=7\n", {head, "  Index out of range for 'TmpDataEntry' : '7' !"}, 0, 0},
        {"TmpDataEntry=0\n", {}, 0, 0},  // no table, as when the key is empty
        {"TmpDataEntry=-1\n", {head, "  Index out of range for 'TmpDataEntry' : '-1' !"}, 0, 0},
        {"PaletteNum=lots\n", {head, "  Bad value for 'PaletteNum' : 'lots' !"}, 0, 0},
        {"PaletteNum=21\nPaletteEntries=2\n", {head, "  Too many Palettes !"}, 0, 0},
        {"PaletteNum=0\nPaletteEntries=2\n", {}, 0, 0},
        {"PaletteNum=2\nPaletteNames=A,B\n", {}, 0, 0},
        {"PaletteNum=3\nPaletteNames=A,B\nPaletteEntries=2,3,2\n",
         {head, "  Missing palette name(s) !"},
         0,
         3},
        {"PaletteNum=3\nPaletteNames=A,B,C\nPaletteEntries=2,x,9,3\n",
         {"INI warning : Section [Data] :", "  Bad value for palette index 'x' !", head,
          "  Palette Index out of range '9' !", head, "  Missing palette entries !"},
         0,
         2},
    };
    // All cases share the same globals, so each load must also drop what the one before it left:
    // the case with 500 files leaves one known archive and the next expects none.
    for (const Case& c : cases) {
        EXPECT_EQ(load(c.data), c.lines) << c.data;
        EXPECT_EQ(warningsShown, !c.lines.empty()) << c.data;
        EXPECT_EQ(knownArchives.size(), c.known) << c.data;
        EXPECT_EQ(palettes.size(), c.palettes) << c.data;
        // Lowered by hand, so that a quiet case cannot inherit the flag from a noisy one before
        // it.
        warningsShown = false;
    }
    EXPECT_EQ(knownArchives.size(), 0u);
}

// The eleventh and twelfth names are dropped without a message. Equal names are not merged: ten
// separate records called LONGNAME remain.
TEST_F(DataFile, TakesAtMostTenKnownArchives) {
    std::string data = "Data=";
    for (int i = 1; i <= 12; ++i) data += "LONGNAME" + std::to_string(i) + (i < 12 ? "," : "\n");
    // Names are cut to 8 characters, so all twelve share the same keys.
    data += "LONGNAMEEntry=1\nLONGNAMEID=3,C,TEM\n";
    EXPECT_TRUE(load(data).empty());
    EXPECT_EQ(knownArchives.size(), 10u);
    EXPECT_EQ(knownArchives[9].name, "LONGNAME");
}

// An absent data file is only a warning and the program carries on, while one that exists but
// cannot be read as a MIX file ends it.
TEST_F(DataFile, MissingOrBrokenDataFile) {
    IniFile parsed;
    parseIni("[Data]\nDataFile=" + path("none.dat") + "\n", parsed);
    loadDataFile(parsed);
    EXPECT_EQ(seen.lines(),
              std::vector<std::string>{"Warning : No Data file ! Many viewers disabled !"});
    EXPECT_TRUE(warningsShown);

    put("bad.dat", {0, 0, 9, 0, 0, 0, 7});
    parseIni("[Data]\nDataFile=" + path("bad.dat") + "\n", parsed);
    EXPECT_THROW(loadDataFile(parsed), FatalExit);
    EXPECT_EQ(seen.shown.back(), "fatal: Error Opening Data file : " + path("bad.dat") +
                                     " | Not a MIX file or MIX file corrupt!");
}

// Index 6 is within range, so the configuration check lets it through. The fault appears only on
// reading 768 bytes where the file has 10 left.
TEST_F(DataFile, APaletteCutShortEndsTheProgram) {
    makeDataFile();
    EXPECT_THROW(loadDataFile(ini("PaletteNum=1\nPaletteEntries=6\n")), FatalExit);
    EXPECT_EQ(seen.shown.back(), "fatal: Error reading palette ! | Disk read error");
}

TEST_F(DataFile, KnownListLinesFillTheirEntries) {
    std::vector<KnownEntry> table;
    // The result counts the lines accepted. The table gets one element more than the highest
    // index, 4 for 3 entries, because entries are numbered from 1.
    EXPECT_EQ(parseKnownList(gameList, "GAME", 3, table), 3);
    EXPECT_TRUE(seen.shown.empty());
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].type, "SHP");
    EXPECT_EQ(table[1].name, "TANK.SHP");
    EXPECT_EQ(table[1].description, "A tank");
    EXPECT_EQ(table[2].type, "BIN");
    EXPECT_EQ(table[2].name, "MAP.BIN");
    EXPECT_EQ(table[2].description, "Not a map size");
    EXPECT_EQ(table[3].type, "???");
    EXPECT_EQ(table[3].description, "Only a description");

    // Later lines for an index overwrite only the fields they carry. The second line has three
    // fields, taken as index, type and description, so the name UNIT.SHP survives; the third has
    // two and leaves type CPS alone. All three count, though they fill one entry. The last
    // description is cut to 32 characters.
    EXPECT_EQ(parseKnownList("7,SHP,UNIT.SHP,A unit,with comma\n7,CPS,Picture\n"
                             "7,A very long description that goes on and on\n",
                             "X", 7, table),
              3);
    EXPECT_EQ(table[7].type, "CPS");
    EXPECT_EQ(table[7].name, "UNIT.SHP");
    EXPECT_EQ(table[7].description, "A very long description that goe");
    // An empty type field says nothing is known about the type.
    EXPECT_EQ(parseKnownList("2,,NAME,Desc\n", "X", 2, table), 1);
    EXPECT_EQ(table[2].type, "???");
    EXPECT_EQ(table[2].name, "NAME");
}

TEST_F(DataFile, KnownListFaultsAreShownLineByLine) {
    std::vector<KnownEntry> table;
    EXPECT_EQ(parseKnownList("no comma here\n\nx,SHP\n0,SHP,A,B\n4,SHP\n2,TMP,T.TMP,Ok\n", "GAME",
                             3, table),
              1);
    const std::string title = "box: Warning : Error in 'GAME' data, line ";
    EXPECT_EQ(seen.shown, (std::vector<std::string>{
                              title + "1 : |   No data on line !",
                              title + "3 : |   Number expected : 'x' !",
                              title + "4 : |   Index out of range : 0 !",
                              title + "5 : |   Index out of range : 4 !",
                          }));
    EXPECT_EQ(table[2].type, "TMP");
}

// A wrong or unreadable number at the start of a line skips that line, but a bad value further
// along rejects the whole table. Tiles are columns times rows, here 2 * 3 = 6, and the last line
// needs no line end.
TEST_F(DataFile, TemplateTableLines) {
    std::vector<ElDataRecord> table;
    const std::string good =
        templateLine(0, 1, 2, -1, 2, 3) + "\n" + templateLine(1, 250, -1, 7, 1, 1);
    ASSERT_TRUE(parseTemplateTable(good, table));
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].desertEntry, 1);
    EXPECT_EQ(table[0].temperateEntry, 2);
    EXPECT_EQ(table[0].winterEntry, -1);
    EXPECT_EQ(table[0].columns, 2);
    EXPECT_EQ(table[0].rows, 3);
    EXPECT_EQ(table[0].tiles, 6);
    EXPECT_EQ(table[1].desertEntry, 250);

    // Skipped lines do not advance the record number.
    const std::string skipped = templateLine(0, 1, 1, 1, 1, 1) + "\n" +
                                templateLine(5, 1, 1, 1, 1, 1) + "\n\n" + " zz" + "\n" +
                                templateLine(1, 3, 3, 3, 1, 1) + "\n";
    seen.shown.clear();
    ASSERT_TRUE(parseTemplateTable(skipped, table));
    EXPECT_EQ(table.size(), 2u);
    EXPECT_EQ(table[1].desertEntry, 3);
    EXPECT_EQ(seen.shown,
              (std::vector<std::string>{
                  "box: Warning : Error in ElData, line 2 : |   Invalid value '5', should be '1'",
                  "box: Warning : Error in ElData, line 2 : |   Bad value '' !",
                  "box: Warning : Error in ElData, line 2 : |   Bad value 'zz' !",
              }));

    seen.shown.clear();
    std::string severe = templateLine(0, 1, 1, 1, 1, 1);
    // Column 8 is the middle of the desert field, turning "  1" into " ?1".
    severe[8] = '?';
    EXPECT_FALSE(parseTemplateTable(severe, table));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(seen.shown,
              std::vector<std::string>{
                  "box: Warning : Severe error in ElData, line 1 : |   Bad Value : ' ?1' !"});
    std::string badRows = templateLine(0, 1, 1, 1, 1, 1);
    // Column 28 is the rows digit, the last character of the line.
    badRows[28] = 'r';
    EXPECT_FALSE(parseTemplateTable(badRows, table));
}

// Surplus lines are ignored without a message or a failure. The 256 lines use up the two hex
// digits, 00 to FF, so a larger maxTemplates could not be tested with this layout.
TEST_F(DataFile, TemplateTableStopsAtItsCapacity) {
    std::string text;
    for (int k = 0; k < 256; ++k) text += templateLine(k, 1, 1, 1, 1, 1) + "\n";
    std::vector<ElDataRecord> table;
    ASSERT_TRUE(parseTemplateTable(text, table));
    EXPECT_EQ(table.size(), size_t(maxTemplates));
    EXPECT_TRUE(seen.shown.empty());
}

// loadDataFile only notes which entry holds the table. The first call fails since no data file is
// known yet, and that failure must not prevent a later load.
TEST_F(DataFile, TemplateTableLoadsOnFirstUse) {
    EXPECT_FALSE(loadTemplateTable());
    EXPECT_TRUE(load(goodData).empty());
    EXPECT_FALSE(templateTableLoaded());
    ASSERT_TRUE(loadTemplateTable());
    ASSERT_EQ(elData.size(), 2u);
    EXPECT_EQ(elData[1].temperateEntry, 10);
    EXPECT_EQ(elData[1].rows, 3);
}

// Entry 1 is 40 zero bytes and still becomes SHP, on the word of the list. Entry 3 has no type
// there, so its content decides, and the description from the list does not carry over.
TEST_F(DataFile, KnownArchivesNameTheirEntries) {
    EXPECT_TRUE(load(goodData).empty());
    OpenedArchive archive;
    ASSERT_TRUE(open(archive, gameArchive(), true));
    EXPECT_EQ(archive.knownArchive, 1);
    EXPECT_TRUE(addAllowed);
    EXPECT_EQ(archive.entries[1].type, "SHP");
    EXPECT_EQ(archive.entries[1].name, "TANK.SHP");
    EXPECT_EQ(archive.entries[1].description, "A tank");
    EXPECT_EQ(archive.entries[2].type, "???");  // listed BIN, but not 8192 bytes
    EXPECT_EQ(archive.entries[2].name, "MAP.BIN");
    EXPECT_EQ(archive.entries[3].type, "TXT");  // left open by the list: identified
    EXPECT_EQ(archive.entries[3].description, "");
}

// Both known archives match the game archive by count and last ID, so the order in Data decides
// which list is tried first. "garbage" yields no entry, which leaves FIRST unloaded and hands over
// to SECOND, whose list is sound. The small "c" is read as hex just like "C".
TEST_F(DataFile, AListThatFailsToLoadPassesToTheNextKnownArchive) {
    makeDataFile("garbage\n");
    const std::string data =
        "Data=FIRST,SECOND\nFIRSTEntry=1\nFIRSTID=3,C,DAT\n"
        "SECONDEntry=5\nSECONDID=3,c,WIN\n";
    loadDataFile(ini(data));
    ASSERT_EQ(knownArchives.size(), 2u);
    OpenedArchive archive;
    // Lists are read on opening, not by loadDataFile, so clearing here keeps the warning about the
    // first list.
    seen.shown.clear();
    ASSERT_TRUE(open(archive, gameArchive(), true));
    EXPECT_EQ(seen.shown,
              std::vector<std::string>{
                  "box: Warning : Error in 'FIRST' data, line 1 : |   No data on line !"});
    EXPECT_FALSE(knownArchives[0].loaded);
    EXPECT_EQ(archive.knownArchive, 2);
    EXPECT_FALSE(addAllowed);  // tagged WIN
    EXPECT_EQ(archive.entries[1].name, "TANK.SHP");
}

}  // namespace
