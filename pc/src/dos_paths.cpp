// Names: both separators, and the case-blind lookup of components that do
// not exist as written.
#include "dos_paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

#include "pc/ascii.h"
#include "pc/dos.h"

namespace pc::dos {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of dir spelt like name but for case; the first in byte order
// when several are, so that the choice is the same on every run.
std::optional<std::string> caseBlindMatch(const std::string& dir, std::string_view name) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return std::nullopt;
    std::optional<std::string> best;
    while (dirent* e = ::readdir(d)) {
        std::string_view entry = e->d_name;
        if (ascii::sameIgnoringCase(entry, name) && (!best || entry < *best))
            best = std::string(entry);
    }
    ::closedir(d);
    return best;
}

std::string append(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

}  // namespace

bool isHostDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool makeDirectories(const std::string& path) {
    if (path.empty() || isHostDirectory(path)) return !path.empty();
    std::string parent = directoryOf(path);
    if (!parent.empty() && parent != path && !makeDirectories(parent)) return false;
    return ::mkdir(path.c_str(), 0777) == 0 || isHostDirectory(path);
}

std::string hostPath(std::string_view name) {
    struct stat asGiven {};
    return hostPath(name, asGiven);
}

std::string hostPath(std::string_view name, struct stat& asGiven) {
    asGiven = {};
    // A NUL would cut the name short on the host: such a name names nothing.
    if (name.find('\0') != std::string_view::npos) return {};
    std::string p(name);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.empty() || ::stat(p.c_str(), &asGiven) == 0) return p;
    asGiven = {};
    std::string out;
    size_t i = 0;
    if (p[0] == '/') {
        out = "/";
        i = 1;
    }
    bool looking = true;  // components after a missing one stay as written
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string_view part = std::string_view(p).substr(i, j - i);
        if (!part.empty()) {
            std::string next = append(out, part);
            if (looking && !exists(next)) {
                if (auto m = caseBlindMatch(out, part)) next = append(out, *m);
                else looking = false;
            }
            out = next;
        }
        i = j + 1;
    }
    if (p.back() == '/' && !out.empty() && out.back() != '/') out += '/';
    return out;
}

std::string directoryOf(std::string_view path) {
    size_t pos = path.find_last_of("/\\");
    if (pos == std::string_view::npos) return {};
    if (pos == 0) return std::string(path.substr(0, 1));
    return std::string(path.substr(0, pos));
}

std::string baseName(std::string_view path) {
    size_t pos = path.find_last_of("/\\");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string joinPath(std::string_view dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (isSeparator(dir.back())) return std::string(dir) + std::string(name);
    return std::string(dir) + "/" + std::string(name);
}

}  // namespace pc::dos
