// DOS file services over POSIX: error codes, handles and the calls on open
// files.
#include "pc/dos.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "config.h"
#include "dos_errors.h"
#include "dos_faults.h"
#include "dos_host.h"
#include "dos_paths.h"
#include "pc/ascii.h"

namespace pc::dos {

namespace {

// The one table from host errors to the codes DOS programs know.
struct ErrnoCode {
    int err;
    int code;
};
constexpr ErrnoCode errnoTable[] = {
    {ENOENT, fileNotFound},    {ENOTDIR, pathNotFound},    {ENAMETOOLONG, pathNotFound},
    {ELOOP, pathNotFound},     {EMFILE, tooManyOpenFiles}, {ENFILE, tooManyOpenFiles},
    {EACCES, accessDenied},    {EPERM, accessDenied},      {EISDIR, accessDenied},
    {EEXIST, accessDenied},    {ENOTEMPTY, accessDenied},  {EBUSY, accessDenied},
    {ETXTBSY, accessDenied},   {EBADF, invalidHandle},     {ENOMEM, insufficientMemory},
    {EINVAL, invalidFunction}, {EXDEV, notSameDevice},     {ENOSPC, diskWriteError},
    {EDQUOT, diskWriteError},  {EFBIG, diskWriteError},    {EROFS, writeProtected},
    {ENXIO, driveNotReady},    {ENODEV, driveNotReady},    {ENOMEDIUM, driveNotReady},
    {EIO, generalFailure},
};

}  // namespace

int codeForErrno(int err) {
    for (const auto& e : errnoTable)
        if (e.err == err) return e.code;
    return generalFailure;
}

namespace host {

// A missing file in a missing directory is "path not found", as DOS says.
int codeFor(int err, const std::string& path) {
    int code = codeForErrno(err);
    if (code == fileNotFound && !path.empty()) {
        std::string dir = directoryOf(path);
        if (!dir.empty() && !isHostDirectory(dir)) code = pathNotFound;
    }
    return code;
}

// ---- handles ----

namespace {
constexpr Handle firstHandle = 5;  // 0..4 are the standard devices on DOS
std::vector<int> descriptors;      // index handle - firstHandle; -1 free
}  // namespace

Handle addDescriptor(int fd) {
    for (size_t i = 0; i < descriptors.size(); ++i)
        if (descriptors[i] < 0) {
            descriptors[i] = fd;
            return firstHandle + Handle(i);
        }
    descriptors.push_back(fd);
    return firstHandle + Handle(descriptors.size() - 1);
}

int descriptorOf(Handle h) {
    if (h < firstHandle) return -1;
    size_t i = size_t(h - firstHandle);
    return i < descriptors.size() ? descriptors[i] : -1;
}

void dropDescriptor(Handle h) { descriptors[size_t(h - firstHandle)] = -1; }

bool statPath(const std::string& path, struct stat& st) {
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    return ::stat(path.c_str(), &st) == 0;
}

bool onReadOnlyFileSystem(const std::string& path) {
    struct statvfs vs {};
    return ::statvfs(path.c_str(), &vs) == 0 && (vs.f_flag & ST_RDONLY);
}

// Files on a read-only mount or in a CD-ROM folder are write-protected.
bool onWriteProtectedMedium(const std::string& path) {
    return onReadOnlyFileSystem(path) || inCdromFolder(path);
}

// Writing is refused for lack of permission, judged from the permission bits
// (a privileged process counts as the owner, so that the read-only attribute
// still means something when run as root).
bool permitted(const struct stat& st) {
    // The programs never change their ids: asked once, not once per file.
    static const uid_t uid = ::geteuid();
    static const gid_t gid = ::getegid();
    if (uid == 0 || uid == st.st_uid) return st.st_mode & S_IWUSR;
    if (gid == st.st_gid) return st.st_mode & S_IWGRP;
    return st.st_mode & S_IWOTH;
}

bool readOnly(const std::string& path, const struct stat& st) {
    return !permitted(st) || onWriteProtectedMedium(path);
}

// Why an existing file may not be changed, or ok.
int refusalToWrite(const std::string& path, const struct stat& st) {
    if (onWriteProtectedMedium(path)) return writeProtected;
    return permitted(st) ? ok : accessDenied;
}

bool hiddenName(std::string_view base) {
    return !base.empty() && base[0] == '.' && base != "." && base != "..";
}

uint8_t attributesOf(const std::string& path, const struct stat& st, bool writeProtected) {
    uint8_t a = S_ISDIR(st.st_mode) ? attrDirectory : attrArchive;
    if (!permitted(st) || writeProtected) a |= attrReadOnly;
    if (hiddenName(baseName(path))) a |= attrHidden;
    return a;
}

uint8_t attributesOf(const std::string& path, const struct stat& st) {
    return attributesOf(path, st, onWriteProtectedMedium(path));
}

bool FolderMedia::writeProtected(const std::string& path, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return onWriteProtectedMedium(path);  // may be a mount point
    auto [known, fresh] = readOnlyDevices_.try_emplace(st.st_dev, false);
    if (fresh) known->second = onReadOnlyFileSystem(path);
    return known->second || inCdromFolder(path);
}

int writeAll(int fd, const uint8_t* p, size_t count) {
    while (count > 0) {
        ssize_t n = ::write(fd, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return codeFor(errno, {});
        }
        if (n == 0) return diskWriteError;
        p += n;
        count -= size_t(n);
    }
    return ok;
}

std::string realPathOf(const std::string& path) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf)) return buf;
    return {};
}

