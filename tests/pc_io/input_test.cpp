// The script engine in-process: ordering across keyboard and mouse reads,
// virtual time, snapshots and the end of the script.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend.h"
#include "config.h"
#include "input.h"
#include "input_link.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/timer.h"
#include "tests/support/folder.h"

namespace kb = pc::keyboard;
namespace mouse = pc::mouse;

using test_support::Folder;

namespace {

// Feeds script text to the engine inside the test process. Keyboard, mouse, clock and config are
// shared by the whole process, so start() puts them back to a known state before the script
// begins, and a test may call it again for a second script. The key codes compared below hold the
// scan code in the high byte and the character in the low byte: 0x1E61 is scan code 0x1E with 'a'
// (0x61).
class Script : public ::testing::Test {
protected:
    // Turns the mouse on, sets the limits to 0..799 by 0..599 and restarts virtual time at zero. A
    // test that wants other limits or no mouse must change them after this call.
    void start(const std::string& text) {
        pc::mutableConfig().mouse = true;
        pc::mutableConfig().snapshotDir = snapDir.path().string();
        kb::flush();
        mouse::detail::reset();
        mouse::setLimits(0, 0, 799, 599);
        pc::timer::setTickHook({});
        pc::input::startScript(pc::script::parse(text));
        pc::clock::start(true);
        snaps.clear();
        pc::input::setSnapshotObserver([this](const std::string& path) { snaps.push_back(path); });
    }
    // The observer set by start() captures the fixture, which is destroyed after the test, so it
    // must not stay installed.
    void TearDown() override { pc::input::setSnapshotObserver({}); }

    // The path the observer should report for a snap line: the name is used as given, with no
    // extension.
    std::string snap(const std::string& name) { return (snapDir.path() / name).string(); }
    // Puts a whole read into one string, "x,y,buttons", so that one comparison covers it. Left
    // shows as 1 and right as 2.
    static std::string state(mouse::State s) {
        return std::to_string(s.x) + "," + std::to_string(s.y) + "," + std::to_string(s.buttons);
    }
    static uint64_t nowMs() { return pc::clock::nowUs() / 1000; }

    Folder snapDir;
    std::vector<std::string> snaps;
};

}  // namespace

TEST_F(Script, KeyboardAndMouseReadsTakeLinesInOrder) {
    start("key a\nmouse 10 20\nkey b\nmouse 30 40\nmouse 50 60\n");
    EXPECT_EQ(kb::readKey(), 0x1E61);
    EXPECT_EQ(state(mouse::read()), "10,20,0");
    // A keyboard read applies the mouse line it meets on the way.
    EXPECT_EQ(kb::readKey(), 0x3062);
    EXPECT_EQ(state(mouse::read()), "30,40,0");
    EXPECT_EQ(state(mouse::read()), "50,60,0");
}

TEST_F(Script, MouseLinesWaitForTheKeysBeforeThem) {
    // As a person gives them: the keys typed before a click are read first.
    start("key a\nkey b\nclick 7 8\nkey c\n");
    // The click stays behind the two keys. Once both have been read it shows as down (7,8,1), then
    // as up (7,8,0), and going up adds the release counted below.
    EXPECT_EQ(state(mouse::read()), "0,0,0");
    EXPECT_EQ(kb::readKey(), 0x1E61);
    EXPECT_EQ(state(mouse::read()), "0,0,0");  // b is still unread
    EXPECT_EQ(kb::readKey(), 0x3062);
    EXPECT_EQ(state(mouse::read()), "7,8,1");
    EXPECT_EQ(state(mouse::read()), "7,8,0");
    EXPECT_EQ(mouse::takeReleases(), 1);
    EXPECT_EQ(kb::readKey(), 0x2E63);
}

TEST_F(Script, AProgramThatReadsNoKeysStillGetsTheClick) {
    start("key a\nclick 7 8\n");
    std::string seen;
    // Nothing reads the key here, so the mouse reads must get past it by themselves in the end.
    // The bound of 5000 reads turns a click that never comes into a failure instead of an endless
    // loop.
    for (int i = 0; i < 5000 && seen != "7,8,1"; ++i) seen = state(mouse::read());
    EXPECT_EQ(seen, "7,8,1");
    EXPECT_EQ(kb::readKey(), 0x1E61);
}

