// Start-up of every program, its standard output and error, the way out.
#include "pc/process.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "config.h"
#include "dos_paths.h"
#include "dos_temporary.h"
#include "process_exit.h"

namespace pc {

namespace {

Config settings;
bool exiting = false;
void (*exitHook)() = nullptr;

// Empty parts are dropped, so "/a::/b:" gives "/a" and "/b". With no colon left, find returns
// npos, which min cuts to the size, and the whole remainder becomes the last folder.
std::vector<std::string> splitFolders(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const size_t colon = std::min(text.find(':'), text.size());
        if (colon > 0) out.emplace_back(text.substr(0, colon));
        text.remove_prefix(std::min(colon + 1, text.size()));
    }
    return out;
}

}  // namespace

const Config& config() { return settings; }
Config& mutableConfig() { return settings; }

void startProcess(int, char**) {
    // Line buffering sends each finished line out at its newline, even into a pipe or file.
    // setvbuf must come before anything is written to the stream.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    dos::temporary::installSignalCleanup();
    settings = Config{};
    const char* cdrom = std::getenv("PC_CDROM");
    settings.cdromFolders = splitFolders(cdrom ? cdrom : "");
}

void exitProgram(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    // A call made by the exit hook, or by anything std::exit runs, ends here: entering std::exit
    // twice is undefined. _Exit runs no handlers and need not flush the streams, which is why both
    // are flushed first.
    if (exiting) std::_Exit(code);  // called again on the way out
    exiting = true;
    dos::removeUnfinishedTemporaries();
    if (exitHook) exitHook();
    std::exit(code);
}

namespace process {
void setExitHook(void (*hook)()) { exitHook = hook; }
}  // namespace process

namespace console {

void print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void printError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

// fflush reports only the data still buffered; ferror also remembers a write that failed earlier.
bool outputWritten() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

bool errorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
}

}  // namespace console

}  // namespace pc