std::string existingAncestor(std::string path) {
    struct stat st {};
    while (!path.empty() && !statPath(path, st)) {
        std::string up = directoryOf(path);
        if (up == path) break;
        path = std::move(up);
    }
    return path.empty() ? std::string(".") : path;
}

bool inCdromFolder(const std::string& path) {
    const auto& folders = config().cdromFolders;
    if (folders.empty()) return false;
    std::string where = realPathOf(existingAncestor(path));
    if (where.empty()) return false;
    for (const auto& f : folders) {
        std::string root = realPathOf(f);
        if (root.empty()) continue;
        if (where == root || root == "/" ||
            (where.size() > root.size() && where.compare(0, root.size(), root) == 0 &&
             where[root.size()] == '/'))
            return true;
    }
    return false;
}

}  // namespace host

using namespace host;

// ---- files ----

namespace {

int kindRefusal(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return accessDenied;
    return S_ISREG(st.st_mode) ? int(ok) : int(notRegularFile);
}

// Opens without waiting (a FIFO would block until a writer came), then makes
// sure of what was opened before any read can block.
int openRegular(const std::string& path, int flags, Handle& out) {
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return codeFor(errno, path);
    struct stat st {};
    int refused = ::fstat(fd, &st) != 0 ? codeFor(errno, path) : kindRefusal(st);
    // The status flags the file has are the ones it was opened with.
    if (!refused && ::fcntl(fd, F_SETFL, flags) != 0) refused = codeFor(errno, path);
    if (refused) {
        ::close(fd);
        return refused;
    }
    out = addDescriptor(fd);
    return ok;
}

}  // namespace

int open(std::string_view name, Access access, Handle& out) {
    out = noHandle;
    if (int fault = faults::take(faults::open)) return fault;
    struct stat st {};
    std::string path = hostPath(name, st);
    if (st.st_mode != 0 || statPath(path, st)) {
        if (int refused = kindRefusal(st)) return refused;
        if (access == Access::readWrite)
            if (int refused = refusalToWrite(path, st)) return refused;
    }
    return openRegular(path, access == Access::read ? O_RDONLY : O_RDWR, out);
}

