// The picture viewers in-process on entries that end before their format
// does, inside a file that goes on past them: each refuses with one message
// box and hands over to the hex view, never reading past the entry's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafile.h"
#include "formats/bytes.h"
#include "formats/palette.h"
#include "formats/wsa.h"
#include "inifile.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "tests/support/folder.h"
#include "viewers/images.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace key = pc::keyboard::key;

class ShortEntry : public ::testing::Test {
protected:
    void SetUp() override {
        IniFile ini;
        ASSERT_EQ(loadIni(std::string(TOOLSET_BIN_DIR) + "/BRAXEL.INI", ini), 0);
        dataPath = std::string(TOOLSET_BIN_DIR) + "/BRAXEL.DAT";
        loadDataFile(ini);  // the viewers' palettes
    }
    void TearDown() override { clearDataFile(); }

    // Views the first size bytes of data, with the rest of data after them
    // in the file. keysLeft receives how many of the two keys given were
    // not read (a message box reads one).
    char view(ViewerFunction viewer, const Bytes& data, uint32_t size, int& keysLeft) {
        const std::string path = (folder_.path() / "entry.bin").string();
        test_support::WriteBytes(path, data);
        pc::dos::Handle h = pc::dos::noHandle;
        EXPECT_EQ(pc::dos::open(path, pc::dos::Access::read, h), 0);
        pc::keyboard::flush();
        pc::keyboard::push(key::Space);
        pc::keyboard::push(key::Esc);
        ViewRequest r;
        r.file = h;
        r.size = size;
        r.allowed = "AH";
        r.title = "entry";
        r.type = "???";
        r.exportName = (folder_.path() / "entry").string();
        const char result = viewer(r);
        pc::dos::close(h);
        keysLeft = 0;
        while (pc::keyboard::keyWaiting()) {
            pc::keyboard::readKey();
            ++keysLeft;
        }
        return result;
    }

    test_support::Folder folder_{"braxel_short_entry"};
};

TEST_F(ShortEntry, EachViewerRefusesWithOneMessageThenHex) {
    formats::Palette palette;
    const Bytes colours = formats::WritePalette(palette);
    Bytes shape(200, 0);  // 3 frames of 2x2: a table of 5 entries
    formats::SetU16(shape, 0, 3);
    formats::SetU16(shape, 6, 2);
    formats::SetU16(shape, 8, 2);
    Bytes noFrames(2000, 0);  // an animation of 0 frames
    formats::SetU32(noFrames, 14, 10);
    struct Case {
        const char* what;
        ViewerFunction viewer;
        Bytes data;
        uint32_t size;
    } cases[] = {
        {"palette of 700 bytes", ViewPalette, colours, 700},
        {"shape header of 10 bytes", ViewShp, shape, 10},
        {"shape table cut at its second entry", ViewShp, shape, 30},
        {"animation without frames", ViewWsa, noFrames, 2000},
        {"picture header of 9 bytes", ViewCps, Bytes(100, 0), 9},
        {"template header of 20 bytes", ViewTmp, Bytes(100, 0), 20},
    };
    for (const Case& c : cases) {
        int keysLeft = 0;
        EXPECT_EQ(view(c.viewer, c.data, c.size, keysLeft), 'H') << c.what;
        EXPECT_EQ(keysLeft, 1) << c.what << ": one message box";
    }
    // The whole palette is shown; Space means nothing there, Esc ends it.
    int keysLeft = 0;
    EXPECT_EQ(view(ViewPalette, colours, 768, keysLeft), 27);
    EXPECT_EQ(keysLeft, 0);
}

}  // namespace
