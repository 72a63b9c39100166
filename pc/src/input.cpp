// The script engine: delivers the script's lines, in order, to the
// keyboard and mouse reads of the program.
#include "input.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "backend.h"
#include "config.h"
#include "dos_paths.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace pc::input {

namespace {

// A poll that finds nothing costs this much virtual time, so that a busy
// loop moves the clock.
constexpr uint64_t pollCostUs = 1000;
// A program that keeps polling after the script has ended is ended after
// this much virtual time of nothing.
constexpr uint64_t idleLimitUs = 60ull * 1000 * 1000;
// Polls held back in a row before the engine stops holding back (below).
constexpr int maxHeldPolls = 1000;
// A blocking read in real time sleeps in slices between looks at the clock
// and the screen: short while a tick hook is to run on time, else long (a
// window event or the cursor's blink ends one early).
constexpr int hookSliceMs = 10;
constexpr int quietSliceMs = 100;

// Until start-up says otherwise there is no input at all (a program or test
// that reads a key it never pushed ends instead of hanging).
struct Engine {
    bool active = true;
    std::vector<script::Event> events;
    size_t next = 0;
    uint64_t resumeAtUs = 0;   // a wait line holds input back until then
    uint64_t idleSinceUs = 0;  // first poll that found the script at its end
    bool idle = false;         // every poll since then found nothing
    int heldPolls = 0;
};
Engine engine;

enum class Reader { keyboard, mouse };
enum class Outcome { delivered, waiting, held, end };

void applyMouse(const script::Event& e) {
    switch (e.kind) {
    case script::Event::move: mouse::detail::move(e.x, e.y); break;
    case script::Event::click: mouse::detail::click(e.x, e.y, e.buttons); break;
    case script::Event::press: mouse::detail::press(e.x, e.y, e.buttons); break;
    case script::Event::release: mouse::detail::release(e.buttons); break;
    default: break;
    }
}

// Goes through the script for one read. A poll does not wait out a wait
// line, and holds back where going on would lose or misplace something the
// program has not seen yet (a second click over an unseen one; a snapshot
// while a key it has not read is queued). A blocking read waits and goes on.
Outcome step(Reader reader, bool blocking) {
    bool holdBack = !blocking && engine.heldPolls < maxHeldPolls;
    for (;;) {
        if (reader == Reader::keyboard && keyQueued()) return Outcome::delivered;
        if (clock::nowUs() < engine.resumeAtUs) {
            if (!blocking) return Outcome::waiting;
            clock::advanceTo(engine.resumeAtUs);
        }
        if (engine.next >= engine.events.size()) return Outcome::end;
        const script::Event& e = engine.events[engine.next];
        switch (e.kind) {
        case script::Event::key:
            ++engine.next;
            if (reader == Reader::keyboard) {
                keyboard::push(e.code);
                return Outcome::delivered;
            }
            keyboard::detail::pushAhead(e.code);
            break;
        case script::Event::wait:
            engine.resumeAtUs = clock::nowUs() + e.ms * 1000;
            ++engine.next;
            break;
        case script::Event::snap:
            if (holdBack && (reader == Reader::mouse ? keyQueued() : mouse::detail::downUnseen()))
                return Outcome::held;
            ++engine.next;
            snapshot(e.name);
            break;
        default:
            // A mouse line waits while keys before it are unread (unless a
            // button is held: then the program is busy with the mouse and
            // reads keys after the release), and a key read waits for the
            // click before it to be seen: the program meets the script's
            // lines in the order a person would give them.
            if (holdBack &&
                (reader == Reader::keyboard ? mouse::detail::downUnseen()
                                            : keyQueued() && !mouse::detail::buttonsHeld()))
                return Outcome::held;
            applyMouse(e);
            ++engine.next;
            if (reader == Reader::mouse) return Outcome::delivered;
            break;
        }
    }
}

void afterPoll(Outcome outcome) {
    if (!config().headless) idle();  // a window shown while a script runs
    if (outcome == Outcome::delivered) {
        engine.heldPolls = 0;
        engine.idle = false;
        return;
    }
    engine.heldPolls = outcome == Outcome::held ? engine.heldPolls + 1 : 0;
    clock::advanceTo(clock::nowUs() + pollCostUs);
    if (outcome != Outcome::end) {
        engine.idle = false;
        return;
    }
    if (!engine.idle) {
        engine.idle = true;
        engine.idleSinceUs = clock::nowUs();
    } else if (clock::nowUs() - engine.idleSinceUs >= idleLimitUs) {
        exhausted();
    }
}

using steady = std::chrono::steady_clock;
steady::time_point lastPresent;
steady::time_point lastEmptyPoll;

void realPoll() {
    idle();
    clock::runTicks();
    // A program that does nothing but poll would spin a core; a short nap
    // between back-to-back empty polls costs it nothing visible.
    auto now = steady::now();
    if (now - lastEmptyPoll < std::chrono::milliseconds(1))
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    lastEmptyPoll = steady::now();
}

}  // namespace

bool scripted() { return engine.active; }

void startScript(std::vector<script::Event> events) {
    keyboard::detail::dropAhead();
    engine = Engine{};
    engine.active = true;
    engine.events = std::move(events);
}

bool textPhase = false;

void setTextPhase(bool on) { textPhase = on; }

void useRealInput() {
    keyboard::detail::dropAhead();
    engine = Engine{};
    engine.active = false;
}

void pollKey() {
    if (!engine.active) return realPoll();
    afterPoll(step(Reader::keyboard, false));
}

void waitKey() {
    if (!textPhase) backend::present();  // may find that no window can open
    if (!engine.active) {
        lastPresent = steady::now();
        for (;;) {
            idle();
            clock::runTicks();
            if (keyQueued()) return;
            backend::waitEvents(clock::hasTickHook() ? hookSliceMs : quietSliceMs);
        }
    }
    if (step(Reader::keyboard, true) != Outcome::delivered) exhausted();
    engine.idle = false;
    engine.heldPolls = 0;
}

void keyTaken() { engine.idle = false; }

void pollMouse() {
    if (!engine.active) return realPoll();
    afterPoll(step(Reader::mouse, false));
}

void idle() {
    backend::pumpEvents();
    auto now = steady::now();
    if (!textPhase && now - lastPresent >= std::chrono::milliseconds(16)) {
        backend::present();
        lastPresent = now;
    }
}

std::function<void(const std::string&)> snapshotObserver;

void setSnapshotObserver(std::function<void(const std::string&)> observer) {
    snapshotObserver = std::move(observer);
}

void snapshot(const std::string& name) {
    const std::string& dir = config().snapshotDir;
    std::string path = dir.empty() ? name : dos::joinPath(dir, name);
    if (snapshotObserver) snapshotObserver(path);
    if (!dir.empty()) dos::makeDirectories(dir);
    if (!backend::writeSnapshot(path))
        std::fprintf(stderr, "cannot write snapshot %s\n", path.c_str());
}

void exhausted() {
    snapshot("exhausted");
    std::fflush(stdout);
    std::fputs("input script exhausted\n", stderr);
    exitProgram(124);
}

}  // namespace pc::input
