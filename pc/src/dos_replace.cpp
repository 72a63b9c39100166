// Files replaced in one step: written to a private file beside the file
// they replace, renamed over it when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <set>
#include <string>

#include "dos_faults.h"
#include "dos_host.h"
#include "dos_paths.h"
#include "dos_temporary.h"
#include "pc/dos.h"

namespace pc::dos {

using namespace host;

namespace {

// Links are followed to the file they lead to, so that the link stays and
// its target is replaced. Empty when they go round in a circle.
std::string followLinks(std::string path) {
    constexpr int maxLinks = 40;  // as the kernel allows
    for (int hop = 0; hop < maxLinks; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        char link[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), link, sizeof link);
        if (n <= 0 || size_t(n) >= sizeof link) return {};
        const std::string to(link, size_t(n));
        path = to[0] == '/' ? to : joinPath(directoryOf(path), to);
    }
    return {};
}

// Why the file at target cannot be replaced, or ok.
int refusalToReplace(const std::string& target, struct stat& st, bool& exists) {
    exists = statPath(target, st);
    if (!exists) return inCdromFolder(target) ? int(writeProtected) : int(ok);
    if (S_ISDIR(st.st_mode)) return accessDenied;
    if (!S_ISREG(st.st_mode)) return notRegularFile;
    return refusalToWrite(target, st);
}

void syncFolder(const std::string& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // a failure here loses nothing: the rename is done
    ::close(fd);
}

}  // namespace

void removeUnfinishedTemporaries() { temporary::removeAll(); }

// ---- ReplaceFile ----

ReplaceFile::~ReplaceFile() { abort(); }

int ReplaceFile::begin(std::string_view destination, std::string_view prefix) {
    abort();
    const std::string named = hostPath(destination);
    if (baseName(named).empty()) return pathNotFound;
    target_ = followLinks(named);
    if (target_.empty()) return pathNotFound;
    struct stat st {};
    bool replacing = false;
    if (int refused = refusalToReplace(target_, st, replacing)) return refused;
    if (int fault = faults::take(faults::create)) return fault;
    int fd = -1;
    if (int err =
            temporary::create(directoryOf(target_), prefix.empty() ? "." : prefix, tempName_, fd))
        return err;
    if (replacing) {
        // The new file takes the old one's owner where that is allowed, and
        // its permissions (set-id bits only along with the owner).
        const bool owned = ::fchown(fd, st.st_uid, st.st_gid) == 0;
        ::fchmod(fd, st.st_mode & (owned ? 07777 : 0777));
    }
    handle_ = addDescriptor(fd);
    return ok;
}

int ReplaceFile::write(const void* data, size_t count) {
    if (handle_ == noHandle) return fileNotOpen;
    return dos::write(handle_, data, count);
}

void ReplaceFile::startWriteback() {
    if (handle_ != noHandle) ::sync_file_range(descriptorOf(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
}

int ReplaceFile::closeFile() {
    if (handle_ == noHandle) return ok;
    const int err = dos::close(handle_);
    handle_ = noHandle;
    return err;
}

int ReplaceFile::rename() {
    int err = faults::take(faults::rename);
    if (!err && ::rename(tempName_.c_str(), target_.c_str()) != 0) err = codeFor(errno, target_);
    if (err) return err;
    temporary::forget(tempName_);
    tempName_.clear();
    return ok;
}

int ReplaceFile::commit() {
    if (handle_ == noHandle) return fileNotOpen;
    int err = dos::flush(handle_);
    const int closeErr = dos::close(handle_);
    handle_ = noHandle;
    if (!err) err = closeErr;
    if (!err) err = rename();
    if (err) {
        abort();
        return err;
    }
    syncFolder(directoryOf(target_));
    return ok;
}

void ReplaceFile::abort() {
    if (handle_ != noHandle) {
        dos::close(handle_);
        handle_ = noHandle;
    }
    if (!tempName_.empty()) {
        temporary::remove(tempName_);
        tempName_.clear();
    }
}

// ---- ReplacementSet ----

ReplacementSet::~ReplacementSet() { abort(); }

int ReplacementSet::begin(std::string_view destination, std::string_view prefix) {
    abandon();
    auto member = std::make_unique<ReplaceFile>();
    if (int err = member->begin(destination, prefix)) return err;
    open_ = std::move(member);
    return ok;
}

Handle ReplacementSet::handle() const { return open_ ? open_->handle() : noHandle; }

int ReplacementSet::write(const void* data, size_t count) {
    if (!open_) return fileNotOpen;
    return open_->write(data, count);
}

// Finished members keep their files open with their data on its way to the
// disk; they are waited for together, at the commit or whenever this many
// are open, so that no run holds more descriptors than that.
constexpr size_t maxOpenMembers = 128;

int ReplacementSet::finish() {
    if (!open_) return fileNotOpen;
    open_->startWriteback();
    finished_.push_back(std::move(open_));
    if (++openMembers_ < maxOpenMembers) return ok;
    return flushOpenMembers();
}

int ReplacementSet::flushOpenMembers() {
    int err = ok;
    for (auto& m : finished_) {
        if (m->handle() == noHandle) continue;
        int rc = dos::flush(m->handle());
        if (int closeErr = m->closeFile(); !rc) rc = closeErr;
        if (rc && !err) {
            err = rc;
            failed_ = m->target();
        }
    }
    openMembers_ = 0;
    return err;
}

void ReplacementSet::abandon() { open_.reset(); }

int ReplacementSet::commit() {
    abandon();
    failed_.clear();
    int err = flushOpenMembers();
    std::set<std::string> folders;
    for (auto& m : finished_) {
        if (err) break;
        if ((err = m->rename())) failed_ = m->target();
        else folders.insert(directoryOf(m->target()));
    }
    finished_.clear();  // members not renamed remove their files
    for (const std::string& dir : folders) syncFolder(dir);
    return err;
}

void ReplacementSet::abort() {
    open_.reset();
    finished_.clear();
    openMembers_ = 0;
}

}  // namespace pc::dos