TEST_F(Script, FlushDropsOnlyKeysAKeyboardReadHasSeen) {
    // Keys a mouse read went past are for later keyboard reads.
    start("key a\nclick 7 8\nkey b\nkey c\nmouse 1 1\nkey d\n");
    EXPECT_EQ(state(mouse::read()), "0,0,0");  // a goes ahead, the click waits
    // No keyboard call has looked for a yet, so this flush must leave it.
    kb::flush();
    EXPECT_EQ(kb::readKey(), 0x1E61);
    EXPECT_EQ(state(mouse::read()), "7,8,1");
    // A key a poll has found is in the buffer, and a flush drops it.
    EXPECT_TRUE(kb::keyWaiting());
    // The poll found b, so b is dropped here: the next key read returns c (0x2E63), not b
    // (0x3062).
    kb::flush();
    EXPECT_EQ(state(mouse::read()), "7,8,0");
    EXPECT_EQ(state(mouse::read()), "7,8,0");  // c goes ahead, the move waits
    kb::flush();
    EXPECT_EQ(kb::readKey(), 0x2E63);
    EXPECT_EQ(state(mouse::read()), "1,1,0");
    EXPECT_EQ(kb::readKey(), 0x2064);
}

TEST_F(Script, ClickIsDownForOneReadThenUp) {
    start("click 1 2\nclick 3 4 right\nmouse 5 6\n");
    // Each click takes two reads, down and then up at the same place. With no lines left, a read
    // repeats the last state.
    const char* expected[] = {"1,2,1", "1,2,0", "3,4,2", "3,4,0", "5,6,0", "5,6,0"};
    for (const char* e : expected) EXPECT_EQ(state(mouse::read()), e);
    int x = -1, y = -1;
    // The release is reported where the button went up, at 3,4, although the pointer has since
    // moved to 5,6.
    EXPECT_EQ(mouse::takeReleases(mouse::right, x, y), 1);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    // The release that remains is from the click at 1,2. Taking it clears the count, so the next
    // call gives 0.
    EXPECT_EQ(mouse::takeReleases(), 1);
    EXPECT_EQ(mouse::takeReleases(), 0);
}

TEST_F(Script, PressHoldsUntilRelease) {
    start("press 1 1 left\nmouse 5 5\nmouse 9 9\nrelease\nmouse 2 2\n");
    // Moves keep the button down, and the release line, which has no coordinates, leaves the
    // pointer at 9,9.
    const char* expected[] = {"1,1,1", "5,5,1", "9,9,1", "9,9,0", "2,2,0"};
    for (const char* e : expected) {
        EXPECT_EQ(state(mouse::read()), e);
        EXPECT_EQ(state(mouse::peek()), e);  // and a look takes nothing
    }
    EXPECT_EQ(mouse::takeReleases(), 1);
}

TEST_F(Script, ReleaseCounterAsTheWidgetsUseIt) {
    // Clear the count after the event, then wait for the release.
    start("click 100 100\nkey Esc\n");
    ASSERT_EQ(state(mouse::read()), "100,100,1");
    EXPECT_EQ(mouse::takeReleases(), 0);
    int released = 0;
    // No mouse read happens in this loop, so the calls to takeReleases() must bring the release on
    // themselves. Otherwise a program waiting on the counter alone would never get out.
    for (int polls = 0; polls < 10 && !released; ++polls) released = mouse::takeReleases();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(state(mouse::read()), "100,100,0");
    EXPECT_EQ(kb::readKey(), kb::key::Esc);

    // A held button: clearing does not take the release line.
    start("press 5 5 left\nrelease\nkey Esc\n");
    ASSERT_EQ(state(mouse::read()), "5,5,1");
    EXPECT_EQ(mouse::takeReleases(), 0);
    released = 0;
    for (int polls = 0; polls < 10 && !released; ++polls) released = mouse::takeReleases();
    EXPECT_EQ(released, 1);
    EXPECT_EQ(state(mouse::read()), "5,5,0");

    // Reading between the calls: the reads take the lines.
    start("press 5 5 left\nmouse 6 6\nrelease\n");
    ASSERT_EQ(state(mouse::read()), "5,5,1");
    EXPECT_EQ(mouse::takeReleases(), 0);
    EXPECT_EQ(state(mouse::read()), "6,6,1");
    // A read came between the two calls, so this one must not take the release line: the button is
    // still down at 6,6. The next read takes it, and the count becomes 1.
    EXPECT_EQ(mouse::takeReleases(), 0);
    EXPECT_EQ(state(mouse::read()), "6,6,0");
    int x, y;
    EXPECT_EQ(mouse::takeReleases(mouse::left, x, y), 1);
    EXPECT_EQ(x, 6);
}

