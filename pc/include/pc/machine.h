// The emulated PC as a whole: start-up from the environment (PC_VIDEO,
// PC_INPUT, PC_SNAPSHOTS, PC_SCALE, PC_VESA, PC_CDROM, PC_MOUSE), the text
// phase of a program (standard output and line input), and the way out.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "pc/process.h"

namespace pc {

// Call once at the top of main, before any other pc call: startProcess
// (pc/process.h) and the machine's own settings, input and display.
void startup(int argc, char** argv);

// True when the machine runs without a window: PC_VIDEO=headless, or
// PC_VIDEO unset with no display or with PC_INPUT set (PC_VIDEO=sdl shows a
// window even while a script drives it, and then all input still comes from
// the script), or a build without SDL. When the window cannot open as the
// program enters its full screen (the display does not answer), one chosen
// by default gives way to running headless, as with no display, after a
// warning on stderr; with PC_VIDEO=sdl the program ends with exit code 1
// and the reason on stderr.
bool headless();

// The window's title is the name the program was started by, and the file
// it has open after a dash ("braxel — sample.mix"); an empty file leaves
// the name alone. Kept headless too, where windowTitle tells what a window
// would show.
void setTitleFile(std::string_view file);
std::string windowTitle();

// The hook run when the user closes the window. The default ends the program
// with exit code 0. A program may install its own way out (it must not
// return into a blocking read expecting input; the layer delivers Esc after
// the hook returns).
void setCloseHandler(std::function<void()> handler);

// Text phase (before a program enters a full screen): output goes to
// standard output; input comes from the PC_INPUT script when set, else from
// standard input a line at a time.
namespace console {
// Waits for any key (the script's next key line, or one line of stdin).
// Returns the BIOS key code (0 at end of standard input).
uint16_t waitKey();
// Reads one typed line (script: `type TEXT` then `key Enter`). False at end
// of input.
bool readLine(std::string& out);
}  // namespace console

}  // namespace pc
