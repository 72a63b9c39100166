// How the archive core shows progress and failures. The core never draws
// itself: it goes through these hooks, which default to the screen kit's
// boxes (message and progress boxes), console lines and an exit with code 1.
// The start-up may point fatal at its own exit routine; tests capture them.
#pragma once

#include <functional>
#include <string>

struct ArchiveUi {
    // One line of the text phase (warnings at start-up, command-line failures).
    std::function<void(const std::string& line)> printLine;
    // A message box that waits for a key; second is empty for a one-line box.
    std::function<void(const std::string& first, const std::string& second)> messageBox;
    // A box that stays up while a long operation runs.
    std::function<void(const std::string& text)> openProgress;
    std::function<void()> closeProgress;
    // Ends the program after a failure it cannot go on from (errorExit).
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
