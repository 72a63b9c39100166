/*
 * Runs child programs for tests and reports exit code, output, time and peak memory. The standard
 * streams of a child are files in a temporary folder: prepare writes the input and fills a Launch,
 * spawn or spawnTraced starts the child from it, and the output files are read back once the child
 * has ended. runProcess does this in one call, while ChildProcess splits it so that a caller can
 * poll, signal and then wait. The folder must outlive the child in both cases.
 */
#include "pc/testing.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace pc::testing {

namespace fs = std::filesystem;

namespace {

// Works from the top down: a folder gets its rights before the iterator steps into it, so one left
// unreadable by a test can still be entered and emptied.
void makeRemovable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // fs::permissions follows links, so without this test the target of a link, perhaps
        // outside the folder, would be changed.
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

// A file that is missing or cannot be opened gives an empty string, the same as an empty file.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool writeAll(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
    return bool(out);
}

// The parent's environment with the options' changes applied.
std::vector<std::string> childEnvironment(const ProcessOptions& options) {
    // An entry such as "PATH=/bin" is compared by "PATH" alone. Without a '=', find gives npos and
    // substr takes the whole entry as the name.
    auto overridden = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        for (const auto& [key, value] : options.environment)
            if (key == name) return true;
        for (const auto& key : options.unset)
            if (key == name) return true;
        return false;
    };
    // Unset names are dropped only from the inherited entries; a name that is both unset and given
    // a value still reaches the child with that value.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) env.emplace_back(*e);
    // A name given twice takes its last value, as with repeated assignments.
    for (size_t i = 0; i < options.environment.size(); ++i) {
        const auto& [key, value] = options.environment[i];
        // For A=1, B=2, A=3 the first A is skipped and the child gets B=2 and A=3.
        bool laterOne = false;
        for (size_t j = i + 1; j < options.environment.size(); ++j)
            laterOne |= options.environment[j].first == key;
        if (!laterOne) env.push_back(key + "=" + value);
    }
    return env;
}

