#include "pc/testing.h"

#include <fcntl.h>
#include <spawn.h>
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

void makeRemovable(const fs::path& root) {
    std::error_code ec;
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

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
    auto overridden = [&](std::string_view entry) {
        const std::string_view name = entry.substr(0, entry.find('='));
        for (const auto& [key, value] : options.environment)
            if (key == name) return true;
        for (const auto& key : options.unset)
            if (key == name) return true;
        return false;
    };
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) env.emplace_back(*e);
    // A name given twice takes its last value, as with repeated assignments.
    for (size_t i = 0; i < options.environment.size(); ++i) {
        const auto& [key, value] = options.environment[i];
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
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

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
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    makeRemovable(path_);
    std::error_code ec;
    fs::remove_all(path_, ec);
}

TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        TempDir old(std::move(*this));
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

std::string TempDir::operator/(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

namespace {

// Starts program with its standard streams on files in io; 0 when it could
// not be started.
pid_t spawnChild(const std::string& program, const std::vector<std::string>& args,
                 const ProcessOptions& options, const TempDir& io) {
    const std::string inPath = io / "in", outPath = io / "out", errPath = io / "err";
    if (!writeAll(inPath, options.input)) return 0;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (options.errorToOutput) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());

    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<std::string> envStrings = childEnvironment(options);
    auto argv = pointers(argStrings);
    auto envp = pointers(envStrings);

    // A relative program name is taken from the parent's folder, not the
    // child's, so that callers can name build outputs as they see them.
    std::string path = program;
    if (path.find('/') != std::string::npos && path.front() != '/')
        path = fs::absolute(path).string();

    pid_t pid = 0;
    const int spawned =
        path.find('/') == std::string::npos
            ? posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data())
            : posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : 0;
}

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int exitCodeOf(int status) {
    return WIFEXITED(status)     ? WEXITSTATUS(status)
           : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                 : -1;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    ProcessResult result;
    TempDir io("process");
    const double start = secondsNow();
    const pid_t pid = spawnChild(program, args, options, io);
    if (pid <= 0) return result;

    int status = 0;
    struct rusage usage {};
    long highWater = 0;
    if (options.measurePeakMemory) {
        // The host's count for a child starts from the parent's peak, so the
        // child's own mark is read while it runs; it only grows.
        const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
        while (true) {
            const pid_t done = wait4(pid, &status, WNOHANG, &usage);
            if (done == pid || (done < 0 && errno != EINTR)) break;
            highWater = std::max(highWater, highWaterKb(statusFile));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
        }
    }
    result.seconds = secondsNow() - start;
    result.peakMemoryKb = highWater > 0 ? highWater : usage.ru_maxrss;
    result.exitCode = exitCodeOf(status);
    result.out = readAll(io / "out");
    if (!options.errorToOutput) result.err = readAll(io / "err");
    return result;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ProcessOptions& options)
    : errorToOutput_(options.errorToOutput) {
    started_ = secondsNow();
    pid_ = spawnChild(program, args, options, io_);
    done_ = pid_ <= 0;
}

ChildProcess::~ChildProcess() {
    if (!done_) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

bool ChildProcess::running() {
    if (done_) return false;
    const pid_t r = waitpid(pid_, &status_, WNOHANG);
    if (r == pid_) done_ = true;
    return !done_;
}

void ChildProcess::signal(int number) {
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
    result.peakMemoryKb = usage.ru_maxrss;
    result.exitCode = exitCodeOf(status_);
    result.out = readAll(io_ / "out");
    if (!errorToOutput_) result.err = readAll(io_ / "err");
    return result;
}

bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0; }

void setEnvironment(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unsetEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace pc::testing
