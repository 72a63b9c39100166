/*
 * Feeds INI text to parseIni and reads the result back through iniValue, which looks up a section
 * and a key without regard to case. Malformed lines produce messages but still let the parse
 * succeed, so the tests check the messages collected in `seen` separately from the return code.
 * Return codes other than 0 come from a file that cannot be loaded or from too many keys, and both
 * leave the result without sections.
 */
#include "inifile.h"
#include "support.h"

namespace {

class IniReader : public CoreTest {
protected:
    // Expects code 0, so a test of a failing parse has to call parseIni itself.
    IniFile parse(const std::string& text) {
        IniFile ini;
        EXPECT_EQ(parseIni(text, ini), 0);
        return ini;
    }
};

TEST_F(IniReader, KeysAndValuesAreTrimmedAndCommentsDropped) {
    const IniFile ini = parse(
        "[Options]\r\n"
        "   Expert   =   TRUE   ; the comment\r\n"
        "; only a comment\r\n"
        "Empty=\r\n"
        "Spaced = a b  c \n"
        "[mix]\rorder=POS\r");
    EXPECT_EQ(iniValue(ini, "Options", "Expert"), "TRUE");
    EXPECT_EQ(iniValue(ini, "options", "EXPERT"), "TRUE");
    EXPECT_EQ(iniValue(ini, "Options", "Spaced"), "a b  c");
    EXPECT_EQ(iniValue(ini, "Options", "Empty"), "");
    // This section is written with bare CR line ends, which end a line just as LF and CR LF do.
    EXPECT_EQ(iniValue(ini, "MIX", "Order"), "POS");
    // A missing key or section gives the same empty string as a key with no value; a caller cannot
    // tell them apart.
    EXPECT_EQ(iniValue(ini, "Mix", "Absent"), "");
    EXPECT_EQ(iniValue(ini, "Absent", "Order"), "");
    EXPECT_TRUE(seen.shown.empty());
    EXPECT_FALSE(warningsShown);
}

TEST_F(IniReader, BadLinesWarnWithTheirNumbers) {
    const IniFile ini = parse(
        "[Good]\n"
        "[Bad]x\n"
        "=value\n"
        "words without equals\n"
        "\n"
        "[Open\n"
        "key=still good\n");
    EXPECT_EQ(seen.lines(),
              (std::vector<std::string>{"INI Warning :", "  Bad Section declaration on line 2",
                                        "INI Error :", "  Error on line 3",
                                        "INI Warning :", "  Error on line 4",
                                        "INI Warning :", "  Bad Section declaration on line 6"}));
    EXPECT_TRUE(warningsShown);
    // A bad header leaves the section before it current.
    EXPECT_EQ(iniValue(ini, "Good", "key"), "still good");
}

TEST_F(IniReader, SectionNamesKeepInnerSpaces) {
    const IniFile ini = parse("[ Spaced ]\na=1\n");
    EXPECT_EQ(iniValue(ini, " Spaced ", "a"), "1");
    EXPECT_EQ(iniValue(ini, "Spaced", "a"), "");
}

// Within one section the last value of a key wins, but a second header of the same name, here
// differing in case, has its keys dropped: Pal stays 2 rather than becoming 3.
TEST_F(IniReader, LaterKeysWinAndRepeatedSectionsAreIgnored) {
    const IniFile ini = parse(
        "[Data]\nPal=1\nb=x\nPAL=2\n"
        "[Other]\nz=0\n"
        "[data]\nPal=3\nnew=4\n");
    EXPECT_EQ(iniValue(ini, "Data", "pal"), "2");
    EXPECT_EQ(iniValue(ini, "Data", "new"), "");
    EXPECT_EQ(iniValue(ini, "Other", "z"), "0");
    EXPECT_EQ(ini.sections.size(), 2u);
}

TEST_F(IniReader, KeysBeforeAnyHeaderFormTheUnnamedSection) {
    // The empty header names the section that `top` already opened, so it counts as a repeat and
    // `late` is dropped.
    const IniFile ini = parse("top=1\n[A]\na=2\n[]\nlate=3\n");
    EXPECT_EQ(iniValue(ini, "", "top"), "1");
    EXPECT_EQ(iniValue(ini, "", "late"), "");
    EXPECT_EQ(iniValue(ini, "A", "a"), "2");
}

TEST_F(IniReader, LongLinesAreCutAndEndOfFileMarkEnds) {
    const std::string longValue(300, 'v');
    const IniFile ini = parse("[A]\nk=" + longValue + "\n\x1a[B]\nx=1\n");
    // The line is cut at 255 characters and "k=" takes two of them, leaving 253. The 0x1A byte
    // then ends the input before the second header.
    EXPECT_EQ(iniValue(ini, "A", "k"), std::string(253, 'v'));
    EXPECT_EQ(iniValue(ini, "B", "x"), "");
}

TEST_F(IniReader, TooManyKeysOverflow) {
    std::string text = "[A]\n";
    // Runs to maxIniElements inclusive, one line too many. The key is the same on each line, so
    // repeated keys count towards the limit too.
    for (size_t i = 0; i <= maxIniElements; ++i) text += "k=" + std::to_string(i) + "\n";
    IniFile ini;
    EXPECT_EQ(parseIni(text, ini), 214);
    EXPECT_TRUE(ini.sections.empty());
}

TEST_F(IniReader, LoadsFromDiskOrGivesTheCode) {
    // Stored in lower case and loaded by an upper-case name, so the file lookup must ignore case.
    put("braxel.ini", mixwrite::bytesOf("[Mix]\nLastCol=ID\n"));
    IniFile ini;
    EXPECT_EQ(loadIni(path("BRAXEL.INI"), ini), 0);
    EXPECT_EQ(iniValue(ini, "mix", "lastcol"), "ID");
    // The failed load also clears what the earlier load had put into the same object.
    EXPECT_EQ(loadIni(path("missing.ini"), ini), 2);
    EXPECT_TRUE(ini.sections.empty());
}

}  // namespace
