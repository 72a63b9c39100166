#include "entry_names.h"

#include <map>

#include "entry_listing.h"
#include "pc/ascii.h"
#include "text.h"

namespace {

// Listings name this file beside the entries.
constexpr std::string_view listingName = "index.tsv";

bool isExtensionCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string extensionOf(const std::string& type) {
    if (type.empty() || type == "???") return "bin";
    for (char c : type)
        if (!isExtensionCharacter(c)) return "bin";
    return pc::ascii::lowerCase(type);
}

std::string idName(const EntryNameParts& e, bool idShared) {
    std::string name = hexLong(uint32_t(e.id));
    if (idShared) name += "_" + decimalZeros(e.index, 3);
    return name + "." + extensionOf(e.type);
}

}  // namespace

bool isPlainEntryName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c < 32 || c > 126 || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

std::vector<std::string> entryFileNames(std::span<const EntryNameParts> entries) {
    std::map<int32_t, int> idCount;
    for (const EntryNameParts& e : entries) ++idCount[e.id];
    std::vector<std::string> idNames;
    std::vector<bool> known;
    for (const EntryNameParts& e : entries) {
        idNames.push_back(idName(e, idCount[e.id] > 1));
        known.push_back(isPlainEntryName(e.name) && e.name != listingName);
    }
    // A known name that another entry would also be written under gives way
    // to the ID; that may uncover another clash with the new ID name, so
    // repeat until nothing changes (ID names never clash among themselves).
    for (bool changed = true; changed;) {
        changed = false;
        std::map<std::string, int> uses;
        for (size_t i = 0; i < entries.size(); ++i) ++uses[known[i] ? entries[i].name : idNames[i]];
        for (size_t i = 0; i < entries.size(); ++i)
            if (known[i] && uses[entries[i].name] > 1) {
                known[i] = false;
                changed = true;
            }
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < entries.size(); ++i)
        names.push_back(known[i] ? entries[i].name : idNames[i]);
    return names;
}

std::vector<std::string> entryFileNames(const MixArchive& archive) {
    // Named from the listing's text, as an archive built back from a folder
    // reads the names.
    std::vector<EntryNameParts> parts;
    for (int i = 1; i <= archive.count; ++i) {
        const MixEntry& e = archive.entries[size_t(i)];
        parts.push_back({i, e.id, e.type, listedText(e.name)});
    }
    return entryFileNames(parts);
}

std::string entryFileName(const MixArchive& archive, int index) {
    return entryFileNames(archive)[size_t(index) - 1];
}
