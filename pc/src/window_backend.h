// The seam between the machine and its window back-end. The back-end is a
// module of its own (pc_window.so, beside the programs) that only it links
// SDL into; the machine loads it when it first shows a window, so headless
// runs and the command-line forms never load SDL. Only plain values cross
// the seam: the two sides may carry their own copies of the C++ library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::window {

// What the window reports to the machine.
class Host {
public:
    // Every key press of the window starts with this, before its key or
    // typed call.
    virtual void keyPressBegins() = 0;
    // A key by its unprefixed name ("F5", "a", "1", "Left", "Space") with the
    // modifiers held (keyboard::Modifier bits).
    virtual void key(const char* name, int modifiers) = 0;
    // A character the window system typed, by its script name ("A", "=").
    virtual void typed(const char* name) = 0;
    // The pointer, in pixels of the picture last shown, and the buttons held
    // after the event (bit 0 left, bit 1 right).
    virtual void pointer(int x, int y, int buttons) = 0;
    virtual void closeRequested() = 0;
    // The window lost its contents: the next show must draw them again.
    virtual void contentsLost() = 0;
    // A line for the user (standard error), without its newline.
    virtual void warn(const char* text) = 0;

protected:
    ~Host() = default;
};

// The window, as the module makes it.
class Window {
public:
    // Opens the window (hidden until the first show); false, with the
    // reason in error, when there is no display or it does not answer.
    // zoom: PC_SCALE, 0 to fit the desktop.
    virtual bool open(int zoom, const char* title, char* error, size_t errorSize) = 0;
    virtual void close() = 0;
    virtual void setTitle(const char* title) = 0;
    // Drains the window's events into the host.
    virtual void pump() = 0;
    // Sleeps until a window event comes or ms milliseconds pass, then drains.
    virtual void pumpWaiting(int ms) = 0;
    // Shows a picture of width x height 0xAARRGGBB pixels as a 4:3 monitor
    // would, at a whole zoom where the window allows, on black.
    virtual void show(const uint32_t* pixels, int width, int height) = 0;

protected:
    ~Window() = default;
};

}  // namespace pc::window

// The module's one entry point: its window, which reports to host.
extern "C" pc::window::Window* pc_window_create(pc::window::Host* host);
using PcWindowCreate = pc::window::Window* (*)(pc::window::Host*);