// VmHWM of a running process in KB; 0 when it cannot be read.
long highWaterKb(const std::string& statusFile) {
    std::ifstream in(statusFile);
    std::string line;
    // The search from position 0 matches only at the start of a line. strtol skips the blanks
    // after the colon and stops at the unit.
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The result points into the strings and ends with the null that exec expects. The strings must
// not be changed, moved or destroyed while the pointers are in use.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

TempDir::TempDir(std::string_view prefix, std::string_view parent) {
    const fs::path base = parent.empty() ? fs::temp_directory_path() : fs::path(parent);
    // Long prefixes (test names) are cut so that the name stays within what
    // a file system takes.
    std::string pattern = (base / (std::string(prefix.substr(0, 100)) + "_XXXXXX")).string();
    // mkdtemp replaces the six X in place, so pattern holds the real name afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

// An empty path marks a moved-from object, which owns no folder. Removal errors are dropped, since
// a destructor must not throw.
TempDir::~TempDir() {
    if (path_.empty()) return;
    makeRemovable(path_);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// The exchange leaves the source empty for certain, so that one object alone removes the folder.
TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        // Takes over the present folder and removes it when the block ends, after path_ has its
        // new value.
        TempDir old(std::move(*this));
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

std::string TempDir::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

namespace {

// A steady clock is not moved by changes of the system time; only differences between two readings
// mean anything.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpuSecondsOf(const struct rusage& usage) {
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Follows the shell's habit: a child killed by signal 9 gives 137.
int exitCodeOf(int status) {
    return WIFEXITED(status)     ? WEXITSTATUS(status)
           : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                 : -1;
}

// What a child is started with: its program, arguments, environment and the
// files of its standard streams.
struct Launch {
    std::string path;
    // argv and envp point into these strings, so a Launch must not be copied or its strings
    // altered once prepare has filled it.
    std::vector<std::string> argStrings, envStrings;
    std::vector<char*> argv, envp;
    std::string inPath, outPath, errPath;
    bool errorToOutput = false;
    std::string workingDirectory;
    bool searchPath() const { return path.find('/') == std::string::npos; }
};

// False when the input file cannot be written.
bool prepare(Launch& launch, const std::string& program, const std::vector<std::string>& args,
             const ProcessOptions& options, const TempDir& io) {
    launch.inPath = io / "in";
    launch.outPath = io / "out";
    launch.errPath = io / "err";
    if (!writeAll(launch.inPath, options.input)) return false;
    launch.errorToOutput = options.errorToOutput;
    launch.workingDirectory = options.workingDirectory;
    launch.argStrings = {program};
    launch.argStrings.insert(launch.argStrings.end(), args.begin(), args.end());
    launch.envStrings = childEnvironment(options);
    // The pointers are taken last, since adding to the string vectors could move the strings.
    launch.argv = pointers(launch.argStrings);
    launch.envp = pointers(launch.envStrings);
    // A relative program name is taken from the parent's folder, not the
    // child's, so that callers can name build outputs as they see them.
    launch.path = program;
    // From /work, "build/tool" becomes "/work/build/tool", while "ls" is left for the path search.
    // An empty name has no slash, so front() is not reached for it.
    if (!launch.searchPath() && launch.path.front() != '/')
        launch.path = fs::absolute(launch.path).string();
    return true;
}

// 0 when the program could not be started.
pid_t spawn(Launch& launch) {
    // The child carries out these actions in the order they are added, before the program starts.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, launch.inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, launch.outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The duplicate must follow the opening of 1. Both streams then share one file position, so
    // their texts follow each other instead of overwriting.
    if (launch.errorToOutput) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, launch.errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Added after the opens, so that a relative stream path is still taken from the parent's
    // folder.
    if (!launch.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.workingDirectory.c_str());
    pid_t pid = 0;
    const auto start = launch.searchPath() ? posix_spawnp : posix_spawn;
    const int spawned =
        start(&pid, launch.path.c_str(), &actions, nullptr, launch.argv.data(), launch.envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

// The child's side of spawnTraced, between fork and exec: only calls that
// are safe there. Reports a failure on the pipe as one byte.
[[noreturn]] void failLaunch(int report, char what) {
    (void)!::write(report, &what, 1);
    ::_exit(127);
}

[[noreturn]] void becomeTraced(const Launch& launch, int report) {
    auto fail = [report](char what) { failLaunch(report, what); };
    const int in = ::open(launch.inPath.c_str(), O_RDONLY);
    const int out = ::open(launch.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = launch.errorToOutput
                        ? out
                        : ::open(launch.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // With errorToOutput, err is the same descriptor as out, which gives the shared file position
    // that spawn gets from its duplicate.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
        ::dup2(err, 2) < 0)
        fail('s');
    if (!launch.workingDirectory.empty() && ::chdir(launch.workingDirectory.c_str()) != 0)
        fail('s');
    // Makes the coming exec stop the child for its parent. Its own letter lets the parent tell a
    // ban on tracing from a failed start.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) fail('t');
    if (launch.searchPath()) ::execvpe(launch.path.c_str(), launch.argv.data(), launch.envp.data());
    else ::execve(launch.path.c_str(), launch.argv.data(), launch.envp.data());
    // Reached only when exec failed, as it does not return otherwise.
    failLaunch(report, 's');
}

// Starts the child traced, so that it stops as it exits; 0 when it could not
// be started, and untraced is set when tracing is not allowed here.
pid_t spawnTraced(const Launch& launch, bool& untraced) {
    int report[2];
    // Close-on-exec is the success signal: a working exec closes the child's end and the parent
    // reads end of file, while a failure arrives as one byte.
    if (::pipe2(report, O_CLOEXEC) != 0) return 0;
    const pid_t pid = ::fork();
    if (pid == 0) becomeTraced(launch, report[1]);
    ::close(report[1]);
    // The parent's copy of the write end is closed by now; left open, it would keep the read below
    // from ever seeing the end.
    char failure = 0;
    const bool failed = pid > 0 && ::read(report[0], &failure, 1) == 1;  // else exec closed it
    ::close(report[0]);
    if (pid <= 0 || !failed) return pid;
    ::waitpid(pid, nullptr, 0);
    untraced = failure == 't';
    return 0;
}

// Waits for a traced child, reading its high-water mark when it stops at its
// exit; signals sent to it are passed on.
long waitTraced(pid_t pid, int& status, struct rusage& usage) {
    // Must run on the thread that forked the child, because ptrace accepts requests from the
    // tracing thread only.
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    long peak = 0;
    bool started = false;
    for (;;) {
        const pid_t r = wait4(pid, &status, 0, &usage);
        if (r < 0 && errno == EINTR) continue;
        // A status that is not a stop means the child has ended, and status and usage hold its
        // final values.
        if (r < 0 || !WIFSTOPPED(status)) return peak;
        int pass = 0;
        if (!started) {  // the stop that follows exec
            ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            started = true;
        } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            // At this stop the child still has its memory, so the mark is final and readable;
            // after the exit it would be gone.
            peak = highWaterKb(statusFile);
        } else {
            // Continuing with 0 would swallow the signal, so its number is handed back to the
            // child.
            pass = WSTOPSIG(status);
        }
        ::ptrace(PTRACE_CONT, pid, nullptr, pass);
    }
}

// The child's own mark read while it runs, where it may not be traced: it
// only grows, but a short run can end between two looks.
long waitPolling(pid_t pid, int& status, struct rusage& usage) {
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    long peak = 0;
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid || (done < 0 && errno != EINTR)) return peak;
        // A child that has ended but is not yet reaped shows no mark and reads as 0; the maximum
        // keeps the last good value.
        peak = std::max(peak, highWaterKb(statusFile));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    ProcessResult result;
    TempDir io("process");
    Launch launch;
    if (!prepare(launch, program, args, options, io)) return result;

    bool untraced = false;
    const double start = secondsNow();
    pid_t pid = options.measurePeakMemory ? spawnTraced(launch, untraced) : spawn(launch);
    // spawnTraced has already reaped its failed child, and the same Launch is used again, its
    // output files being truncated on opening.
    if (untraced) pid = spawn(launch);
    if (pid <= 0) return result;

    int status = 0;
    struct rusage usage {};
    long ownPeak = 0;
    if (!options.measurePeakMemory) {
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    } else {
        ownPeak = untraced ? waitPolling(pid, status, usage) : waitTraced(pid, status, usage);
    }
    result.seconds = secondsNow() - start;
    result.cpuSeconds = cpuSecondsOf(usage);
    // The host's count starts from the parent's own peak.
    result.peakMemoryKb = ownPeak > 0 ? ownPeak : usage.ru_maxrss;
    result.exitCode = exitCodeOf(status);
    result.out = readAll(io / "out");
    if (!options.errorToOutput) result.err = readAll(io / "err");
    return result;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ProcessOptions& options)
    : errorToOutput_(options.errorToOutput) {
    Launch launch;
    const bool ready = prepare(launch, program, args, options, io_);
    started_ = secondsNow();
    pid_ = ready ? spawn(launch) : 0;
    // A child that did not start counts as done: running gives false, signal does nothing and wait
    // returns a default result.
    done_ = pid_ <= 0;
}

// Kills and also reaps, so that no zombie stays and the child is gone before io_ removes its
// folder.
ChildProcess::~ChildProcess() {
    if (!done_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

bool ChildProcess::running() {
    if (done_) return false;
    // Reaps the child if it has ended and keeps its status for a later wait.
    const pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) done_ = true;
    return !done_;
}

void ChildProcess::signal(int number) {
    // Asking first avoids signalling a reaped child's number, which the system may have given to
    // another process.
    if (running()) ::kill(pid_, number);
}

ProcessResult ChildProcess::wait() {
    ProcessResult result;
    if (pid_ <= 0) return result;
    struct rusage usage {};
    while (!done_) {
        const pid_t r = wait4(pid_, &status_, 0, &usage);
        if (r == pid_ || (r < 0 && errno != EINTR)) done_ = true;
    }
    result.seconds = secondsNow() - started_;
    result.cpuSeconds = cpuSecondsOf(usage);
    result.peakMemoryKb = usage.ru_maxrss;
    result.exitCode = exitCodeOf(status_);
    result.out = readAll(io_ / "out");
    if (!errorToOutput_) result.err = readAll(io_ / "err");
    return result;
}

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }

// Changes this process, and thereby the children started later, since childEnvironment copies from
// it.
void setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unsetEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace pc::testing
