// Messages and progress of the batch forms on standard error.
#include <string>

#include "batch_run.h"
#include "errors.h"
#include "pc/cp437.h"
#include "pc/machine.h"
#include "text.h"

namespace {

// The progress line on the terminal, cleared before any message.
void (*messageSink)(const std::string&) = nullptr;
bool progressShown = false;
// Length of the line now shown, needed to blank out exactly that much.
size_t progressWidth = 0;

// Overwrites the line with spaces and returns to its start: "Building: 9 of 12 entries" takes 25
// spaces. Without this, a shorter message would leave the old tail visible.
void clearProgressLine() {
    if (!progressShown) return;
    pc::console::printError("\r" + std::string(progressWidth, ' ') + "\r");
    progressShown = false;
}

}  // namespace

void setBatchMessageSink(void (*sink)(const std::string& line)) { messageSink = sink; }

void batchMessage(const std::string& line) {
    // A sink takes the line over completely: nothing is printed and the progress line stays as it
    // is.
    if (messageSink) return messageSink(line);
    clearProgressLine();
    pc::console::printError(line + "\n");
}

void batchFailure(const std::string& line, int code, int operation) {
    batchMessage(line);
    batchMessage("  " + errorText(code, operation));
}

namespace {

std::string entryLabel(const MixArchive& archive, int index) {
    const MixEntry& e = archive.entries[size_t(index)];
    // Names are held in code page 437 and must be converted for the terminal; a nameless entry
    // shows its ID.
    const std::string label = e.name.empty() ? hexLong(uint32_t(e.id)) : pc::cp437::toUtf8(e.name);
    return "Entry " + decimal(index) + " (" + label + ")";
}

}  // namespace

void reportDamagedEntry(const MixArchive& archive, int index, const std::string& reason) {
    batchMessage(entryLabel(archive, index) + ": " + reason);
}

void reportSkippedEntry(const MixArchive& archive, int index, const std::string& reason) {
    batchMessage(entryLabel(archive, index) + " skipped: " + reason);
}

BatchProgress::BatchProgress(std::string what, int total)
    : what_(std::move(what)), total_(total), shown_(pc::console::errorIsTerminal()) {}

BatchProgress::~BatchProgress() {
    // Removes the last count, so the next output does not start behind it.
    if (shown_) clearProgressLine();
}

void BatchProgress::done(int count) {
    // Keeps carriage returns out of a redirected error stream.
    if (!shown_) return;
    const std::string line = what_ + ": " + decimal(count) + " of " + decimal(total_) + " entries";
    // Must run before progressWidth changes, since it blanks the old line by its old width.
    clearProgressLine();
    pc::console::printError("\r" + line);
    progressShown = true;
    progressWidth = line.size();
}
