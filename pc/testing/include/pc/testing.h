// Host services for tests, benchmarks and fuzz targets: a temporary folder
// that cleans up after itself, running a program as a child process with
// its own folder, environment and input, and this process's environment.
// This is the one place outside the PC layer proper where checks touch the
// host system directly.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pc::testing {

// A new, empty folder under the system's temporary folder (or under parent,
// when given). It is removed with everything in it (read-only files and
// folders too) on destruction.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "toolset", std::string_view parent = {});
    ~TempDir();
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(std::string_view name) const;

private:
    std::string path_;
};

struct ProcessOptions {
    std::string workingDirectory;  // empty: the current one
    // Variables set (or replaced) for the child; of a name given twice the
    // last value counts.
    std::vector<std::pair<std::string, std::string>> environment;
    // Variables removed for the child.
    std::vector<std::string> unset;
    // Take the child's own peak memory as it ends (the child runs traced,
    // stopped once at its exit to read its high-water mark; for benchmarks).
    bool measurePeakMemory = false;
    // Standard input; the child reads end of file after it.
    std::string input;
    // Standard error goes into out, interleaved with standard output as the
    // child wrote them.
    bool errorToOutput = false;
};

struct ProcessResult {
    // The exit code; 128 + signal number when the child was killed; -1 when
    // it could not be started.
    int exitCode = -1;
    std::string out;        // standard output
    std::string err;        // standard error
    double seconds = 0;     // wall time from start to exit
    double cpuSeconds = 0;  // the child's user and system time
    // The child's peak resident memory. Without measurePeakMemory the host's
    // count is taken, which starts from the parent's own peak; with it, the
    // child's own high-water mark after it started its program.
    long peakMemoryKb = 0;
};

// Runs program with args (no shell is involved) and waits for it.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// A child started without waiting for it, for checks that signal a program
// while it works. Destroying one that still runs kills it and waits.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const ProcessOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    // Still running (not yet waited for).
    bool running();
    // Sends a signal (SIGTERM, SIGKILL, ...) if it still runs.
    void signal(int number);
    // Waits for the end; the result as runProcess gives it (peak memory
    // from the host's count).
    ProcessResult wait();

private:
    int pid_ = -1;
    bool done_ = false;
    int status_ = 0;
    double started_ = 0;
    bool errorToOutput_ = false;
    TempDir io_{"process"};
};

// Makes a named pipe (FIFO) at path; false when that fails.
bool makeFifo(const std::string& path);

// Sets or removes a variable of this process's own environment, for checks
// that start the PC layer in-process.
void setEnvironment(const std::string& name, const std::string& value);
void unsetEnvironment(const std::string& name);

}  // namespace pc::testing
