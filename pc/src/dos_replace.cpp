// Files replaced in one step: written beside the destination, renamed over
// it when complete.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

#include "dos_faults.h"
#include "dos_host.h"
#include "dos_paths.h"
#include "pc/dos.h"

namespace pc::dos {

using namespace host;

namespace {
// Temporary files of ReplaceFiles not yet committed or abandoned, removed
// when the program ends through exitProgram (destructors do not run then).
std::set<std::string> unfinished;
}  // namespace

void removeUnfinishedTemporaries() {
    for (const auto& name : unfinished) ::unlink(name.c_str());
    unfinished.clear();
}

ReplaceFile::~ReplaceFile() { abort(); }

int ReplaceFile::begin(std::string_view destination, std::string_view temporaryBaseName) {
    abort();
    destination_ = hostPath(destination);
    if (baseName(destination_).empty()) return pathNotFound;
    struct stat st {};
    bool replacing = statPath(destination_, st);
    if (replacing) {
        if (S_ISDIR(st.st_mode)) return accessDenied;
        if (int refused = refusalToWrite(destination_, st)) return refused;
    } else if (inCdromFolder(destination_)) {
        return writeProtected;
    }
    std::string dir = directoryOf(destination_);
    if (int fault = faults::take(faults::create)) return fault;
    int err = ok;
    if (!temporaryBaseName.empty()) {
        tempName_ = joinPath(dir, temporaryBaseName);
        err = openDescriptor(tempName_, O_RDWR | O_CREAT | O_TRUNC, handle_);
    } else {
        static unsigned serial = 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            tempName_ =
                joinPath(dir, "." + baseName(destination_) + "." + std::to_string(::getpid()) +
                                  "-" + std::to_string(++serial) + ".tmp");
            err = openDescriptor(tempName_, O_RDWR | O_CREAT | O_EXCL, handle_);
            if (err != accessDenied) break;  // EEXIST: try the next name
        }
    }
    if (err) {
        tempName_.clear();
        handle_ = noHandle;
        return err;
    }
    if (replacing) ::fchmod(descriptorOf(handle_), st.st_mode & 07777);
    unfinished.insert(tempName_);
    return ok;
}

int ReplaceFile::write(const void* data, size_t count) {
    if (handle_ == noHandle) return fileNotOpen;
    return dos::write(handle_, data, count);
}

int ReplaceFile::commit() {
    if (handle_ == noHandle) return fileNotOpen;
    int err = dos::flush(handle_);
    int closeErr = dos::close(handle_);
    handle_ = noHandle;
    if (!err) err = closeErr;
    if (!err) err = faults::take(faults::rename);
    if (!err && ::rename(tempName_.c_str(), destination_.c_str()) != 0)
        err = codeFor(errno, destination_);
    if (err) {
        abort();
        return err;
    }
    unfinished.erase(tempName_);
    tempName_.clear();
    // Make the new directory entry durable too; a failure here loses nothing.
    std::string dir = directoryOf(destination_);
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return ok;
}

void ReplaceFile::abort() {
    if (handle_ != noHandle) {
        dos::close(handle_);
        handle_ = noHandle;
    }
    if (!tempName_.empty()) {
        ::unlink(tempName_.c_str());
        unfinished.erase(tempName_);
        tempName_.clear();
    }
}

}  // namespace pc::dos
