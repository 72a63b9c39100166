/*
 * Checks the rules behind the browser without driving its screens: which viewers a file type is
 * offered, which typed names are accepted, and how listings are sorted and read. The sort tests
 * use a listing built by hand, while the last test fills a real temporary folder and changes the
 * current directory to read it. The viewer choice depends on the global settings as well as on the
 * type.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser.h"
#include "dirbrowser.h"
#include "pc/dos.h"
#include "settings.h"
#include "tests/support/folder.h"
#include "viewers.h"

namespace {

// What viewEntry offers for every type, from the one table of viewers.
TEST(ViewerChoice, FirstViewerAndLettersByType) {
    struct Case {
        const char* type;
        bool theater;
        char first;
        const char* allowed;
    };
    // The allowed letters stay in alphabetical order whichever viewer opens first: CPS starts with
    // C but lists "ACH". BIN offers the map viewer only when the theaters were found and otherwise
    // opens in hex.
    const Case cases[] = {
        {"TXT", false, 'A', "AH"},  {"INI", false, 'A', "AH"},  {"???", false, 'H', "AH"},
        {"VQA", false, 'H', "AH"},  {"AUD", false, 'H', "AH"},  {"PAL", false, 'P', "AHP"},
        {"BIN", true, 'M', "AHM"},  {"BIN", false, 'H', "AH"},  {"CPS", false, 'C', "ACH"},
        {"SHP", false, 'S', "AHS"}, {"TMP", false, 'T', "AHT"}, {"WSA", false, 'W', "AHW"},
    };
    for (const Case& c : cases) {
        settings.theaterFound = c.theater;
        const ViewerChoice v = viewersFor(c.type);
        EXPECT_EQ(v.first, c.first) << c.type;
        EXPECT_EQ(v.allowed, c.allowed) << c.type;
    }
    // The flag is global and would carry over into later tests.
    settings.theaterFound = false;
}

TEST(ViewerTable, OneRowPerLetterInOrderWithItsLabel) {
    const auto table = viewerTable();
    ASSERT_FALSE(table.empty());
    // Strictly rising letters also rule out two rows with the same letter.
    for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].letter, table[i].letter);
    for (const ViewerKind& v : table) {
        // Comparing addresses requires viewerKind to return the row of the table itself, so table
        // must be a view of the shared rows and not a copy.
        EXPECT_EQ(viewerKind(v.letter), &v);
        ASSERT_GE(v.label.size(), 3u);
        EXPECT_EQ(v.label.substr(0, 3), (std::string{'(', v.letter, ')'})) << v.letter;
        EXPECT_EQ(letterLabel(v.letter), v.label);
    }
    // The text and hex viewers are offered for every type.
    for (char letter : {'A', 'H'}) {
        ASSERT_NE(viewerKind(letter), nullptr);
        EXPECT_TRUE(viewerKind(letter)->everyType);
        EXPECT_NE(viewerKind(letter)->view, nullptr);
    }
    EXPECT_EQ(viewerKind('Q'), nullptr);
    EXPECT_EQ(letterLabel('Q'), "(Q)");
    ASSERT_NE(viewerKind('M'), nullptr);
    EXPECT_TRUE(viewerKind('M')->needsTheaters);
}

TEST(TypedNames, OnlyPlainFileNamesReachTheFileSystem) {
    for (const char* ok : {"OUT.BIN", "a long name.txt", "x"})
        EXPECT_TRUE(isPlainFileName(ok)) << ok;
    // Separators of either kind and the drive colon are refused, as are the empty name and the two
    // directory names made of dots.
    for (const char* bad : {"", ".", "..", "../x", "/etc/passwd", "a\\b", "C:X", "dir/file"})
        EXPECT_FALSE(isPlainFileName(bad)) << bad;
}

DirListEntry file(const char* name, uint64_t size, const char* type) {
    return {name, size, type, false};
}
DirListEntry dir(const char* name) { return {name, 0, "   ", true}; }

std::vector<std::string> namesAfter(int mode) {
    DirListing l;
    l.entries = {file("b.txt", 10, "TXT"),
                 dir("zz"),
                 file("a.mix", 10, "MIX"),
                 file("c.bin", 0, "???"),
                 dir(".."),
                 file("a.cps", 99, "CPS"),
                 dir("aa"),
                 file("noext", 5, "???")};
    sortListing(l, mode);
    std::vector<std::string> names;
    for (const auto& e : l.entries) names.push_back(e.name);
    return names;
}

TEST(DirectorySort, DirectoriesFirstThenTheMode) {
    using V = std::vector<std::string>;
    // In each of the four modes ".." comes first and the other directories follow by name; the
    // mode orders the files alone.
    EXPECT_EQ(namesAfter(sortByName),
              (V{"..", "aa", "zz", "a.cps", "a.mix", "b.txt", "c.bin", "noext"}));
    // A name without an extension sorts as an empty one, ahead of bin, cps, mix and txt.
    EXPECT_EQ(namesAfter(sortByExtension),
              (V{"..", "aa", "zz", "noext", "c.bin", "a.cps", "a.mix", "b.txt"}));
    // Sizes rise from 0 to 99, and the two files of 10 bytes fall back to their names.
    EXPECT_EQ(namesAfter(sortBySize),
              (V{"..", "aa", "zz", "c.bin", "noext", "a.mix", "b.txt", "a.cps"}));
    EXPECT_EQ(namesAfter(sortByType),
              (V{"..", "aa", "zz", "a.cps", "a.mix", "b.txt", "c.bin", "noext"}));
}

}  // namespace

namespace {

TEST(ReadDirectory, TakesAThousandEntriesDirectoriesFirst) {
    namespace fs = std::filesystem;
    const test_support::Folder temp("braxel_dir");
    const fs::path dir = temp.path();
    for (const char* d : {"beta", "alpha"}) fs::create_directory(dir / d);
    // More files than a listing holds, so the two directories must be kept however late the file
    // system returns them.
    for (int i = 0; i < 1200; ++i)
        std::ofstream(dir / ("f" + std::to_string(i) + ".txt")) << "text " << i << "\n";
    std::ofstream(dir / ".hidden") << "x";
    // readDirectory takes no path and reads the current directory. The old one is restored before
    // the first check of the listing, because a failing ASSERT returns at once and would leave
    // later tests in the wrong place.
    std::string previous;
    pc::dos::currentDirectory(previous);
    ASSERT_EQ(pc::dos::changeDirectory(dir.string()), 0);
    DirListing l;
    readDirectory(l, "*.*", sortByName);
    pc::dos::changeDirectory(previous);

    ASSERT_EQ(l.count(), 1000);
    EXPECT_EQ(l.entries[0].name, "..");
    EXPECT_EQ(l.entries[1].name, "alpha");
    EXPECT_EQ(l.entries[2].name, "beta");
    EXPECT_TRUE(l.entries[2].isDirectory);
    EXPECT_EQ(l.entries[2].type, "   ");
    EXPECT_FALSE(l.entries[3].isDirectory);
    EXPECT_EQ(l.entries[3].type, "TXT");
    EXPECT_EQ(l.directory, dir.string() + "/");
    // Positions count from 1, so the first view shows entries 1 to 21 with the cursor on "..".
    EXPECT_EQ(l.selected, 1);
    EXPECT_EQ(l.top, 1);
    EXPECT_EQ(l.bottom, 21);
}

}  // namespace
