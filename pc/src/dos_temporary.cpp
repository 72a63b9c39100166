#include "dos_temporary.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "dos_host.h"
#include "pc/dos.h"

namespace pc::dos::temporary {

namespace {

// The registry is walked by a signal handler, so it is a list that only
// grows: a node is never freed or unlinked, only marked dead and later
// reused for a name that fits. The handler reads a node's name only while
// it is marked live, and a name is written only while its node is dead.
struct Node {
    std::atomic<bool> live{false};
    char* path = nullptr;
    size_t capacity = 0;
    Node* next = nullptr;
};
std::atomic<Node*> head{nullptr};

void publish(Node* node, const std::string& path) {
    std::memcpy(node->path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    node->live.store(true);
}

void add(const std::string& path) {
    for (Node* n = head.load(); n; n = n->next)
        if (!n->live.load() && n->capacity > path.size()) return publish(n, path);
    Node* node = new Node;
    node->capacity = path.size() + 1;
    node->path = new char[node->capacity];
    publish(node, path);
    node->next = head.load();
    head.store(node);
}

Node* find(const std::string& path) {
    for (Node* n = head.load(); n; n = n->next)
        if (n->live.load() && path == n->path) return n;
    return nullptr;
}

// Only async-signal-safe calls: unlink and atomics.
void unlinkLive() {
    for (Node* n = head.load(); n; n = n->next)
        if (n->live.exchange(false)) ::unlink(n->path);
}

constexpr int cleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};

// Holds the cleaned signals back while a file is made and registered: a
// signal that came during the open would otherwise run its handler before
// the new name is known and leave the file behind.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : cleanedSignals) sigaddset(&held, sig);
        ::pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~SignalsHeld() {
        const int saved = errno;
        ::pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = saved;
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t before_;
};

void onSignal(int sig) {
    const int saved = errno;
    unlinkLive();
    errno = saved;
    // The handler was reset to the default on entry: the signal, pending
    // while this handler runs, ends the program as it would have.
    ::raise(sig);
}

constexpr char nameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t randomLength = 6;

std::function<std::string()> namePartSource;

std::string randomPart() {
    if (namePartSource) return namePartSource();
    unsigned char bytes[randomLength];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
        static unsigned counter = 0;
        unsigned long mix = (unsigned long)::getpid() * 2654435761u ^
                            (unsigned long)::time(nullptr) ^ (++counter * 40503u);
        for (auto& b : bytes) b = (unsigned char)(mix >>= 5);
    }
    std::string out;
    for (unsigned char b : bytes) out += nameCharacters[b % (sizeof nameCharacters - 1)];
    return out;
}

}  // namespace

int create(const std::string& dir, std::string_view prefix, std::string& path, int& fd) {
    fd = -1;
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::string name = std::string(prefix) + randomPart() + ".tmp";
        path = dir.empty() ? name : joinPath(dir, name);
        {
            const SignalsHeld held;
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0) add(path);
        }
        if (fd >= 0) return ok;
        if (errno != EEXIST) break;
    }
    const int code = host::codeFor(errno, path);
    path.clear();
    return code;
}

void forget(const std::string& path) {
    if (Node* n = find(path)) n->live.store(false);
}

void remove(const std::string& path) {
    if (Node* n = find(path)) {
        n->live.store(false);
        ::unlink(path.c_str());
    }
}

void removeAll() { unlinkLive(); }

void setNamePartSource(std::function<std::string()> source) { namePartSource = std::move(source); }

void installSignalCleanup() {
    for (int sig : cleanedSignals) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = onSignal;
        sa.sa_flags = SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        for (int other : cleanedSignals) sigaddset(&sa.sa_mask, other);
        ::sigaction(sig, &sa, nullptr);
    }
}

}  // namespace pc::dos::temporary
