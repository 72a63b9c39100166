#include "entry_names.h"

#include "pc/ascii.h"
#include "text.h"

namespace {

std::string knownOrEmpty(const MixEntry& e) {
    return isPlainEntryName(e.name) ? e.name : std::string();
}

std::string idName(const MixArchive& archive, int index) {
    const MixEntry& e = archive.entries[size_t(index)];
    const std::string extension = e.type == "???" ? "bin" : pc::ascii::lowerCase(e.type);
    std::string name = hexLong(uint32_t(e.id));
    for (int i = 1; i <= archive.count; ++i)
        if (i != index && archive.entries[size_t(i)].id == e.id) {
            name += "_" + decimalZeros(index, 3);
            break;
        }
    return name + "." + extension;
}

}  // namespace

bool isPlainEntryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c < 32 || c > 126 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

std::string entryFileName(const MixArchive& archive, int index) {
    const std::string known = knownOrEmpty(archive.entries[size_t(index)]);
    if (known.empty() || known == "index.tsv") return idName(archive, index);
    for (int i = 1; i <= archive.count; ++i)
        if (i != index && knownOrEmpty(archive.entries[size_t(i)]) == known)
            return idName(archive, index);
    return known;
}
