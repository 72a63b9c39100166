// The clock (virtual under a script, else real), the tick counter with its
// hook, retrace waits and delays.
#include "pc/timer.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "backend.h"
#include "input.h"

namespace pc::clock {

namespace {

using steady = std::chrono::steady_clock;

struct Clock {
    bool isVirtual = true;
    uint64_t virtualUs = 0;
    steady::time_point start = steady::now();
    std::function<void()> hook;
    uint64_t ticksRun = 0;
    bool inHook = false;
};
Clock state;

constexpr uint64_t timerInput = 1193182;  // Hz of the timer chip's input
constexpr uint64_t divisor = 65536;

constexpr uint64_t usPerSecond = 1000000;

uint64_t tickAt(uint64_t us) { return us * timerInput / (divisor * usPerSecond); }

// The first microsecond of tick n.
uint64_t tickStart(uint64_t n) { return (n * divisor * usPerSecond + timerInput - 1) / timerInput; }

}  // namespace

void start(bool virtualTime) {
    state.isVirtual = virtualTime;
    state.virtualUs = 0;
    state.start = steady::now();
    state.ticksRun = 0;
}

void makeVirtual() {
    state.virtualUs = nowUs();
    state.isVirtual = true;
}

bool isVirtual() { return state.isVirtual; }

bool hasTickHook() { return bool(state.hook); }

uint64_t nowUs() {
    if (state.isVirtual) return state.virtualUs;
    return uint64_t(
        std::chrono::duration_cast<std::chrono::microseconds>(steady::now() - state.start).count());
}

void runTicks() {
    if (state.inHook) return;
    uint64_t due = tickAt(nowUs());
    if (!state.hook) {
        state.ticksRun = std::max(state.ticksRun, due);
        return;
    }
    state.inHook = true;
    while (state.ticksRun < due) {
        ++state.ticksRun;
        auto hook = state.hook;  // the hook may replace itself
        if (hook) hook();
    }
    state.inHook = false;
}

void advanceTo(uint64_t us) {
    if (state.isVirtual) {
        if (!state.hook) {
            state.virtualUs = std::max(state.virtualUs, us);
            runTicks();
            return;
        }
        // Tick by tick, so that the hook sees the clock move.
        while (state.virtualUs < us) {
            uint64_t nextTick = tickStart(tickAt(state.virtualUs) + 1);
            state.virtualUs = std::min(us, nextTick);
            runTicks();
        }
        return;
    }
    for (;;) {
        uint64_t now = nowUs();
        runTicks();
        input::idle();
        if (now >= us) return;
        // Asleep until a window event or the time, in slices that keep the
        // tick hook on time.
        const uint64_t left = std::min<uint64_t>(us - now, 10000);
        if (left >= 1000) backend::waitEvents(int(left / 1000));
        else std::this_thread::sleep_for(std::chrono::microseconds(left));
    }
}

}  // namespace pc::clock

namespace pc::timer {

namespace {
// Reading the clock under virtual time costs a little of it, so that a
// program waiting for the clock to move sees it move.
constexpr uint64_t readCostUs = 1000;

void readingTheClock() {
    if (clock::isVirtual()) clock::advanceTo(clock::nowUs() + readCostUs);
    else {
        clock::runTicks();
        input::idle();
    }
}
}  // namespace

uint32_t ticks() {
    readingTheClock();
    return uint32_t(clock::tickAt(clock::nowUs()));
}

void setTickHook(std::function<void()> hook) {
    clock::runTicks();  // ticks before the hook are not its
    clock::state.hook = std::move(hook);
    clock::state.ticksRun = clock::tickAt(clock::nowUs());
}

uint64_t milliseconds() {
    readingTheClock();
    return clock::nowUs() / 1000;
}

void delayMs(int ms) {
    clock::advanceTo(clock::nowUs() + uint64_t(std::max(ms, 0)) * 1000);
    backend::present();
}

void waitRetrace() {
    uint64_t now = clock::nowUs();
    uint64_t frame = now * retraceHz / 1000000;
    uint64_t next = ((frame + 1) * 1000000 + retraceHz - 1) / retraceHz;
    clock::advanceTo(next);
    backend::present();
    if (!clock::isVirtual()) backend::pumpEvents();
}

void waitRetraces(int count) {
    for (int i = 0; i < count; ++i) waitRetrace();
}

}  // namespace pc::timer
