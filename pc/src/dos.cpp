// DOS file services over POSIX.
#include "pc/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <set>
#include <vector>

#include "config.h"
#include "dos_errors.h"
#include "dos_faults.h"
#include "dos_paths.h"

namespace pc::dos {

namespace {

// The one table from host errors to the codes DOS programs know.
struct ErrnoCode {
    int err;
    int code;
};
constexpr ErrnoCode errnoTable[] = {
    {ENOENT, fileNotFound},
    {ENOTDIR, pathNotFound},
    {ENAMETOOLONG, pathNotFound},
    {ELOOP, pathNotFound},
    {EMFILE, tooManyOpenFiles},
    {ENFILE, tooManyOpenFiles},
    {EACCES, accessDenied},
    {EPERM, accessDenied},
    {EISDIR, accessDenied},
    {EEXIST, accessDenied},
    {ENOTEMPTY, accessDenied},
    {EBUSY, accessDenied},
    {ETXTBSY, accessDenied},
    {EBADF, invalidHandle},
    {ENOMEM, insufficientMemory},
    {EINVAL, invalidFunction},
    {EXDEV, notSameDevice},
    {ENOSPC, diskWriteError},
    {EDQUOT, diskWriteError},
    {EFBIG, diskWriteError},
    {EROFS, writeProtected},
    {ENXIO, driveNotReady},
    {ENODEV, driveNotReady},
    {ENOMEDIUM, driveNotReady},
    {EIO, generalFailure},
};

}  // namespace

int codeForErrno(int err) {
    for (const auto& e : errnoTable)
        if (e.err == err) return e.code;
    return generalFailure;
}

namespace {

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

constexpr Handle firstHandle = 5;  // 0..4 are the standard devices on DOS
std::vector<int> descriptors;      // index handle - firstHandle; -1 free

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

bool inCdromFolder(const std::string& path);

// Files on a read-only mount or in a CD-ROM folder are write-protected.
bool onWriteProtectedMedium(const std::string& path) {
    return onReadOnlyFileSystem(path) || inCdromFolder(path);
}

// Writing is refused for lack of permission, judged from the permission bits
// (a privileged process counts as the owner, so that the read-only attribute
// still means something when run as root).
bool permitted(const struct stat& st) {
    uid_t uid = ::geteuid();
    if (uid == 0 || uid == st.st_uid) return st.st_mode & S_IWUSR;
    if (::getegid() == st.st_gid) return st.st_mode & S_IWGRP;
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

uint8_t attributesOf(const std::string& path, const struct stat& st) {
    uint8_t a = S_ISDIR(st.st_mode) ? attrDirectory : attrArchive;
    if (readOnly(path, st)) a |= attrReadOnly;
    if (hiddenName(baseName(path))) a |= attrHidden;
    return a;
}

int openDescriptor(const std::string& path, int flags, Handle& out) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return codeFor(errno, path);
    out = addDescriptor(fd);
    return ok;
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

char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool globMatch(std::string_view pat, std::string_view name) {
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pat.size() && (pat[p] == '?' || lower(pat[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pat.size() && pat[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pat.size() && pat[p] == '*') ++p;
    return p == pat.size();
}

// DOS wildcards over host names: "*.*" is everything, "NAME.*" also takes
// NAME without an extension, "*." takes names without an extension.
bool wildcardMatch(std::string_view pat, std::string_view name) {
    if (pat.empty() || pat == "*.*" || pat == "*") return true;
    bool hasDot = name.find('.') != std::string_view::npos;
    if (!hasDot && pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*")
        return globMatch(pat.substr(0, pat.size() - 2), name);
    if (pat.back() == '.') return !hasDot && globMatch(pat.substr(0, pat.size() - 1), name);
    return globMatch(pat, name);
}

std::string realPathOf(const std::string& path) {
    char buf[PATH_MAX];
    if (::realpath(path.c_str(), buf)) return buf;
    return {};
}

// The nearest part of path that exists (the path itself, or an ancestor).
std::string existingAncestor(std::string path) {
    if (path.empty()) path = ".";
    struct stat st {};
    while (!statPath(path, st)) {
        std::string up = directoryOf(path);
        if (up.empty()) return ".";
        if (up == path) break;
        path = up;
    }
    return path;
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
            (where.size() > root.size() && where.compare(0, root.size(), root) == 0 && where[root.size()] == '/'))
            return true;
    }
    return false;
}

bool hasParent(const std::string& dir) {
    std::string real = realPathOf(dir);
    return !real.empty() && real != "/";
}

}  // namespace

// ---- files ----

int open(std::string_view name, Access access, Handle& out) {
    out = noHandle;
    if (int fault = faults::take(faults::open)) return fault;
    std::string path = hostPath(name);
    struct stat st {};
    if (statPath(path, st)) {
        if (S_ISDIR(st.st_mode)) return accessDenied;
        if (access == Access::readWrite)
            if (int refused = refusalToWrite(path, st)) return refused;
    }
    return openDescriptor(path, access == Access::read ? O_RDONLY : O_RDWR, out);
}

int create(std::string_view name, Handle& out) {
    out = noHandle;
    if (int fault = faults::take(faults::create)) return fault;
    std::string path = hostPath(name);
    if (path.empty()) return pathNotFound;
    struct stat st {};
    if (statPath(path, st)) {
        if (S_ISDIR(st.st_mode)) return accessDenied;
        if (int refused = refusalToWrite(path, st)) return refused;
    } else if (inCdromFolder(path)) {
        return writeProtected;
    }
    return openDescriptor(path, O_RDWR | O_CREAT | O_TRUNC, out);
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

int copyAll(int in, int out, uint64_t count, bool& writing) {
    while (count > 0) {
        const size_t want = size_t(std::min<uint64_t>(count, uint64_t(1) << 30));
        ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, want, 0);
        if (n > 0) {
            count -= uint64_t(n);
            continue;
        }
        if (n == 0) return readPastEnd;
        if (errno == EINTR) continue;
        break;  // the buffered copy goes on from here and names the failing side
    }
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
    int whence = origin == Origin::start ? SEEK_SET : origin == Origin::current ? SEEK_CUR : SEEK_END;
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

int close(Handle h) {
    int fd = descriptorOf(h);
    if (fd < 0) return invalidHandle;
    dropDescriptor(h);
    if (::close(fd) != 0 && errno != EINTR) return codeFor(errno, {});
    return ok;
}

// ---- names ----

int remove(std::string_view name) {
    std::string path = hostPath(name);
    struct stat st {};
    if (!statPath(path, st)) return codeFor(errno, path);
    if (S_ISDIR(st.st_mode)) return accessDenied;
    if (int refused = refusalToWrite(path, st)) return refused;
    if (::unlink(path.c_str()) != 0) return codeFor(errno, path);
    return ok;
}

int rename(std::string_view from, std::string_view to) {
    if (int fault = faults::take(faults::rename)) return fault;
    std::string src = hostPath(from);
    struct stat st {};
    if (!statPath(src, st)) return codeFor(errno, src);
    // The new name keeps its spelling; only its directory is looked up.
    std::string dir = directoryOf(to);
    std::string dst = dir.empty() ? baseName(to) : joinPath(hostPath(dir), baseName(to));
    if (baseName(to).empty() || to.find('\0') != std::string_view::npos) return pathNotFound;
    if (inCdromFolder(src) || inCdromFolder(dst)) return writeProtected;
    // DOS never renames over an existing file (ReplaceFile is for that).
    struct stat existing {};
    std::string clash = hostPath(dst);
    if (statPath(clash, existing) && (existing.st_ino != st.st_ino || existing.st_dev != st.st_dev))
        return accessDenied;
    if (::rename(src.c_str(), dst.c_str()) != 0) return codeFor(errno, dst);
    return ok;
}

int getAttributes(std::string_view name, uint8_t& attributes) {
    attributes = 0;
    std::string path = hostPath(name);
    struct stat st {};
    if (!statPath(path, st)) return codeFor(errno, path);
    attributes = attributesOf(path, st);
    return ok;
}

int setAttributes(std::string_view name, uint8_t attributes) {
    std::string path = hostPath(name);
    struct stat st {};
    if (!statPath(path, st)) return codeFor(errno, path);
    mode_t mode = st.st_mode & 07777;
    mode_t wanted = (attributes & attrReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) return codeFor(errno, path);
    return ok;
}

int freeSpace(std::string_view path, uint64_t& bytes) {
    bytes = 0;
    std::string where = existingAncestor(hostPath(path));
    struct statvfs vs {};
    if (::statvfs(where.c_str(), &vs) != 0) return codeFor(errno, where);
    bytes = uint64_t(vs.f_bavail) * uint64_t(vs.f_frsize);
    return ok;
}

bool fileExists(std::string_view name) {
    struct stat st {};
    return statPath(hostPath(name), st) && !S_ISDIR(st.st_mode);
}

bool isDirectory(std::string_view name) { return isHostDirectory(hostPath(name)); }

// ---- directories ----

int findFiles(std::string_view dir, std::string_view pattern, uint8_t include,
              std::vector<DirEntry>& out) {
    out.clear();
    std::string path = dir.empty() ? std::string(".") : hostPath(dir);
    DIR* d = ::opendir(path.c_str());
    if (!d) {
        int code = codeFor(errno, path);
        return code == fileNotFound ? pathNotFound : code;
    }
    bool withDirectories = include & attrDirectory;
    bool parent = withDirectories && hasParent(path);
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || (name == ".." && !parent) || hiddenName(name)) continue;
        if (!wildcardMatch(pattern, name)) continue;
        std::string full = joinPath(path, name);
        struct stat st {};
        if (!statPath(full, st)) continue;
        bool isDir = S_ISDIR(st.st_mode);
        if (isDir ? !withDirectories : !S_ISREG(st.st_mode)) continue;
        DirEntry entry;
        entry.name = std::string(name);
        entry.attributes = attributesOf(full, st);
        entry.size = isDir ? 0 : uint64_t(st.st_size);
        entry.modified = int64_t(st.st_mtime);
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
        if ((a.name == "..") != (b.name == "..")) return a.name == "..";
        return a.name < b.name;
    });
    return ok;
}

int currentDirectory(std::string& out) {
    std::vector<char> buf(PATH_MAX);
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return codeFor(errno, {});
        buf.resize(buf.size() * 2);
    }
    out = buf.data();
    return ok;
}

int changeDirectory(std::string_view dir) {
    std::string path = hostPath(dir);
    if (path.empty()) return pathNotFound;
    if (::chdir(path.c_str()) != 0) {
        int code = codeFor(errno, path);
        return code == fileNotFound ? pathNotFound : code;
    }
    return ok;
}

bool isCdrom(std::string_view path) {
    if (!config().cdromFolders.empty()) return inCdromFolder(hostPath(path));
    std::string where = realPathOf(existingAncestor(hostPath(path)));
    constexpr long iso9660Magic = 0x9660;
    constexpr long udfMagic = 0x15013346;
    struct statfs fs {};
    if (where.empty() || ::statfs(where.c_str(), &fs) != 0) return false;
    return long(fs.f_type) == iso9660Magic || long(fs.f_type) == udfMagic;
}

std::string programDirectory() {
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return ".";
    return directoryOf(std::string(buf.data(), size_t(n)));
}

// ---- ReplaceFile ----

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
            tempName_ = joinPath(dir, "." + baseName(destination_) + "." + std::to_string(::getpid()) +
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
    if (!err && ::rename(tempName_.c_str(), destination_.c_str()) != 0) err = codeFor(errno, destination_);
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