TEST_F(Script, PointerStaysInsideTheLimits) {
    start("mouse 500 -3\nclick 900 700\n");
    // Set after start(), which would overwrite it. With both axes limited to 10..99, 500,-3
    // becomes 99,10 and 900,700 becomes 99,99.
    mouse::setLimits(10, 10, 99, 99);
    EXPECT_EQ(state(mouse::read()), "99,10,0");
    EXPECT_EQ(state(mouse::read()), "99,99,1");
}

TEST_F(Script, NoMouseSeesNothing) {
    start("click 5 5\nkey a\n");
    // The click is passed over without changing the state, and the key behind it still arrives.
    pc::mutableConfig().mouse = false;
    EXPECT_FALSE(mouse::present());
    EXPECT_EQ(mouse::buttonCount(), 0);
    EXPECT_EQ(state(mouse::read()), "0,0,0");
    EXPECT_EQ(kb::readKey(), 0x1E61);
    pc::mutableConfig().mouse = true;
}

TEST_F(Script, WaitHoldsPollsBackUntilTheClockGetsThere) {
    start("wait 100\nkey a\n");
    // The loop does nothing but poll, so the polls themselves must move the virtual clock on, or
    // the key due at 100 ms would never appear.
    int polls = 0;
    while (!kb::keyWaiting()) ++polls;
    EXPECT_GE(nowMs(), 100u);
    EXPECT_GT(polls, 0);
    EXPECT_EQ(kb::readKey(), 0x1E61);

    // A blocking read waits it out at once.
    start("key a\nwait 250\nkey b\n");
    EXPECT_EQ(kb::readKey(), 0x1E61);
    // The second start() set the clock back to zero, and a stands before the wait, so reading it
    // takes no time. Reading b then moves the clock straight to 250 ms.
    EXPECT_EQ(nowMs(), 0u);
    EXPECT_EQ(kb::readKey(), 0x3062);
    EXPECT_EQ(pc::clock::nowUs(), 250000u);
}

TEST_F(Script, ProgramWaitsMoveTheClockAndRunTheTickHook) {
    start("wait 1000\nkey a\n");
    int hookTicks = 0;
    pc::timer::setTickHook([&] { ++hookTicks; });
    EXPECT_EQ(kb::readKey(), 0x1E61);
    EXPECT_EQ(hookTicks, 18);  // 1 s at 1,193,182 / 65,536 Hz
    // 70 retraces last one second, so the clock reaches 2 s and 2 x 18.2 = 36.4 gives 36 ticks.
    // The delay after it makes 3 s, and 54.6 gives 54.
    pc::timer::waitRetraces(70);
    EXPECT_EQ(pc::clock::nowUs(), 2000000u);
    EXPECT_EQ(hookTicks, 36);
    pc::timer::delayMs(1000);
    EXPECT_EQ(hookTicks, 54);
    EXPECT_EQ(pc::timer::ticks(), 54u);
    uint32_t before = pc::timer::ticks();
    // The empty loop ends because asking for the tick count moves virtual time as well.
    while (pc::timer::ticks() == before) {
    }
    EXPECT_EQ(hookTicks, 55);
    // The hook refers to the local hookTicks, so it must be removed before the test returns.
    pc::timer::setTickHook({});
}

TEST_F(Script, SnapshotIsTakenWhenTheProgramNextWaits) {
    start("key a\nsnap first\nkey b\nsnap second\n");
    EXPECT_EQ(kb::readKey(), 0x1E61);
    // Reading a key does not run on to the snap line behind it; the read of b is what passes that
    // line.
    EXPECT_TRUE(snaps.empty());
    EXPECT_EQ(kb::readKey(), 0x3062);
    EXPECT_EQ(snaps, std::vector<std::string>{snap("first")});
    // The poll finds no key but still reaches the last line, which takes the second snapshot.
    EXPECT_FALSE(kb::keyWaiting());
    EXPECT_EQ(snaps, (std::vector<std::string>{snap("first"), snap("second")}));
}