int create(std::string_view name, Handle& out) {
    out = noHandle;
    if (int fault = faults::take(faults::create)) return fault;
    std::string path = hostPath(name);
    if (path.empty()) return pathNotFound;
    struct stat st {};
    if (statPath(path, st)) {
        if (int refused = kindRefusal(st)) return refused;
        if (int refused = refusalToWrite(path, st)) return refused;
    } else if (inCdromFolder(path)) {
        return writeProtected;
    }
    return openRegular(path, O_RDWR | O_CREAT | O_TRUNC, out);
}

int read(Handle h, void* buffer, size_t count, size_t& got) {
    got = 0;
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    auto* p = static_cast<uint8_t*>(buffer);
    while (got < count) {
        ssize_t n = ::read(fd, p + got, count - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return codeFor(errno, {});
        }
        if (n == 0) break;
        got += size_t(n);
    }
    return ok;
}

int readExact(Handle h, void* buffer, size_t count) {
    size_t got = 0;
    if (int err = read(h, buffer, count, got)) return err;
    return got == count ? ok : readPastEnd;
}

int readExactAt(Handle h, int64_t offset, void* buffer, size_t count) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    if (offset < 0) return seekError;
    auto* p = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    while (got < count) {
        ssize_t n = ::pread(fd, p + got, count - got, off_t(offset) + off_t(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return codeFor(errno, {});
        }
        if (n == 0) return readPastEnd;
        got += size_t(n);
    }
    return ok;
}

int write(Handle h, const void* buffer, size_t count) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    auto* p = static_cast<const uint8_t*>(buffer);
    if (int fault = faults::take(faults::write)) {
        writeAll(fd, p, count / 2);
        return fault;
    }
    return writeAll(fd, p, count);
}

namespace {

// The part of a copy that goes through a buffer: when the kernel cannot copy
// between these files, and to tell which side an error came from.
int copyThroughBuffer(int in, int out, uint64_t count, bool& writing) {
    std::vector<uint8_t> buffer(size_t(std::min<uint64_t>(count, uint64_t(1) << 20)));
    while (count > 0) {
        const size_t want = size_t(std::min<uint64_t>(count, buffer.size()));
        ssize_t n = ::read(in, buffer.data(), want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return codeFor(errno, {});
        }
        if (n == 0) return readPastEnd;
        if (int err = writeAll(out, buffer.data(), size_t(n))) {
            writing = true;
            return err;
        }
        count -= uint64_t(n);
    }
    return ok;
}

// In the kernel; where it cannot, the buffered copy goes on from where this
// stopped and names the failing side.
// Large copies go in pieces, each sent on its way to the disk as soon as it
// is copied, so that the flush that makes the file durable finds little
// left to wait for.
constexpr uint64_t copyPiece = uint64_t(32) << 20;

int copyRange(int in, int out, uint64_t& count) {
    while (count > 0) {
        const size_t want = size_t(std::min<uint64_t>(count, copyPiece));
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
        if (n > 0) {
            count -= uint64_t(n);
            if (const off_t end = ::lseek(out, 0, SEEK_CUR); end >= n)
                ::sync_file_range(out, end - n, n, SYNC_FILE_RANGE_WRITE);
            continue;
        }
        if (n == 0) return readPastEnd;
        if (errno == EINTR) continue;
        break;
    }
    return ok;
}

// Where the file system can share blocks between files (reflink), the whole
// blocks of a copy whose two ends lie alike within a block are shared
// instead of copied. The bytes before the first whole block are copied
// first; false (nothing done) where blocks cannot be shared.
bool shareWholeBlocks(int in, int out, uint64_t& count) {
    struct stat st {};
    if (::fstat(out, &st) != 0 || st.st_blksize <= 0) return false;
    const uint64_t block = uint64_t(st.st_blksize);
    const off_t from = ::lseek(in, 0, SEEK_CUR), to = ::lseek(out, 0, SEEK_CUR);
    if (from < 0 || to < 0 || uint64_t(from) % block != uint64_t(to) % block) return false;
    const uint64_t head = (block - uint64_t(from) % block) % block;
    if (count < head + block) return false;
    const uint64_t shared = (count - head) / block * block;
    file_clone_range range{};
    range.src_fd = in;
    range.src_offset = uint64_t(from) + head;
    range.src_length = shared;
    range.dest_offset = uint64_t(to) + head;
    if (::ioctl(out, FICLONERANGE, &range) != 0) return false;
    // The blocks behind the head are in place: copy the head, move past both.
    uint64_t left = head;
    if (copyRange(in, out, left) != ok || left != 0) return false;
    if (::lseek(in, off_t(shared), SEEK_CUR) < 0 || ::lseek(out, off_t(shared), SEEK_CUR) < 0)
        return false;
    count -= head + shared;
    return true;
}

int copyAll(int in, int out, uint64_t count, bool& writing) {
    // Sharing the blocks is all or nothing: a failure leaves the positions
    // where they were (the head aside) and the plain copy does everything.
    const off_t from = ::lseek(in, 0, SEEK_CUR), to = ::lseek(out, 0, SEEK_CUR);
    if (!shareWholeBlocks(in, out, count) && from >= 0 && to >= 0) {
        ::lseek(in, from, SEEK_SET);
        ::lseek(out, to, SEEK_SET);
    }
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    if (int err = copyRange(in, out, count)) return err;
    return count > 0 ? copyThroughBuffer(in, out, count, writing) : ok;
}

}  // namespace

