// Internal plumbing of the input side: the script engine that feeds the
// keyboard queue and the mouse, the clock, and the real-input idle loop.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script.h"

namespace pc::input {

// Input comes from a script (PC_INPUT, or an empty one when headless
// without it); time is then virtual.
bool scripted();
// Loads the events and makes input scripted (called by startup). Before
// start-up input is scripted with nothing in the script.
void startScript(std::vector<script::Event> events);
// Input from the window, in real time.
void useRealInput();

// While set, reads do not show the screen (the text phase keeps to the
// terminal; showing would open the window).
void setTextPhase(bool on);

// keyWaiting() found the queue empty.
void pollKey();
// readKey() found the queue empty: returns with a key queued, or ends the
// program when no key can come.
void waitKey();
// A mouse read under the script (mouse.cpp decides when one is needed).
void pollMouse();
// A key is in the queue, or waits for the next keyboard read.
bool keyQueued();
// The program took a key: it is not idle, however long the keys queued
// ahead of it last.
void keyTaken();

// No key can come: writes the "exhausted" snapshot and ends with 124.
[[noreturn]] void exhausted();
// Writes the snapshot NAME into the snapshot folder.
void snapshot(const std::string& name);
// Tests: sees the path of every snapshot asked for (before it is written).
void setSnapshotObserver(std::function<void(const std::string&)> observer);

// Window mode: handles window events and shows the screen now and then, so
// that a program polling in a loop stays visible and responsive.
void idle();

}  // namespace pc::input

namespace pc::mouse::detail {
void move(int x, int y);
void click(int x, int y, int buttons);
void press(int x, int y, int buttons);
void release(int buttons);
// A click applied by the script that no mouse read has seen yet.
bool downUnseen();
// A button is held down (press, not yet released).
bool buttonsHeld();
// Back to the state after start-up (tests).
void reset();
void setScreenSize(int width, int height);
}  // namespace pc::mouse::detail

namespace pc::keyboard::detail {
// A key of the script that a mouse read went past, for the next keyboard read.
void pushAhead(uint16_t code);
void dropAhead();
}  // namespace pc::keyboard::detail

namespace pc::clock {
// Starts the clock at 0, virtual or real.
void start(bool virtualTime);
// From now on virtual, going on from the time it shows.
void makeVirtual();
bool isVirtual();
bool hasTickHook();
uint64_t nowUs();
// Virtual: moves the clock there, running the tick hook for every tick on
// the way. Real: waits until then, keeping the window alive.
void advanceTo(uint64_t us);
// Runs the tick hook for the ticks that have passed.
void runTicks();
}  // namespace pc::clock
