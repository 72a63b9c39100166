// DOS file services over POSIX: names, attributes, directories, drives.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "config.h"
#include "dos_faults.h"
#include "dos_host.h"
#include "dos_paths.h"
#include "pc/ascii.h"
#include "pc/dos.h"

namespace pc::dos {

using namespace host;

namespace {

using ascii::lower;

// Matches greedily and, on a mismatch, goes back only to the latest star, letting it swallow one
// more character. For "a*bc" against "abbc" the star first takes nothing, 'c' then fails on the
// second 'b', and the retry from there succeeds.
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
    // With no dot in the name the ".*" is dropped before matching, so "READ*.*" is tried as
    // "READ*" and takes README.
    if (!hasDot && pat.size() >= 2 && pat.substr(pat.size() - 2) == ".*")
        return globMatch(pat.substr(0, pat.size() - 2), name);
    // back() needs a non-empty pattern, which the first test ensures. The entry ".." contains
    // dots, so "*." leaves it out.
    if (pat.back() == '.') return !hasDot && globMatch(pat.substr(0, pat.size() - 1), name);
    return globMatch(pat, name);
}

// An empty real path counts as having no parent, as the root does.
bool hasParent(const std::string& dir) {
    std::string real = realPathOf(dir);
    return !real.empty() && real != "/";
}

}  // namespace

// ---- names ----

int remove(std::string_view name) {
    std::string path = hostPath(name);
    struct stat st {};
    if (!statPath(path, st)) return codeFor(errno, path);
    if (S_ISDIR(st.st_mode)) return accessDenied;
    // POSIX unlink looks at the folder's permissions, not the file's, so without this check a
    // read-only file would be deleted.
    if (int refused = refusalToWrite(path, st)) return refused;
    if (::unlink(path.c_str()) != 0) return codeFor(errno, path);
    return ok;
}

int rename(std::string_view from, std::string_view to) {
    // Taken before any checking, so a call that would fail anyway still counts towards the chosen
    // one.
    if (int fault = faults::take(faults::rename)) return fault;
    std::string src = hostPath(from);
    struct stat st {};
    if (!statPath(src, st)) return codeFor(errno, src);
    // The new name keeps its spelling; only its directory is looked up.
    std::string dir = directoryOf(to);
    // A new name without a folder lands in the current directory, not beside the source.
    std::string dst = dir.empty() ? baseName(to) : joinPath(hostPath(dir), baseName(to));
    if (baseName(to).empty() || to.find('\0') != std::string_view::npos) return pathNotFound;
    if (inCdromFolder(src) || inCdromFolder(dst)) return writeProtected;
    // DOS never renames over an existing file (ReplaceFile is for that).
    struct stat existing {};
    // The case-blind lookup also finds an entry that differs from the new name only in case, which
    // the host itself would accept as a separate file.
    std::string clash = hostPath(dst);
    // The same inode on the same device is the source itself, so changing "Foo" to "foo" is
    // allowed.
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
    // Read-only clears all three write bits, but clearing it gives back only the owner's: 0664
    // becomes 0444, then 0644. Other attribute bits are ignored and still report ok.
    mode_t wanted = (attributes & attrReadOnly) ? (mode & ~mode_t(0222)) : (mode | S_IWUSR);
    if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) return codeFor(errno, path);
    return ok;
}

int freeSpace(std::string_view path, uint64_t& bytes) {
    bytes = 0;
    if (unsigned long long faked = 0; faults::fakedFreeSpace(faked)) {
        bytes = faked;
        return ok;
    }
    // The path need not exist yet; its nearest existing ancestor lies on the file system that
    // would hold it.
    std::string where = existingAncestor(hostPath(path));
    struct statvfs vs {};
    if (::statvfs(where.c_str(), &vs) != 0) return codeFor(errno, where);
    if (inCdromFolder(where)) return ok;  // a disc has no room to write
    // Widened before multiplying, since 2,000,000 blocks of 4096 bytes would overflow 32 bits.
    bytes = uint64_t(vs.f_bavail) * uint64_t(vs.f_frsize);
    return ok;
}

bool fileExists(std::string_view name) {
    struct stat st {};
    return statPath(hostPath(name), st) && !S_ISDIR(st.st_mode);
}

bool isDirectory(std::string_view name) { return isHostDirectory(hostPath(name)); }

