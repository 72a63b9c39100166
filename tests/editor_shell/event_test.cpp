// Events from a scripted mouse and keyboard.
#include "event.h"
#include "keys.h"
#include "mous.h"

#include <pc/machine.h>

#include <pc/testing.h>

#include "tests/support/folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace editor;

namespace fs = std::filesystem;

namespace {

TEST(GetEvent, DescribesMouseAndKeysAsTheyCome) {
    const test_support::Folder temp("talvenor_events");
    const fs::path script = fs::path(temp.path()) / "events.txt";
    std::ofstream(script) << "press 100 120 left\nkey a\nrelease\nclick 5 6 right\nkey Esc\n";
    // Set before startup and cleared straight after it, so the script serves this test and a later
    // startup in the same process does not replay it.
    pc::testing::setEnvironment("PC_INPUT", script.string());
    static char name[] = "editor_shell_tests";
    static char* argv[] = {name, nullptr};
    pc::startup(1, argv);
    pc::testing::unsetEnvironment("PC_INPUT");

    EventMsg e;
    GetEvent(e);
    EXPECT_EQ(e.type, mouseEventType);
    EXPECT_EQ(e.button, 1);
    EXPECT_EQ(e.mx, 100);
    EXPECT_EQ(e.my, 120);

    // The key waits behind the held button.
    int held = 0;
    // While the button is down GetEvent may report the mouse again before it reaches the key. The
    // count ends the loop at the tenth such event, so a key that never comes fails the check below
    // instead of hanging the test.
    do {
        GetEvent(e);
    } while (e.type == mouseEventType && ++held < 10);
    EXPECT_EQ(e.type, keyEventType);
    // The scan code 0x1E is in the high byte and the character 'a', 0x61, in the low one.
    EXPECT_EQ(e.key, 0x1E61u);
    EXPECT_EQ(e.mx, -1);
    EXPECT_EQ(e.my, -1);
    EXPECT_EQ(e.button, 0);

    // The release gives no event of its own here: the next one is already the right click.
    GetEvent(e);
    EXPECT_EQ(e.type, mouseEventType);
    EXPECT_EQ(e.button, 2);
    EXPECT_EQ(e.mx, 5);
    EXPECT_EQ(e.my, 6);

    GetEvent(e);
    EXPECT_EQ(e.type, keyEventType);
    EXPECT_EQ(e.key, keys::esc);
    fs::remove(script);
}

}  // namespace
