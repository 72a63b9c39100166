// The timer: a tick counter at 1,193,182 / 65,536 Hz (about 18.2 per
// second), a per-tick hook in place of the timer interrupt, the vertical
// retrace at 70 Hz and plain delays. Under PC_INPUT the clock is virtual: it
// moves only by the script's wait lines and by these calls.
#pragma once

#include <cstdint>
#include <functional>

namespace pc::timer {

constexpr double tickHz = 1193182.0 / 65536.0;
constexpr int retraceHz = 70;

uint32_t ticks();  // since start-up
// Called once per tick that passes while the program polls ticks(),
// keyboard::keyWaiting() or waits; empty function removes it. A loop that
// waits for the hook to count must call one of these (ticks() will do): the
// clock only moves through them.
void setTickHook(std::function<void()> hook);

uint64_t milliseconds();  // emulated clock
// Under PC_INPUT each call of ticks() or milliseconds() moves the virtual
// clock by 1 ms, so that a loop waiting for the clock to move sees it move.
void delayMs(int ms);
// Waits for the start of the next vertical retrace (presents the screen).
void waitRetrace();
void waitRetraces(int count);

}  // namespace pc::timer