TEST_F(Script, MouseReadLeavesASnapshotUntilQueuedKeysAreRead) {
    start("key a\nsnap after\nmouse 3 3\n");
    EXPECT_EQ(state(mouse::read()), "0,0,0");
    EXPECT_TRUE(snaps.empty());
    EXPECT_EQ(kb::readKey(), 0x1E61);
    // With a out of the way, a single mouse read takes the snapshot and goes on to the move behind
    // it.
    EXPECT_EQ(state(mouse::read()), "3,3,0");
    EXPECT_EQ(snaps, std::vector<std::string>{snap("after")});

    // A program that never reads keys still gets through.
    start("key a\nsnap s\nmouse 4 4\n");
    mouse::State s;
    // The key is never read here, so the reads have to get past both it and the snap line. However
    // many reads that takes, the snapshot is taken once.
    for (int i = 0; i < 5000 && s.x != 4; ++i) s = mouse::read();
    EXPECT_EQ(state(s), "4,4,0");
    EXPECT_EQ(snaps.size(), 1u);
}

TEST_F(Script, KeyPollDoesNotStepOverAnUnseenClick) {
    start("click 1 1\nclick 2 2\nkey a\n");
    // No mouse read has seen the first click yet, so the poll reports no key although one is in
    // the script. A program that polls keys and reads the mouse in turn therefore sees both
    // clicks.
    EXPECT_FALSE(kb::keyWaiting());
    EXPECT_EQ(state(mouse::read()), "1,1,1");
    EXPECT_EQ(state(mouse::read()), "1,1,0");
    EXPECT_TRUE(kb::keyWaiting());  // applies the second click on the way
    EXPECT_EQ(state(mouse::read()), "2,2,1");
    EXPECT_EQ(state(mouse::read()), "2,2,0");
    EXPECT_EQ(mouse::takeReleases(), 2);
    EXPECT_EQ(kb::readKey(), 0x1E61);
}

TEST_F(Script, BlockingKeyReadGoesOverClicks) {
    start("click 1 1\nclick 2 2\nkey a\n");
    // A blocking read must reach the key, so unlike a poll it runs over both clicks. Later reads
    // show just the last click, but both releases are counted.
    EXPECT_EQ(kb::readKey(), 0x1E61);
    EXPECT_EQ(state(mouse::read()), "2,2,1");
    EXPECT_EQ(state(mouse::read()), "2,2,0");
    EXPECT_EQ(mouse::takeReleases(), 2);
}

TEST_F(Script, TimedWorkGoesOnAfterTheLastLine) {
    start("key a\n");
    EXPECT_EQ(kb::readKey(), 0x1E61);
    // An animation that checks for a key each frame plays on for a while.
    for (int frame = 0; frame < 700; ++frame) {
        pc::timer::waitRetrace();
        ASSERT_FALSE(kb::keyWaiting());
        mouse::read();
    }
    EXPECT_GE(nowMs(), 10000u);
}

TEST_F(Script, WindowInputIsLeftOutWhileAScriptRuns) {
    namespace window = pc::display::input;
    start("key a\n");
    EXPECT_FALSE(window::pushKeyNamed("x"));
    EXPECT_FALSE(window::pushKey("F5", 0));
    window::mouseFromWindow(300, 300, mouse::left);
    EXPECT_EQ(state(mouse::peek()), "0,0,0");
    bool closed = false;
    pc::setCloseHandler([&] { closed = true; });
    // A close request still reaches the handler during a script, but it queues no Esc, as the last
    // two checks show.
    pc::backend::requestClose();
    pc::setCloseHandler({});
    EXPECT_TRUE(closed);
    EXPECT_EQ(kb::readKey(), 0x1E61);  // the script's key and nothing else
    EXPECT_FALSE(kb::keyWaiting());
}

namespace {
// EXPECT_EXIT runs its statement in a child process, so paths added to snaps there would not reach
// the parent. Printing them to stderr puts them where the expected pattern can match them.
void reportSnapshots() {
    pc::input::setSnapshotObserver([](const std::string& path) {
        std::fprintf(stderr, "snapshot %s at %llu ms\n", path.c_str(),
                     static_cast<unsigned long long>(pc::clock::nowUs() / 1000));
    });
}
}  // namespace

