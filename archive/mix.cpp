/*
 * Opens MIX archives, loads their whole index into memory and answers where an entry's data lies.
 * openArchive resets the MixArchive, opens the file, reads header and index, and finishes by
 * ordering the entries by offset; a failure on the way goes through fail, which closes the file
 * and records the code in lastArchiveError. The offset, seek and range functions use bodyStart and
 * fileSize from that load, so they need a successful open first.
 */
#include "mix.h"

#include <cstring>
#include <limits>

#include "errors.h"
#include "formats/bytes.h"
#include "report.h"

bool checkFileSize = true;
int lastArchiveError = 0;

namespace {

// A name that is still relative is joined to the current directory; if that directory cannot be
// had, the relative name is returned.
std::string absolutePath(const std::string& name) {
    std::string host = pc::dos::hostPath(name);
    if (!host.empty() && host[0] == '/') return host;
    std::string cwd;
    if (pc::dos::currentDirectory(cwd) != 0) return host;
    return pc::dos::joinPath(cwd, host);
}

// The result of close is ignored, so that the code recorded is the one that caused the failure.
bool fail(MixArchive& archive, int code) {
    if (archive.file != pc::dos::noHandle) pc::dos::close(archive.file);
    archive.file = pc::dos::noHandle;
    lastArchiveError = code;
    return false;
}

int readHeaderAndIndex(MixArchive& archive) {
    uint8_t header[mixHeaderSize];
    if (int rc = pc::dos::readExact(archive.file, header, 2)) return rc;
    archive.count = formats::ReadU16(header, 0);
    // Tested before anything is sized from the count; 500 entries put bodyStart at 12 * 500 + 6 =
    // 6006 at most.
    if (archive.count > maxEntries) return tooManyInMix;
    archive.bodyStart = mixRecordSize * uint32_t(archive.count) + mixHeaderSize;
    if (int rc = pc::dos::readExact(archive.file, header + 2, 4)) return rc;
    archive.bodySize = formats::ReadU32(header, 2);
    if (int rc = pc::dos::size(archive.file, archive.fileSize)) return rc;
    if (checkFileSize) {
        if (archive.fileSize != int64_t(archive.bodyStart) + archive.bodySize) return notMixFile;
    } else {
        const int64_t body = archive.fileSize - archive.bodyStart;
        // A file shorter than its index fails on reading the index below.
        if (body > int64_t(std::numeric_limits<uint32_t>::max())) return notMixFile;
        archive.bodySize = uint32_t(body);
    }
    if (int rc = pc::dos::seek(archive.file, mixHeaderSize, pc::dos::Origin::start)) return rc;
    std::vector<uint8_t> index(size_t(archive.count) * mixRecordSize);
    if (!index.empty())
        if (int rc = pc::dos::readExact(archive.file, index.data(), index.size())) return rc;
    archive.entries.assign(size_t(archive.count) + 1, MixEntry{});
    archive.positionTable.assign(size_t(archive.count) + 1, 0);
    for (int i = 1; i <= archive.count; ++i) {
        const std::span<const uint8_t> r(index.data() + size_t(i - 1) * mixRecordSize,
                                         mixRecordSize);
        MixEntry& e = archive.entries[size_t(i)];
        e.id = int32_t(formats::ReadU32(r, 0));
        e.offset = int32_t(formats::ReadU32(r, 4));
        e.size = formats::ReadU32(r, 8);
    }
    orderByPosition(archive);
    return 0;
}

}  // namespace

void orderByPosition(MixArchive& archive) {
    auto& table = archive.positionTable;
    table.assign(size_t(archive.count) + 1, 0);
    for (int i = 1; i <= archive.count; ++i) {
        table[size_t(i)] = i;
        archive.entries[size_t(i)].position = i;
    }
    // The offsets in table order, side by side, so that the search for the
    // smallest runs over one array instead of through the entries.
    std::vector<int32_t> offsets(table.size());
    for (int i = 1; i <= archive.count; ++i) offsets[size_t(i)] = archive.entries[size_t(i)].offset;
    // With offsets 30, 10, 20 the first pass swaps places 1 and 2 and the second swaps places 2
    // and 3, which leaves the table as 2, 3, 1. The last place needs no pass, as only the largest
    // is left.
    for (size_t p = 1; p < size_t(archive.count); ++p) {
        const size_t smallest =
            size_t(std::min_element(offsets.begin() + ptrdiff_t(p), offsets.end()) -
                   offsets.begin());  // the first of equal ones
        std::swap(table[p], table[smallest]);
        std::swap(offsets[p], offsets[smallest]);
    }
    // Inverts the table: from 2, 3, 1, entry 2 gets position 1, entry 3 gets 2 and entry 1 gets 3.
    for (int p = 1; p <= archive.count; ++p) archive.entries[size_t(table[size_t(p)])].position = p;
}

bool openArchive(MixArchive& archive, const std::string& name, bool forReadingOnly) {
    // Overwrites the handle held here, so an archive that is still open must go through
    // closeArchive first.
    archive = MixArchive{};
    if (name.empty()) return fail(archive, pc::dos::fileNotFound);
    archive.name = absolutePath(name);
    archive.onCd = pc::dos::isCdrom(archive.name);
    uint8_t attributes = 0;
    if (int rc = pc::dos::getAttributes(archive.name, attributes)) return fail(archive, rc);
    archive.readOnly = (attributes & pc::dos::attrReadOnly) != 0;
    const auto access =
        archive.readOnly || forReadingOnly ? pc::dos::Access::read : pc::dos::Access::readWrite;
    if (int rc = pc::dos::open(archive.name, access, archive.file)) {
        archive.file = pc::dos::noHandle;
        return fail(archive, rc);
    }
    if (int rc = readHeaderAndIndex(archive)) return fail(archive, rc);
    archive.knownArchive = 0;
    return true;
}

void closeArchive(MixArchive& archive) {
    if (archive.file == pc::dos::noHandle) return;
    const int rc = pc::dos::close(archive.file);
    // Cleared before the error is reported, so a second call does nothing.
    archive.file = pc::dos::noHandle;
    if (rc) runtimeError(rc);
}

int64_t entryFileOffset(const MixArchive& archive, int index) {
    return int64_t(archive.bodyStart) + archive.entries[size_t(index)].offset;
}

int seekEntry(const MixArchive& archive, int index) {
    const int64_t at = entryFileOffset(archive, index);
    if (at < 0) return pc::dos::seekError;
    return pc::dos::seek(archive.file, at, pc::dos::Origin::start);
}

// The sum is 64-bit and cannot wrap, and an entry may end exactly at the end of the file: from 90,
// a size of 40 fits a file of 130 bytes and 41 does not.
int checkEntryInFile(const MixArchive& archive, int index) {
    const MixEntry& e = archive.entries[size_t(index)];
    const int64_t start = entryFileOffset(archive, index);
    if (e.offset < 0 || start + int64_t(e.size) > archive.fileSize) return pc::dos::readPastEnd;
    return 0;
}

bool idInUse(const MixArchive& archive, int32_t id) {
    // Starts at 1 because the unused element 0 has the default ID 0, which would make that ID seem
    // taken.
    for (int i = 1; i <= archive.count; ++i)
        if (archive.entries[size_t(i)].id == id) return true;
    return false;
}
