// How the archive manager shows progress and failures, and its one way out
// after a failure. The core never draws itself: it goes through these
// hooks, which default to the screen kit's boxes (message and progress
// boxes), console lines and the exit below; tests capture them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveUi {
    // One line of the text phase (warnings at start-up, command-line failures).
    std::function<void(const std::string& line)> printLine;
    // A message box that waits for a key; second is empty for a one-line box.
    std::function<void(const std::string& first, const std::string& second)> messageBox;
    // A box that stays up while a long operation runs.
    std::function<void(const std::string& text)> openProgress;
    std::function<void()> closeProgress;
    // Ends the program after a failure it cannot go on from: message and
    // detail (which may hold several lines) are printed on the text screen,
    // each when not empty, then an empty line; exit code 1.
    std::function<void(const std::string& message, const std::string& detail)> fatal;
};

// The hooks in force; assign members to rewire them.
ArchiveUi& archiveUi();
// Puts every hook back to its default.
void resetArchiveUi();

// Failures are shown in message boxes when set, printed as lines when clear.
extern bool interactive;
// Set by every warning printed while the configuration is read.
extern bool warningsShown;

// Shows a failure line with the text of code under operation: a two-line
// message box when interactive, else the line and "  " + text.
void reportFailure(const std::string& line, int code, int operation);
// Shows a failure that has no error code.
void reportLine(const std::string& line);
// Prints a configuration warning (heading, then text) and sets warningsShown.
void printWarning(const std::string& heading, const std::string& text);

// The ways out. All of them end in one exit routine: the full screen is left
// (the text screen cleared once a browser has run), the lines are printed
// and the program ends.
//
// A failure the program cannot go on from, through archiveUi().fatal.
[[noreturn]] void errorExit(std::string_view message, std::string_view detail = {});
// The report for an unexpected run-time error (I/O failures where the
// program cannot go on): the error's kind, text and code.
[[noreturn]] void runtimeError(int code);
// Prints message (when not empty) and the usage text; ends with exit code
// 2, or 0 when the usage was asked for.
[[noreturn]] void usageExit(std::string_view message, bool asked = false);
// The text lines of the usage screen, ended by a null pointer.
const char* const* usageLines();
// The usage with the forms for scripts: their lines after the other forms,
// their notes at the end.
std::vector<std::string> fullUsageLines();
// --help: prints the full usage; exit code 0.
[[noreturn]] void helpExit();