TEST_F(Script, BlockingReadAfterTheEndExitsWith124) {
    start("key a\nsnap last\n");
    EXPECT_EQ(kb::readKey(), 0x1E61);
    // No key can come any more, so the read ends the program without letting time pass: both
    // snapshots are at 0 ms. The pending snap line is still honoured before the one named
    // exhausted.
    EXPECT_EXIT(
        {
            reportSnapshots();
            kb::readKey();
        },
        ::testing::ExitedWithCode(124),
        "snapshot [^ ]*/last at 0 ms(.|\n)*snapshot [^ ]*/exhausted at 0 ms(.|\n)*input script "
        "exhausted");
}

TEST_F(Script, PollingForeverAfterTheEndExitsWith124) {
    start("mouse 1 1\n");
    // Polls return normally for a time after the last line. The pattern accepts an end between
    // 60,000 and 69,999 ms of virtual time.
    EXPECT_EXIT(
        {
            reportSnapshots();
            for (;;) {
                mouse::read();
                kb::keyWaiting();
            }
        },
        ::testing::ExitedWithCode(124),
        "snapshot [^ ]*/exhausted at 6[0-9][0-9][0-9][0-9] ms(.|\n)*input script exhausted");
    // The loop above ran in a child, so the script here still stands at its first line. Asking for
    // releases counts as idling too.
    EXPECT_EXIT(
        {
            reportSnapshots();
            for (;;) mouse::takeReleases();
        },
        ::testing::ExitedWithCode(124), "input script exhausted");
    // A program that reads the keys queued ahead of it is not idle, however
    // long they last; once they are read it is.
    std::string manyKeys;
    for (int i = 0; i < 61000; ++i) manyKeys += "key a\n";
    start(manyKeys);
    EXPECT_EXIT(
        {
            for (int read = 0;;) {
                mouse::read();
                // The count goes up after a key is really read, and the message must come before
                // the exhausted text. An exit with keys still unread therefore fails the test.
                if (kb::keyWaiting() && kb::readKey() && ++read == 61000)
                    std::fputs("all keys read\n", stderr);
            }
        },
        ::testing::ExitedWithCode(124), "all keys read\n(.|\n)*input script exhausted");
    // A key it never reads does not keep a program that only reads the mouse.
    start("key a\n");
    EXPECT_EXIT(
        {
            for (;;) mouse::read();
        },
        ::testing::ExitedWithCode(124), "input script exhausted");
}

TEST_F(Script, TypedLinesInTheTextPhase) {
    // Esc discards xy and Backspace takes the b off ab, so the second line comes out as "a".
    start(
        "type C:\\GAME\\scen01\nkey Enter\ntype xy\nkey Esc\ntype ab\nkey Backspace\nkey Enter\n"
        "type caf\xC3\xA9\nkey Enter\n");
    auto saved = pc::config().inputScript;
    // The config outlives this test, so the saved value is put back at the end.
    pc::mutableConfig().inputScript = "script";
    std::string line;
    ASSERT_TRUE(pc::console::readLine(line));
    EXPECT_EQ(line, "C:\\GAME\\scen01");
    ASSERT_TRUE(pc::console::readLine(line));
    EXPECT_EQ(line, "a");
    ASSERT_TRUE(pc::console::readLine(line));
    EXPECT_EQ(line, "caf\xC3\xA9") << "the host's name of what was typed";
    pc::mutableConfig().inputScript = saved;
}

namespace {
// Runs the same devices on window events instead of a script. TearDown starts an empty script, so
// real input does not stay on for later tests.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        kb::flush();
        mouse::detail::reset();
        mouse::setLimits(0, 0, 799, 599);
        pc::mutableConfig().mouse = true;
        pc::input::useRealInput();
    }
    void TearDown() override {
        pc::setCloseHandler({});
        pc::input::startScript({});
    }
};
}  // namespace

TEST_F(Window, QuickClickBetweenReadsIsSeenOnce) {
    // Both events arrive before any read. The first read must still show the press, which would be
    // lost if just the latest state were kept; the second shows the release at 12,22.
    pc::backend::setMouseFromWindow(10, 20, mouse::left);
    pc::backend::setMouseFromWindow(12, 22, 0);
    EXPECT_EQ(mouse::read().buttons, mouse::left);
    auto s = mouse::read();
    EXPECT_EQ(s.buttons, 0);
    EXPECT_EQ(s.x, 12);
    int x, y;
    EXPECT_EQ(mouse::takeReleases(mouse::left, x, y), 1);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 22);
    pc::backend::setMouseFromWindow(5000, -5, mouse::right);
    s = mouse::read();
    EXPECT_EQ(s.x, 799);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(s.buttons, mouse::right);
    // A smaller screen pulls the pointer in as well: x goes from 799 to 319.
    pc::backend::setScreenSize(320, 200);
    EXPECT_EQ(mouse::read().x, 319);
}

