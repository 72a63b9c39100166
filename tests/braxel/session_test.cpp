/*
 * Plays scripts of keys into the text-mode program, then checks the screens it showed and the
 * files it wrote. A test fills the sandbox with archives, text files or settings and starts the
 * program with one script, where a snap line saves the screen under a name and key lines move on
 * from there. Once the program has ended, the saved screens are read back by name and compared by
 * row, column and colour. The sandbox lasts for the whole test, so a later run finds the files an
 * earlier one changed. A script must dismiss its messages and leave the program, as run expects
 * exit code 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mixwrite.h"
#include "program_runner.h"
#include "text.h"
#include "textkit.h"

namespace {

// The vertical frame line takes three bytes in UTF-8 but one screen column, so byte lengths of
// strings that hold it are not column counts.
const std::string bar = "│";

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Bytes from 0x80 up, so the data has no zero, line end or ASCII letter in it. With seed 0 it
// starts 80 87 8E 95 and, as 7 and 128 share no factor, repeats only after 128 bytes.
std::vector<uint8_t> binary(size_t n, uint8_t seed = 0) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = uint8_t(0x80 + ((i * 7 + seed) & 0x7F));
    return v;
}

// A data-only CPS: header with the size word and method 4, then anything.
std::vector<uint8_t> cpsLike() {
    std::vector<uint8_t> v = binary(40);
    // The size word is little-endian and leaves out its own two bytes: 40 - 2 = 38. A change to
    // the length above has to change this too.
    v[0] = 38;
    v[1] = 0;
    v[2] = 4;
    v[3] = 0;
    return v;
}

// The first 68 columns of a list row: fields of 7, 5, 10, 6 and 34 columns with a bar after each,
// then one space. That holds only for a type of three characters and a description of at most 32.
// The last column, an offset or an ID, is left to the caller.
std::string listRow(int index, int position, uint32_t size, const std::string& type,
                    const std::string& description) {
    return "  " + padRight(std::to_string(index), 5) + bar + " " +
           padRight(std::to_string(position), 4) + bar + " " + padRight(std::to_string(size), 8) +
           " " + bar + " " + type + "  " + bar + " " + padRight(description, 32) + " " + bar + " ";
}

// Which screen row of the list (4..24) is drawn in the highlight colour.
int highlightedRow(const Snapshot& s) {
    for (int row = 4; row <= 24; ++row)
        if (s.attr(1, row) == colour::highlight) return row;
    return 0;
}

// The one attribute shared by count cells from column from on, or 0xEE if they differ, so a
// comparison with a real colour fails for a mixed run.
uint8_t attrRun(const Snapshot& s, int row, int from, int count) {
    // Mind the order: attr takes the column first and then the row, while text takes the row
    // first.
    const uint8_t a = s.attr(from, row);
    for (int c = from; c < from + count; ++c)
        if (s.attr(c, row) != a) return 0xEE;
    return a;
}

// googletest makes a new fixture object for each test, so no test sees the sandbox files of
// another.
class Session : public ::testing::Test {
protected:
    // Runs braxel with args and a script that ends by leaving the program.
    RunResult run(const std::vector<std::string>& args, const std::string& script,
                  const std::map<std::string, std::string>& env = {}) {
        // A wrong exit code is reported but does not stop the test, so the screens saved up to
        // then are still compared.
        RunResult r = box.run(args, script, env);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }
    // A missing snapshot is only an EXPECT here, because an ASSERT cannot be used in a function
    // that returns a value. Tests therefore assert ok() themselves on the first snapshot they
    // depend on.
    Snapshot snap(const std::string& name) {
        Snapshot s = box.snapshot(name);
        EXPECT_TRUE(s.ok()) << name;
        return s;
    }
    Sandbox box;
};

// ---------------------------------------------------------------- archive browser

TEST_F(Session, KnownArchiveScreen) {
    box.copySample("sample.mix");
    run({"sample.mix"}, "snap start\nkey o\nsnap bypos\nkey L\nsnap ids\nkey Esc\n");
    const Snapshot s = snap("start");
    ASSERT_TRUE(s.ok());
    const std::string name = box.work("sample.mix");
    // The title has 32 columns for the path and a longer one loses its front: of 40 characters the
    // last 29 stay, behind three dots. The sandbox path differs between machines, so the expected
    // text is worked out here.
    const std::string shown = name.size() > 32 ? "..." + name.substr(name.size() - 29) : name;
    EXPECT_EQ(s.text(1, 1, 77), padRight(titleStart() + "File : " + shown, 77));
    EXPECT_EQ(s.text(1, 78, 3), "DAT");
    EXPECT_EQ(attrRun(s, 1, 1, 77), colour::highlight);
    EXPECT_EQ(attrRun(s, 1, 78, 3), 0x4F);
    EXPECT_EQ(s.text(2), " Index " + bar + " Pos " + bar + " Size     " + bar + " Type " + bar +
                             " Description / Mission Name       " + bar + " Offset      ");
    EXPECT_EQ(
        s.text(3),
        std::string() +
            "───────┼─────┼──────────┼──────┼──────────────────────────────────┼─────────────");
    EXPECT_EQ(s.text(4, 1, 68), listRow(1, 12, 768, "PAL", "Palette of the valley"));
    EXPECT_EQ(s.text(12, 1, 68), listRow(9, 4, 3654, "TXT", "About this archive"));
    // Index n stands on row n + 3, so row 16 is the first one past the last of the 12 entries. It
    // still has the column bars, 67 columns with the last of them.
    EXPECT_EQ(s.text(16, 1, 67), padRight("", 7) + bar + padRight("", 5) + bar + padRight("", 10) +
                                     bar + padRight("", 6) + bar + padRight("", 34) + bar);
    EXPECT_EQ(highlightedRow(s), 4);
    EXPECT_EQ(attrRun(s, 5, 1, 80), colour::normal);
    // Status line: key names in the hotkey colour, T and C in red here.
    EXPECT_EQ(
        s.text(25),
        padRight("<ESC>-Exit  <Enter>-View  Order  Last Col.  Extract  Replace  Add", 78) + "TC");
    EXPECT_EQ(attrRun(s, 25, 1, 5), 0x71);
    EXPECT_EQ(attrRun(s, 25, 6, 7), colour::highlight);
    // Column 27 follows from the text: "<ESC>-Exit  " takes 12 columns and "<Enter>-View  " takes
    // 14.
    EXPECT_EQ(s.attr(27, 25), 0x71);  // O
    EXPECT_EQ(s.attr(79, 25), 0x4F);
    EXPECT_EQ(s.attr(80, 25), 0x4F);

    const Snapshot p = snap("bypos");  // the entry whose data comes first
    EXPECT_EQ(p.text(4, 1, 68), listRow(12, 1, 829, "MIX", "An archive inside"));
    const Snapshot i = snap("ids");
    // The last column begins at its bar in column 67 and runs to the screen edge at 80. The key L
    // has switched it from the offset to the file ID.
    EXPECT_EQ(i.text(2, 67, 14), bar + " File ID ?   ");
    EXPECT_EQ(i.text(4, 69, 8), "10A00BBC");
}

// Entry i has the ID 16 * i and i bytes, so the IDs rise with the index and no two sizes are
// alike.
std::vector<mixwrite::Entry> manyEntries(int n) {
    std::vector<mixwrite::Entry> e;
    for (int i = 1; i <= n; ++i) e.push_back({i * 16, binary(size_t(i))});
    return e;
}

TEST_F(Session, ListMovesKeepTheSelectionInTheWindow) {
    box.writeFile(box.work("many.mix"), mixwrite::buildMix(manyEntries(30)));
    std::string script = "key PgDn\nsnap pgdn\nkey End\nsnap end\nkey Home\nsnap home\n";
    // One Down more than it takes to reach the bottom row, so the last of them has to scroll the
    // window by one.
    for (int i = 0; i < 21; ++i) script += "key Down\n";
    script += "snap down\nkey Up\nsnap up\nkey PgUp\nsnap pgup\nkey Esc\n";
    run({"many"}, script);
    struct Case {
        const char* snap;
        int firstIndex;  // the entry on screen row 4
        int selectedRow;
    };
    // The window has 21 rows, so with 30 entries it can start at 10 at the latest. PgDn selects 1
    // + 21 = 22, which is row 16 when 10 is on row 4. The 21 Downs also reach 22, but scroll only
    // as far as needed: 2 on top, 22 on row 24. PgUp from 21 would give 0 and stops at 1.
    const Case cases[] = {{"pgdn", 10, 16}, {"end", 10, 24}, {"home", 1, 4},
                          {"down", 2, 24},  {"up", 2, 23},   {"pgup", 1, 4}};
    for (const Case& c : cases) {
        const Snapshot s = snap(c.snap);
        ASSERT_TRUE(s.ok());
        EXPECT_EQ(s.text(4, 1, 7), "  " + padRight(std::to_string(c.firstIndex), 5)) << c.snap;
        EXPECT_EQ(highlightedRow(s), c.selectedRow) << c.snap;
    }
    // An unknown archive: no tag, no Add, no descriptions.
    const Snapshot s = snap("home");
    EXPECT_EQ(s.text(1, 78, 3), "   ");
    EXPECT_EQ(attrRun(s, 1, 78, 3), colour::highlight);
    EXPECT_EQ(s.text(25, 1, 60),
              padRight("<ESC>-Exit  <Enter>-View  Order  Last Col.  Extract  Replace", 60));
}

TEST_F(Session, EmptyAndOutsideEntriesAreNotViewed) {
    // Entry 1 is empty; entry 2 claims bytes beyond the end of the file.
    const std::vector<uint8_t> body = binary(16);
    // The numbers are the entry count, the body size and, for each entry, ID, offset and size. The
    // second one would end at 8 + 100 = 108 in a body of 16 bytes.
    box.writeFile(box.work("odd.mix"), mixwrite::rawMix(2, 16, {{1, 0, 0}, {2, 8, 100}}, body));
    run({"odd.mix"},
        "key Enter\nsnap empty\nkey Space\nkey Down\nkey Enter\nsnap outside\nkey Space\nsnap "
        "back\nkey Esc\n");
    const Snapshot e = snap("empty");
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.text(9, 29, 22), "┌" + std::string() + "────────────────────" + "┐");
    EXPECT_EQ(e.text(10, 29, 22), bar + std::string(20, ' ') + bar);
    EXPECT_EQ(e.text(11, 29, 22), bar + "  Empty File !      " + bar);
    EXPECT_EQ(e.text(12, 29, 22), bar + "  Nothing to view.  " + bar);
    EXPECT_EQ(e.text(13, 29, 22), bar + "  Press any key...  " + bar);
    EXPECT_EQ(e.text(15, 29, 22), "└" + std::string() + "────────────────────" + "┘");

    const Snapshot o = snap("outside");
    ASSERT_TRUE(o.ok());
    const std::string line1 = "Error reading file : " + box.work("odd.mix");
    // The box is as wide as its longest line, here one with the sandbox path in it, so its left
    // edge has to be computed. The text starts three columns in from that edge.
    const TextWindow f = messageBoxFrame(line1.size(), 2);
    EXPECT_EQ(o.text(11, f.x1 + 3, int(line1.size())), line1);
    EXPECT_EQ(o.text(12, f.x1 + 3, 15), "Disk read error");
    // The refused entry stays in the list with its claimed size, and its type is unknown.
    EXPECT_EQ(snap("back").text(5, 1, 68), listRow(2, 2, 100, "???", ""));
}

// The data file calls entry 1 a SHP, but its bytes are a CPS. The list goes by the data file until
// the entry is viewed; then the contents win and the difference is reported.
TEST_F(Session, KnownTypeIsCheckedWhenViewed) {
    const std::vector<uint8_t> archive =
        mixwrite::buildMix({{5, cpsLike()}, {6, bytes("just a note\r\n")}});
    box.writeFile(box.work("known.mix"), archive);
    // The data file is itself a MIX archive whose entry holds the description lines: index, type,
    // name and description, parted by commas.
    box.writeFile(box.programDir() + "/BRAXEL.DAT",
                  mixwrite::buildMix(
                      {{1, bytes("1,SHP,PIC.SHP,Claimed shape\r\n2,TXT,NOTE.TXT,A note\r\n")}}));
    // KNOWNID has to agree with the archive for it to be recognised: 2 is its number of entries
    // and 00000006 the ID of its second one. WIN is the tag that the title row then shows.
    box.setIni(
        "[Options]\nExpert=FALSE\nLowRes=FALSE\nSinglePageVesa=FALSE\n[Mix]\nOrder=INDEX\nLastCol="
        "OFFSET\n"
        "[Cps]\nZoom=OFF\n[Map]\nZoom=4\n[Shp]\nAll=OFF\nShadows=OFF\nZoom=OFF\n[Tmp]\nZoom=OFF\n"
        "[Data]\nData=KNOWN\nKNOWNEntry=1\nKNOWNID=2,00000006,WIN\n");
    // No palettes: the three Palette keys warn, so a key goes first.
    run({"known"},
        "key Enter\nsnap list\nkey Enter\nsnap differs\nkey Space\nsnap refused\nkey Space\nsnap "
        "viewer\nkey Esc\nsnap after\nkey Esc\n");
    const Snapshot l = snap("list");
    ASSERT_TRUE(l.ok());
    EXPECT_EQ(l.text(1, 78, 3), "WIN");
    EXPECT_EQ(l.text(4, 1, 68), listRow(1, 1, 40, "SHP", "Claimed shape"));
    EXPECT_EQ(l.text(5, 1, 68), listRow(2, 2, 13, "TXT", "A note"));
    EXPECT_EQ(l.text(25, 1, 70).find("Add"), std::string::npos);  // only DAT archives offer it
    const Snapshot d = snap("differs");
    EXPECT_EQ(d.text(11, 21, 38), "File type different from default one !");
    // Now a CPS, it opens in the picture viewer, which refuses it; then hex.
    EXPECT_NE(snap("refused").text(11).find("Unkown variant !"), std::string::npos);
    const Snapshot v = snap("viewer");
    // The name still comes from the data file while the tag shows the detected type, which is why
    // a .SHP name stands beside CPS.
    EXPECT_EQ(v.text(1), padRight(titleStart() + "File : PIC.SHP", 77) + "CPS");
    // Viewing has corrected the type in the list as well; the description is kept.
    EXPECT_EQ(snap("after").text(4, 1, 68), listRow(1, 1, 40, "CPS", "Claimed shape"));
}

TEST_F(Session, ExtractThroughTheFilenameBox) {
    box.writeFile(box.work("test.mix"),
                  mixwrite::buildMix({{1, bytes("first")}, {2, bytes("second")}}));
    // Three extractions of the second entry: under a plain name, into the folder above, and onto
    // the open archive itself. The last two have to be refused, and the Space after each result
    // closes its message before the next e.
    run({"test"},
        "key Down\nkey e\nsnap field\ntype out.bin\nsnap typed\nkey Enter\nsnap done\nkey Space\n"
        "key e\ntype ../up.bin\nkey Enter\nsnap refused\nkey Space\n"
        "key e\ntype test.mix\nkey Enter\nsnap itself\nkey Space\nkey Esc\n");
    const Snapshot f = snap("field");
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.text(10, 5, 1), "┌");
    EXPECT_EQ(f.text(14, 75, 1), "┘");
    EXPECT_EQ(f.text(12, 6, 13), "  Filename : ");
    // The label ends in column 18, so the field covers columns 19 to 71 and column 72 is already
    // the box again. This archive has no known names, hence nothing is filled in.
    EXPECT_EQ(attrRun(f, 12, 19, 53), colour::highlight);  // the empty field
    EXPECT_EQ(f.attr(72, 12), colour::normal);
    const Snapshot t = snap("typed");
    EXPECT_EQ(t.text(12, 19, 10), "out.bin   ");
    EXPECT_NE(snap("done").text(11).find("File extracted : out.bin"), std::string::npos);
    EXPECT_EQ(box.readFile(box.work("out.bin")), bytes("second"));
    EXPECT_NE(snap("refused").text(11).find("Invalid File name !"), std::string::npos);
    // The message alone would not prove the refusal, so the folder above the working one is
    // checked for the file too.
    EXPECT_FALSE(box.exists(box.root() + "/up.bin"));
    EXPECT_NE(snap("itself").text(11).find("Invalid File name !"), std::string::npos);
    EXPECT_EQ(box.readFile(box.work("test.mix")),
              mixwrite::buildMix({{1, bytes("first")}, {2, bytes("second")}}));
}

// A name in code page 437 (from the data file, 0x82 and 0xAB here) names the
// host file with the characters it shows, in UTF-8.
TEST_F(Session, ExtractedFileIsNamedInUtf8) {
    box.writeFile(box.work("known.mix"),
                  mixwrite::buildMix({{5, bytes("first")}, {6, bytes("second")}}));
    // The escape \xAB ends only because a dot follows. A letter from A to F or a digit straight
    // after it would be read as part of the escape.
    box.writeFile(box.programDir() + "/BRAXEL.DAT",
                  mixwrite::buildMix(
                      {{1, bytes("1,TXT,CAF\x82\xAB.TXT,Accented\r\n2,TXT,B.TXT,Plain\r\n")}}));
    box.setIni(
        "[Options]\nExpert=FALSE\nLowRes=FALSE\nSinglePageVesa=FALSE\n[Mix]\nOrder=INDEX\nLastCol="
        "OFFSET\n"
        "[Cps]\nZoom=OFF\n[Map]\nZoom=4\n[Shp]\nAll=OFF\nShadows=OFF\nZoom=OFF\n[Tmp]\nZoom=OFF\n"
        "[Data]\nData=KNOWN\nKNOWNEntry=1\nKNOWNID=2,00000006,DAT\n");
    // No palettes: the three Palette keys warn, so a key goes first.
    run({"known"}, "key Enter\nkey e\nsnap field\nkey Enter\nsnap done\nkey Space\nkey Esc\n");
    // Widths count screen characters and not bytes: the name has 9 characters in 11 bytes of
    // UTF-8, and the tenth column is the blank behind it.
    EXPECT_EQ(snap("field").text(12, 19, 10), "CAF\u00e9\u00bd.TXT ");
    EXPECT_NE(snap("done").text(11).find("File extracted : CAF\u00e9\u00bd.TXT"),
              std::string::npos);
    EXPECT_EQ(box.readFile(box.work("CAF\u00e9\u00bd.TXT")), bytes("first"));
}

TEST_F(Session, ReplaceAndAddThroughTheChooser) {
    box.writeFile(box.work("test.mix"),
                  mixwrite::buildMix({{0x10, bytes("first")}, {0x20, bytes("second")}}));
    box.writeText(box.work("new.txt"), "brand new text\r\n");
    // The chooser lists test.mix (MIX) before new.txt (TXT).
    run({"test"},
        "key r\nsnap chooser\nkey Down\nkey Down\nkey Enter\nsnap replaced\nkey Space\n"
        "key Alt-E\nsnap addon\nkey a\nkey Down\nkey Down\nkey Enter\nsnap idbox\ntype 10\nkey "
        "Enter\nsnap duplicate\n"
        "key Space\ntype 15h\nkey Enter\nsnap added\nkey Space\nsnap list\nkey Esc\n");
    const Snapshot c = snap("chooser");
    ASSERT_TRUE(c.ok());
    EXPECT_EQ(c.text(4, 1, 6), " <..> ");
    EXPECT_EQ(c.text(5, 1, 10), " test.mix ");
    EXPECT_EQ(c.text(6, 1, 37), " new.txt        " + bar + " 16         " + bar + " TXT  " + bar);
    const std::string path = box.work("new.txt");
    EXPECT_NE(snap("replaced").text(11).find("File replaced with : " + path), std::string::npos);
    EXPECT_NE(snap("addon").text(25).find("Add"), std::string::npos);
    const Snapshot id = snap("idbox");
    EXPECT_EQ(id.text(12, 29, 16), "Enter File ID : ");
    // The ID offered is one above the highest in the archive: 20h + 1 = 21h.
    EXPECT_EQ(id.text(12, 45, 9), "00000021 ");
    EXPECT_EQ(attrRun(id, 12, 45, 8), colour::input);
    EXPECT_EQ(id.attr(53, 12), colour::highlight);
    EXPECT_NE(snap("duplicate").text(11).find("Duplicate IDs not allowed !"), std::string::npos);
    EXPECT_NE(snap("added").text(11).find("File added : " + path), std::string::npos);
    const Snapshot l = snap("list");
    // Entry 1 replaced; ID 15h becomes index 2, and as the selected entry
    // came first in the body, its data goes to the very front.
    EXPECT_EQ(l.text(4, 1, 68), listRow(1, 2, 16, "TXT", ""));
    EXPECT_EQ(l.text(5, 1, 68), listRow(2, 1, 16, "TXT", ""));
    // ID 20h has moved from index 2 to 3, since 15h sorts before it, and its data comes last in
    // the body.
    EXPECT_EQ(l.text(6, 1, 68), listRow(3, 3, 6, "TXT", ""));
    for (const auto& [spec, data] : std::vector<std::pair<std::string, std::string>>{
             {"i1", "brand new text\r\n"}, {"i2", "brand new text\r\n"}, {"i3", "second"}}) {
        // Here the command line extracts by index and no keys are played, so the archive is opened
        // afresh from disk. A successful run writes check.bin anew for the comparison below it.
        EXPECT_EQ(box.run({"test", "-e", spec, "check.bin"}).exitCode, 0) << spec;
        EXPECT_EQ(box.readFile(box.work("check.bin")), bytes(data)) << spec;
    }
}

TEST_F(Session, ReadOnlyAndCdArchives) {
    box.writeFile(box.work("ro.mix"), mixwrite::buildMix({{1, bytes("data")}}));
    std::filesystem::permissions(box.work("ro.mix"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::group_read |
                                                         std::filesystem::perms::others_read);
    // The x comes before the n to show that the question does not take another key for an answer.
    // N must then leave the screen just as it was.
    run({"ro"}, "snap status\nkey r\nsnap ask\nkey x\nkey n\nsnap after\nkey Esc\n");
    const Snapshot s = snap("status");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.text(25, 77, 4), "R TC");
    EXPECT_EQ(s.attr(77, 25), 0x1F);
    const Snapshot a = snap("ask");
    EXPECT_EQ(a.text(12, 17, 45), "The MIX file has the read-only attribute set.");
    EXPECT_EQ(a.text(13, 17, 40), "   Are you sure you want to modify it ? ");
    EXPECT_EQ(a.attr(57, 13), colour::highlight);
    EXPECT_EQ(a.text(15, 14, 1), "└");
    // Compares the whole screen with the one before the question, so leftovers of the box would
    // show up here.
    EXPECT_EQ(snap("after").rows, s.rows);

    // Y clears the attribute and goes on to the chooser.
    run({"ro"}, "key r\nkey y\nsnap chooser\nkey Esc\nsnap back\nkey Esc\n");
    EXPECT_EQ(snap("chooser").text(2, 1, 16), " Name           ");
    EXPECT_EQ(snap("back").text(25, 77, 4), "  TC");
    EXPECT_NE(std::filesystem::status(box.work("ro.mix")).permissions() &
                  std::filesystem::perms::owner_write,
              std::filesystem::perms::none);

    // PC_CDROM names the folder that counts as the CD. With the working folder in that role, the
    // same archive can be viewed and extracted from but not changed, although its file is writable
    // by now.
    run({"ro"}, "key r\nsnap cd\nkey Space\nkey Esc\n", {{"PC_CDROM", box.workDir()}});
    const Snapshot cd = snap("cd");
    EXPECT_EQ(cd.text(25, 1, 60),
              padRight("<ESC>-Exit  <Enter>-View  Order  Last Col.  Extract", 60));
    EXPECT_NE(cd.text(11).find("File is on the CD !"), std::string::npos);
}

TEST_F(Session, HiddenCommandsWriteTheListAndTheHeader) {
    std::vector<uint8_t> archive = mixwrite::buildMix({{1, bytes("one")}, {2, bytes("two")}});
    // One byte more than the header accounts for. The -f below lets the archive open all the same,
    // and Alt-F then brings the header into line with the file.
    archive.push_back('!');
    box.writeFile(box.work("pad.mix"), archive);
    run({"-f", "pad"},
        "key Alt-I\nsnap inf\nkey Space\nkey Alt-F\nsnap header\nkey Space\nkey Esc\n");
    EXPECT_NE(snap("inf").text(11).find("'MIX.INF' Written."), std::string::npos);
    EXPECT_NE(snap("header").text(11).find("Header Updated"), std::string::npos);
    const std::vector<uint8_t> inf = box.readFile(box.work("MIX.INF"));
    EXPECT_EQ(std::string(inf.begin(), inf.end()).substr(0, 8), "001,TXT,");
    const RunResult r = box.run({"pad", "-e", "i2", "two.bin"});  // size check on: it fits now
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(box.readFile(box.work("two.bin")), bytes("two"));
}

// ---------------------------------------------------------------- text and hex viewer

TEST_F(Session, HexViewerRows) {
    // 20 bytes make one full row of 16 and a second one of 4, enough to see how a short row is
    // filled up with blanks.
    box.writeFile(box.work("hex.mix"), mixwrite::buildMix({{1, binary(20)}}));
    run({"hex"},
        "key Enter\nsnap top\nkey Down\nsnap down\nkey Down\nsnap refused\nkey Up\nkey Up\nsnap "
        "attop\nkey x\nsnap still\nkey Esc\nkey Esc\n");
    const Snapshot t = snap("top");
    ASSERT_TRUE(t.ok());
    // Without a name from a data file the title gives the index and position of the entry.
    EXPECT_EQ(t.text(1), padRight(titleStart() + "File : Index=1,Pos=1", 77) + "???");
    EXPECT_EQ(t.text(2, 1, 60), "00000000  80 87 8E 95 9C A3 AA B1  B8 BF C6 CD D4 DB E2 E9  ");
    EXPECT_EQ(t.text(3, 1, 26), "00000010  F0 F7 FE 85     ");
    EXPECT_EQ(t.text(3, 27, 34), std::string(34, ' '));
    // The four bytes F0 F7 FE 85 as code page 437 shows them, from column 61 on.
    EXPECT_EQ(t.text(3, 61, 20), "≡≈■à" + std::string(16, ' '));
    EXPECT_EQ(t.text(4), std::string(80, ' '));
    EXPECT_EQ(t.text(25, 1, 39), "Line : 1        0%                     ");
    EXPECT_EQ(t.text(25, 40, 13), "Ascii Hex    ");
    EXPECT_EQ(t.attr(40, 25), 0x71);  // A in the hotkey colour
    EXPECT_EQ(t.attr(41, 25), colour::highlight);
    EXPECT_EQ(t.text(25, 80, 1), "B");
    EXPECT_EQ(t.attr(80, 25), 0x4F);
    const Snapshot d = snap("down");
    EXPECT_EQ(d.text(2, 1, 12), "00000010  F0");
    // The percentage tells where the top row starts: offset 16 of 20 bytes is 80%.
    EXPECT_EQ(d.text(25, 1, 20), "Line : 2        80% ");
    const Snapshot r = snap("refused");
    EXPECT_EQ(r.text(25, 1, 20), "Line : 2        80% ");
    EXPECT_EQ(snap("attop").text(25, 80, 1), "T");
    EXPECT_EQ(snap("still").text(25, 80, 1), "T");  // nothing was redrawn
}

TEST_F(Session, TextViewerScrollsWrapsAndEnds) {
    std::string longLine;
    // The letters repeat every 26 columns, so a slice taken from the wrong place is noticed: the
    // one from column 100 starts with w, the one from 80 with c.
    for (int i = 0; i < 200; ++i) longLine += char('a' + i % 26);
    std::string text = longLine + "\r\nsecond line\r\n";
    for (int i = 3; i <= 40; ++i) text += "line " + std::to_string(i) + "\n";
    box.writeFile(box.work("text.mix"), mixwrite::buildMix({{1, bytes(text)}}));
    std::string script = "key Enter\nkey a\nkey Down\nkey Down\nkey PgUp\nsnap top\n";
    for (int i = 0; i < 10; ++i) script += "key Right\n";
    script +=
        "snap right\nkey w\nsnap wrap\nkey Down\nkey Down\nkey Down\nkey Up\nsnap wrapup\nkey "
        "w\nkey End\nsnap end\nkey PgDn\nsnap pgdn\nkey h\nsnap hex\nkey Esc\nkey Esc\n";
    run({"text"}, script);
    const Snapshot t = snap("top");
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.text(2), longLine.substr(0, 80));
    EXPECT_EQ(t.text(3), padRight("second line", 80));
    EXPECT_EQ(t.text(1, 78, 3), "???");  // a 200-character line is not text
    EXPECT_EQ(t.text(25, 80, 1), " ");
    const Snapshot r = snap("right");
    // Ten presses of Right give +100, so one press moves 10 columns. The second line is shorter
    // than that and its row is blank.
    EXPECT_EQ(r.text(2), longLine.substr(100, 80));
    EXPECT_EQ(r.text(3), std::string(80, ' '));
    EXPECT_EQ(r.text(25, 23, 9), "+100     ");
    const Snapshot w = snap("wrap");
    // Turning wrap on drops the sideways shift. The 200 characters then fill rows of 80, 80 and
    // 40.
    EXPECT_EQ(w.text(2), longLine.substr(0, 80));
    EXPECT_EQ(w.text(3), longLine.substr(80, 80));
    EXPECT_EQ(w.text(4), padRight(longLine.substr(160), 80));
    EXPECT_EQ(w.text(5), padRight("second line", 80));
    EXPECT_EQ(w.text(25, 79, 1), "W");
    EXPECT_EQ(w.attr(79, 25), 0x1F);
    EXPECT_EQ(w.text(25, 23, 9), std::string(9, ' '));
    const Snapshot u = snap("wrapup");  // up from the row after the long line
    EXPECT_EQ(u.text(2), padRight(longLine.substr(160), 80));
    EXPECT_EQ(u.text(25, 1, 12), "Line : 3    ");
    const Snapshot e = snap("end");
    EXPECT_EQ(e.text(2), padRight("line 40", 80));
    EXPECT_EQ(e.text(3), std::string(80, ' '));
    EXPECT_EQ(e.text(25, 1, 12), "Line : 40   ");
    EXPECT_EQ(e.text(25, 80, 1), "B");
    EXPECT_EQ(snap("pgdn").rows, e.rows);
    // Switching to hex starts at offset 0, although the text stood at its end.
    EXPECT_EQ(snap("hex").text(2, 1, 10), "00000000  ");
}

// ---------------------------------------------------------------- directory browser

TEST_F(Session, DirectoryBrowserListsSortsAndOpens) {
    std::filesystem::create_directory(box.work("sub"));
    box.writeText(box.work("sub/inner.txt"), "inside\r\n");
    box.writeFile(box.work("b.bin"), binary(10));
    box.writeFile(box.work("a.dat"), binary(300));
    box.writeText(box.work("A rather long file name.txt"), "long name, opened whole\r\n");
    box.writeFile(box.work("z.mix"), mixwrite::buildMix({{1, bytes("one")}}));
    // Neither Esc nor x at the sort prompt ends the program, and the s after them sorts by size.
    // Four Downs lead from <..> to the long name on row 8. The Ups count from the row just opened:
    // one to z.mix, two more to the folder.
    run({},
        "snap list\nkey o\nsnap sortby\nkey Esc\nkey x\nkey s\nsnap bysize\nkey Down\nkey "
        "Down\nkey Down\nkey Down\n"
        "key Enter\nsnap viewer\nkey Esc\nkey Up\nkey Enter\nsnap archive\nkey Esc\nkey Up\n"
        "key Up\nkey Enter\nsnap sub\nkey Esc\n");
    const Snapshot l = snap("list");
    ASSERT_TRUE(l.ok());
    EXPECT_EQ(l.text(1), padRight(programTitle + programVersion + programNotice, 80));
    EXPECT_EQ(l.text(2, 1, 37), " Name           " + bar + " Size       " + bar + " Type " + bar);
    EXPECT_EQ(l.text(4, 1, 37), " <..>           " + bar + "            " + bar + "      " + bar);
    EXPECT_EQ(l.text(5, 1, 37), " <sub>          " + bar + "            " + bar + "      " + bar);
    // z.mix is listed first although its name sorts last. Its 21 bytes are a header of 6, one
    // entry of 12 and 3 of data.
    EXPECT_EQ(l.text(6, 1, 37), " z.mix          " + bar + " 21         " + bar + " MIX  " + bar);
    // The name column shows 14 characters; the title checked further down proves that the file is
    // still opened by its full name.
    EXPECT_EQ(l.text(7, 1, 37), " A rather long  " + bar + " 25         " + bar + " TXT  " + bar);
    EXPECT_EQ(l.text(8, 1, 17), " a.dat          " + bar);
    EXPECT_EQ(l.text(9, 1, 17), " b.bin          " + bar);
    EXPECT_EQ(highlightedRow(l), 4);
    const std::string dir = box.workDir() + "/";
    // A long folder is cut at its end to 37 characters and three dots, while the title cuts a path
    // at its front. The padding to 40 matters only for short paths.
    const std::string current =
        padRight("Current Dir : " + (dir.size() > 40 ? dir.substr(0, 37) + "..." : dir), 40);
    EXPECT_EQ(l.text(25), padRight(current + "  Order", 80));
    EXPECT_EQ(l.attr(int(current.size()) + 3, 25), 0x71);
    EXPECT_EQ(snap("sortby").text(25, 1, 30), padRight(" Sort by : Name Ext Size Type", 30));
    const Snapshot s = snap("bysize");
    // Sizes in order are 10, 21, 25 and 300. The two folder rows stay above the files.
    EXPECT_EQ(s.text(6, 1, 8), " b.bin  ");
    EXPECT_EQ(s.text(7, 1, 8), " z.mix  ");
    EXPECT_EQ(s.text(8, 1, 8), " A rathe");
    EXPECT_EQ(s.text(9, 1, 8), " a.dat  ");
    EXPECT_EQ(snap("viewer").text(1),
              padRight(titleStart() + "File : A rather long file name.txt", 77) + "TXT");
    EXPECT_EQ(snap("archive").text(4, 1, 68), listRow(1, 1, 3, "TXT", ""));
    const Snapshot sub = snap("sub");
    EXPECT_EQ(sub.text(4, 1, 6), " <..> ");
    EXPECT_EQ(sub.text(5, 1, 11), " inner.txt ");
}

}  // namespace

namespace {

TEST_F(Session, TextViewerPagesThroughDataLargerThanItsWindow) {
    std::string text;
    char line[16];
    for (int i = 1; i <= 15000; ++i) {
        // 11 bytes a line make 165000 in all. The five digits keep the lines equally long, so
        // offsets can be worked out from line numbers.
        std::snprintf(line, sizeof line, "line %05d\n", i);
        text += line;
    }
    box.writeFile(box.work("big.mix"), mixwrite::buildMix({{7, bytes(text)}}));
    run({"big"},
        "key Enter\nkey End\nsnap end\nkey PgUp\nsnap pgup\nkey Home\nsnap home\n"
        "key PgDn\nkey PgDn\nkey PgDn\nsnap third\nkey Esc\nkey Esc\n");
    struct Case {
        const char* snap;
        const char* top;
        const char* status;
    };
    const Case cases[] = {
        {"end", "line 15000", "Line : 15000    100%"},
        {"pgup", "line 14977", "Line : 14977    100%"},
        {"home", "line 00001", "Line : 1        0%"},
        {"third", "line 00070", "Line : 70       0%"},
    };
    for (const Case& c : cases) {
        const Snapshot s = snap(c.snap);
        ASSERT_TRUE(s.ok()) << c.snap;
        EXPECT_EQ(s.text(2, 1, 10), c.top) << c.snap;
        EXPECT_EQ(s.text(25, 1, int(std::string(c.status).size())), c.status) << c.snap;
    }
    const Snapshot e = snap("end");
    EXPECT_EQ(e.text(3), std::string(80, ' '));
    EXPECT_EQ(e.text(25, 80, 1), "B");
}

TEST_F(Session, GameArchivesFoundLightTheStatusLine) {
    for (const char* name : {"sample.mix", "temperat.mix", "desert.mix", "winter.mix"})
        box.copySample(name);
    run({"sample"}, "snap status\nkey Esc\n");
    const Snapshot s = snap("status");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.text(25, 79, 2), "TC");
    EXPECT_EQ(s.attr(79, 25), 0x2F);  // the three theater archives
    EXPECT_EQ(s.attr(80, 25), 0x4F);  // no conquer.mix
}

TEST_F(Session, GameArchivesAreLookedForOnTheCd) {
    const std::string cd = box.root() + "/cd";
    std::filesystem::create_directory(cd);
    for (const char* name : {"temperat.mix", "desert.mix", "winter.mix"}) {
        box.copySample(name);
        // copySample puts the files into the working folder. They are moved on from there so that
        // the CD folder is the one place to find them.
        std::filesystem::rename(box.work(name), cd + "/" + name);
    }
    // A small archive with the right name is enough to light the C.
    box.writeFile(cd + "/conquer.mix", mixwrite::buildMix({{1, bytes("one")}}));
    box.writeFile(box.work("plain.mix"), mixwrite::buildMix({{1, bytes("one")}}));
    run({"plain"}, "snap status\nkey Esc\n", {{"PC_CDROM", cd}});
    const Snapshot s = snap("status");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.attr(79, 25), 0x2F);
    EXPECT_EQ(s.attr(80, 25), 0x2F);
}

}  // namespace

namespace {

TEST_F(Session, DirectoryListMovesOneRowOrAPage) {
    char name[16];
    for (int i = 0; i < 30; ++i) {
        // Two digits keep the order by name the same as the order by number.
        std::snprintf(name, sizeof name, "f%02d.txt", i);
        box.writeText(box.work(name), "text\n");
    }
    std::string script = "key PgDn\nsnap pgdn\n";
    // From entry 22 nine Downs reach the last of 31, so the tenth has to be refused.
    for (int i = 0; i < 10; ++i) script += "key Down\n";
    script += "snap bottom\n";
    for (int i = 0; i < 21; ++i) script += "key Up\n";
    script += "snap up\nkey PgUp\nsnap pgup\nkey Esc\n";
    run({}, script);
    struct Case {
        const char* snap;
        const char* firstRow;  // the name on screen row 4
        int selectedRow;
    };
    // ".." and 30 files: 31 rows.
    const Case cases[] = {{"pgdn", " f09.txt", 15},
                          {"bottom", " f09.txt", 24},
                          {"up", " f08.txt", 4},
                          {"pgup", " <..>  ", 4}};
    for (const Case& c : cases) {
        const Snapshot s = snap(c.snap);
        ASSERT_TRUE(s.ok()) << c.snap;
        EXPECT_EQ(s.text(4, 1, int(std::string(c.firstRow).size())), c.firstRow) << c.snap;
        EXPECT_EQ(highlightedRow(s), c.selectedRow) << c.snap;
    }
}

}  // namespace

namespace {

// Up undoes Down from every row, whatever mix of line ends the text has.
TEST_F(Session, UpUndoesDownOverMixedLineEnds) {
    // Puts lone and paired line ends next to each other in changing order, where stepping back
    // could split a pair or join two. The runs of 80 and 160 characters fill wrapped rows exactly,
    // with the line end right behind the last column.
    std::string text = "alpha\r\n\rbeta\n\r\ngamma\r\r\n\n";
    for (int i = 0; i < 170; ++i) text += char('A' + i % 26);
    text += "\n\n\r" + std::string(80, '=') + "\r\n" + std::string(160, '-') + "\nend\r";
    box.writeFile(box.work("ends.mix"), mixwrite::buildMix({{1, bytes(text)}}));
    const int steps = 16;
    // Both rounds use the same snapshot names, so the screens of one are compared before the next
    // run starts.
    for (bool wrap : {false, true}) {
        std::string script = std::string("key Enter\nkey a\n") + (wrap ? "key w\n" : "");
        for (int k = 0; k < steps; ++k)
            script += "snap d" + std::to_string(k) + "\nkey Down\nkey Up\nsnap r" +
                      std::to_string(k) + "\nkey Down\n";
        script += "key Esc\nkey Esc\n";
        run({"ends"}, script);
        int moved = 0;
        for (int k = 0; k + 1 < steps; ++k) {
            const Snapshot d = snap("d" + std::to_string(k)), r = snap("r" + std::to_string(k));
            ASSERT_TRUE(d.ok() && r.ok());
            // Only where Down moved: at the last row it is refused and Up goes on.
            if (snap("d" + std::to_string(k + 1)).text(25, 1, 14) == d.text(25, 1, 14)) break;
            ++moved;
            for (int row = 2; row <= 24; ++row)
                EXPECT_EQ(d.text(row), r.text(row))
                    << "wrap " << wrap << " step " << k << " row " << row;
            EXPECT_EQ(d.text(25, 1, 14), r.text(25, 1, 14)) << "wrap " << wrap << " step " << k;
        }
        // Keeps the loop from passing after too early a break. Wrap adds three rows to the ten:
        // 170 characters take 3 rows instead of 1, and 160 take 2.
        EXPECT_GE(moved, wrap ? 13 : 10);
    }
}

}  // namespace

namespace {

TEST_F(Session, HostNamesShowInTheScreensCharactersAndStillOpen) {
    std::filesystem::create_directory(
        box.work("\xC3\xBC"
                 "ber"));
    box.writeText(box.work("caf\xC3\xA9.txt"), "coffee\r\n");
    // Code page 437 has no euro sign, so the list shows a question mark for it.
    box.writeText(box.work("price \xE2\x82\xAC.txt"), "euro\r\n");
    box.writeFile(box.work("\xC3\xA9t\xC3\xA9.mix"), mixwrite::buildMix({{1, bytes("one")}}));
    // The rows are <..>, the folder, the archive, then the two text files, so three Downs reach
    // the coffee file and one Up from there the archive. Opening them proves that the host name is
    // used and not the converted one.
    run({},
        "snap list\nkey Down\nkey Down\nkey Down\nkey Enter\nsnap viewer\nkey Esc\n"
        "key Up\nkey Enter\nsnap archive\nkey Esc\nkey Esc\n");
    // The snapshot's text turns the screen's characters back into UTF-8.
    const Snapshot l = snap("list");
    EXPECT_EQ(l.text(5, 1, 17),
              " <\xC3\xBC"
              "ber>         " +
                  bar);
    EXPECT_EQ(l.text(6, 1, 17), " \xC3\xA9t\xC3\xA9.mix        " + bar);
    EXPECT_EQ(l.text(7, 1, 17), " caf\xC3\xA9.txt       " + bar);
    EXPECT_EQ(l.text(8, 1, 17), " price ?.txt    " + bar);
    const Snapshot v = snap("viewer");
    // 78 instead of the usual 77, because padRight counts bytes and the accented letter has two of
    // them in one column.
    EXPECT_EQ(v.text(1), padRight(titleStart() + "File : caf\xC3\xA9.txt", 78) + "TXT")
        << "padded as one character";
    EXPECT_EQ(v.text(2, 1, 6), "coffee");
    EXPECT_NE(snap("archive").text(1).find("t\xC3\xA9.mix"), std::string::npos)
        << snap("archive").text(1);
    EXPECT_EQ(snap("archive").text(4, 1, 68), listRow(1, 1, 3, "TXT", ""));
}

}  // namespace