int makeDirectory(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return pathNotFound;
    while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.remove_suffix(1);
    const std::string base = baseName(name);
    // The root ends up here too: a lone separator is not stripped and has an empty base name.
    if (base.empty() || base == "." || base == "..") return accessDenied;
    const std::string dir = directoryOf(name);
    const std::string parent = dir.empty() ? std::string(".") : hostPath(dir);
    if (!isHostDirectory(parent)) return pathNotFound;
    const std::string path = joinPath(parent, base);
    struct stat st {};
    // Looked up without regard to case, so "DATA" is refused where "data" exists.
    if (statPath(hostPath(path), st)) return accessDenied;
    if (inCdromFolder(path)) return writeProtected;
    if (::mkdir(path.c_str(), 0777) != 0) {
        const int code = codeFor(errno, path);
        // The parent was checked above, but it can vanish before mkdir runs; DOS callers then get
        // the folder error, not the file one.
        return code == fileNotFound ? pathNotFound : code;
    }
    return ok;
}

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
    // ".." is listed only when directories are asked for and there is somewhere to go up to; "."
    // is never listed.
    bool parent = withDirectories && hasParent(path);
    FolderMedia media;
    while (dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name == "." || (name == ".." && !parent) || hiddenName(name)) continue;
        if (!wildcardMatch(pattern, name)) continue;
        std::string full = joinPath(path, name);
        struct stat st {};
        // An entry deleted since readdir, or a link to nothing, is skipped without failing the
        // search.
        if (!statPath(full, st)) continue;
        bool isDir = S_ISDIR(st.st_mode);
        // Devices, sockets and pipes are left out whatever include says.
        if (isDir ? !withDirectories : !S_ISREG(st.st_mode)) continue;
        DirEntry entry;
        entry.name = std::string(name);
        entry.attributes = attributesOf(full, st, media.writeProtected(full, st));
        entry.size = isDir ? 0 : uint64_t(st.st_size);
        entry.modified = int64_t(st.st_mtime);
        out.push_back(std::move(entry));
    }
    ::closedir(d);
    // readdir gives no useful order. ".." needs its own rule because names starting with
    // characters such as '!' sort before a dot.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) {
        if ((a.name == "..") != (b.name == "..")) return a.name == "..";
        return a.name < b.name;
    });
    return ok;
}

int currentDirectory(std::string& out) {
    std::vector<char> buf(PATH_MAX);
    // The path can be longer than PATH_MAX, so the buffer doubles until it fits; any other error
    // leaves out untouched.
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE) return codeFor(errno, {});
        buf.resize(buf.size() * 2);
    }
    out = buf.data();
    return ok;
}

int changeDirectory(std::string_view dir) {
    std::string path = hostPath(dir);
    // hostPath returns an empty path for an empty name or one containing a NUL.
    if (path.empty()) return pathNotFound;
    if (::chdir(path.c_str()) != 0) {
        int code = codeFor(errno, path);
        return code == fileNotFound ? pathNotFound : code;
    }
    return ok;
}

bool isCdrom(std::string_view path) {
    // Once folders are configured they alone decide, and the file system type is not consulted.
    if (!config().cdromFolders.empty()) return inCdromFolder(hostPath(path));
    // statfs follows the links itself: the nearest part that exists will do.
    std::string where = existingAncestor(hostPath(path));
    constexpr long iso9660Magic = 0x9660;
    constexpr long udfMagic = 0x15013346;
    struct statfs fs {};
    if (where.empty() || ::statfs(where.c_str(), &fs) != 0) return false;
    return long(fs.f_type) == iso9660Magic || long(fs.f_type) == udfMagic;
}

std::string firstCdromRoot() {
    const auto& folders = config().cdromFolders;
    // Only configured folders are known here; a disc that isCdrom recognises by its file system
    // gives an empty string.
    return folders.empty() ? std::string() : folders.front();
}

// Read once: the running executable does not move, and programs ask for its
// folder at every file of their own they open.
std::string programDirectory() {
    static const std::string folder = [] {
        std::vector<char> buf(PATH_MAX + 1);
        // readlink adds no terminator, so the string is built from the returned length. A failure
        // yields ".", which is then kept for the whole run.
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
        return n <= 0 ? std::string(".") : directoryOf(std::string(buf.data(), size_t(n)));
    }();
    return folder;
}

}  // namespace pc::dos