TEST_F(Window, ClosingRunsTheHandlerThenDeliversEsc) {
    bool closed = false;
    pc::setCloseHandler([&] { closed = true; });
    pc::backend::requestClose();
    EXPECT_TRUE(closed);
    ASSERT_TRUE(kb::keyWaiting());
    EXPECT_EQ(kb::readKey(), kb::key::Esc);
    pc::setCloseHandler({});
    // With no handler set, a close request ends the process with code 0, so it has to run in a
    // child.
    EXPECT_EXIT(pc::backend::requestClose(), ::testing::ExitedWithCode(0), "");
}

// Some window systems send the character of Alt-1 or Ctrl-Space as text
// besides the key press: the press alone counts, and the next press types
// again.
TEST_F(Window, TextOfAPressTakenWithCtrlOrAltIsDropped) {
    namespace window = pc::display::input;
    const struct {
        const char* key;
        int modifiers;
        const char* text;  // what the window sends as text for that press
        // Codes expected before the final x; empty when the press gives none.
        std::vector<uint16_t> codes;
    } cases[] = {
        {"1", kb::alt, "1", {0x7800}},
        {"e", kb::alt, "e", {0x1200}},
        {" ", kb::ctrl, "Space", {0x3920}},
        {"1", kb::ctrl, "1", {}},  // no code, and no text either
        {"w", kb::ctrl, nullptr, {0x1117}},
        {"a", kb::shift, "A", {0x1E41, 0x1E41}},
    };
    for (const auto& c : cases) {
        kb::flush();
        // Marks a new press, so that the Ctrl or Alt of the case before does not suppress this
        // one's text. Shift does not suppress text: "a" with Shift and the text "A" gives 0x1E41
        // twice.
        window::keyPressBegins();
        window::pushKey(c.key, c.modifiers);
        if (c.text) window::pushKeyNamed(c.text);
        window::keyPressBegins();  // the next press is typed as it comes
        window::pushKeyNamed("x");
        std::vector<uint16_t> got;
        while (kb::keyWaiting()) got.push_back(kb::readKey());
        std::vector<uint16_t> expected = c.codes;
        expected.push_back(0x2D78);
        EXPECT_EQ(got, expected) << c.key << " with " << c.modifiers;
    }
}

TEST_F(Window, CursorIsDrawnWhereTheDriverHasThePointer) {
    namespace window = pc::display::input;
    EXPECT_TRUE(window::pushKeyNamed("x"));
    EXPECT_EQ(kb::readKey(), 0x2D78);
    mouse::setLimits(10, 10, 99, 99);
    // The limits turn 500,5 into 99,10, and the cursor must be drawn there and not at the window's
    // own position.
    pc::backend::setMouseFromWindow(500, 5, 0);
    int x = -1, y = -1;
    mouse::hideCursor();
    EXPECT_FALSE(window::mouseCursor(x, y));
    mouse::showCursor();
    EXPECT_TRUE(window::mouseCursor(x, y));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 10);
    mouse::setPosition(40, 50);
    EXPECT_TRUE(window::mouseCursor(x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    mouse::hideCursor();
}

TEST_F(Window, AWindowThatFailsToOpenGivesWayToHeadless) {
    Folder snapDir;
    pc::mutableConfig().snapshotDir = snapDir.path().string();
    // Starts on real time, so the isVirtual() check in the child proves that windowFailed()
    // changed the clock. Exit code 3 tells a failed check from the expected 124.
    pc::clock::start(false);
    EXPECT_EXIT(
        {
            pc::backend::windowFailed("gone");
            if (!pc::input::scripted() || !pc::headless() || !pc::clock::isVirtual()) std::_Exit(3);
            kb::readKey();  // no script: no key can come
        },
        ::testing::ExitedWithCode(124),
        "^cannot open a window: gone; running headless\n(.|\n)*input script exhausted");
    // The child's changes do not reach this process, so the clock and the snapshot folder are put
    // back here.
    pc::clock::start(true);
    pc::mutableConfig().snapshotDir.clear();
}