int copy(Handle from, Handle to, uint64_t count, bool& writing) {
    writing = false;
    int in = descriptorOf(from);
    if (in < 0) return invalidHandle;
    int out = descriptorOf(to);
    if (out < 0) {
        writing = true;
        return invalidHandle;
    }
    if (int fault = faults::take(faults::write)) {
        if (int err = copyAll(in, out, count / 2, writing)) return err;
        writing = true;
        return fault;
    }
    return copyAll(in, out, count, writing);
}

int seek(Handle h, int64_t offset, Origin origin, int64_t* newPosition) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    int whence = origin == Origin::start     ? SEEK_SET
                 : origin == Origin::current ? SEEK_CUR
                                             : SEEK_END;
    off_t r = ::lseek(fd, off_t(offset), whence);
    if (r < 0) return errno == EINVAL ? seekError : codeFor(errno, {});
    if (newPosition) *newPosition = r;
    return ok;
}

int tell(Handle h, int64_t& position) { return seek(h, 0, Origin::current, &position); }

int size(Handle h, int64_t& out) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return codeFor(errno, {});
    out = st.st_size;
    return ok;
}

int flush(Handle h) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) return codeFor(errno, {});
    return ok;
}

int lock(Handle h, bool wait) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        if (errno == EINTR) continue;
        return errno == EWOULDBLOCK ? int(lockViolation) : codeFor(errno, {});
    }
    return ok;
}

int unlock(Handle h) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    return ::flock(fd, LOCK_UN) == 0 ? int(ok) : codeFor(errno, {});
}

bool sameFile(std::string_view a, std::string_view b) {
    struct stat sa {
    }, sb{};
    return statPath(hostPath(a), sa) && statPath(hostPath(b), sb) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool sameDestination(std::string_view a, std::string_view b) {
    const std::string pa = hostPath(a), pb = hostPath(b);
    struct stat sa {
    }, sb{};
    const bool haveA = statPath(pa, sa), haveB = statPath(pb, sb);
    if (haveA || haveB) return haveA && haveB && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    const std::string da = directoryOf(pa), db = directoryOf(pb);
    return !baseName(pa).empty() && ascii::sameIgnoringCase(baseName(pa), baseName(pb)) &&
           sameFile(da.empty() ? "." : da, db.empty() ? "." : db);
}

bool isFileOf(Handle h, std::string_view name) {
    int fd = descriptorOf(h);
    struct stat open {
    }, named{};
    return fd >= 0 && ::fstat(fd, &open) == 0 && statPath(hostPath(name), named) &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

int close(Handle h) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    dropDescriptor(h);
    if (::close(fd) != 0 && errno != EINTR) return codeFor(errno, {});
    return ok;
}

}  // namespace pc::dos
