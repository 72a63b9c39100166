#include "rewrite.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "datafile.h"
#include "errors.h"
#include "formats/bytes.h"
#include "report.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"

namespace {

using pc::dos::Handle;

// Offsets are compared as signed 32-bit numbers, so no body grows past this.
constexpr int64_t maxBodySize = std::numeric_limits<int32_t>::max();

// Temporary files of the archive manager start with its name.
constexpr const char* temporaryPrefix = "BRAXEL";

struct CopyResult {
    int code = 0;
    bool reading = false;  // the failure was on the reading side
};

// Copies count bytes between the current positions of two files; the
// kernel moves the data where it can, so archives are never held in memory.
CopyResult copyBytes(Handle from, Handle to, uint64_t count) {
    bool writing = false;
    const int rc = pc::dos::copy(from, to, count, writing);
    return {rc, rc != 0 && !writing};
}

std::vector<uint8_t> headerBytes(const std::vector<MixIndexRecord>& index, uint32_t bodySize) {
    std::vector<uint8_t> out;
    out.reserve(mixHeaderSize + mixRecordSize * index.size());
    formats::PutU16(out, uint16_t(index.size()));
    formats::PutU32(out, bodySize);
    for (const MixIndexRecord& r : index) {
        formats::PutU32(out, uint32_t(r.id));
        formats::PutU32(out, uint32_t(r.offset));
        formats::PutU32(out, r.size);
    }
    return out;
}

// The progress box of a rewrite, closed before any message and at the end.
class Progress {
public:
    void open() {
        if (!interactive) return;
        archiveUi().openProgress("Updating, please wait....");
        shown_ = true;
    }
    void close() {
        if (shown_) archiveUi().closeProgress();
        shown_ = false;
    }
    ~Progress() { close(); }

private:
    bool shown_ = false;
};

class InputFile {
public:
    ~InputFile() { close(); }
    int open(const std::string& name) { return pc::dos::open(name, pc::dos::Access::read, handle); }
    void close() {
        if (handle != pc::dos::noHandle) pc::dos::close(handle);
        handle = pc::dos::noHandle;
    }
    Handle handle = pc::dos::noHandle;
};

bool enoughSpace(const MixArchive& archive, uint64_t needed) {
    uint64_t free = 0;
    // When the free space cannot be told, the writes find out.
    return pc::dos::freeSpace(archive.name, free) != 0 || free >= needed;
}

// One rebuild of the archive into the temporary file: the new header and
// index, then pieces of the old body and the input, in order.
struct Rebuild {
    MixArchive& archive;
    InputFile& input;
    const std::string& inputName;
    Progress& progress;
    pc::dos::ReplaceFile out;

    bool fail(const std::string& line, int code, int operation) {
        out.abort();
        input.close();
        progress.close();
        reportFailure(line, code, operation);
        return false;
    }

    bool failLine(const std::string& line) {
        input.close();
        progress.close();
        reportLine(line);
        return false;
    }

    // Refuses sizes the format cannot hold, and a drive without the room.
    bool checkSize(int64_t needed, int64_t newBodySize) {
        if (newBodySize > maxBodySize)
            return failLine("Mix file too large : " + std::to_string(needed) +
                            " bytes needed, the limit is 2 GB");
        if (enoughSpace(archive, uint64_t(needed))) return true;
        return failLine("Not enough disk space : " + std::to_string(needed) + " bytes needed");
    }

    bool begin() {
        if (int rc = out.begin(archive.name, temporaryPrefix))
            return fail("Error rewriting file : " + archive.name, rc, opOpen);
        return true;
    }

    std::string temporaryName() const { return pc::dos::baseName(out.temporaryName()); }

    bool writeIndex(const std::vector<MixIndexRecord>& index, uint32_t bodySize) {
        const std::vector<uint8_t> bytes = headerBytes(index, bodySize);
        if (int rc = out.write(bytes.data(), bytes.size()))
            return fail("Error writing file : " + temporaryName(), rc, opWrite);
        return true;
    }

    bool copy(Handle from, const std::string& fromName, uint64_t count) {
        const CopyResult r = copyBytes(from, out.handle(), count);
        if (r.code == 0) return true;
        if (r.reading) return fail("Error reading file : " + fromName, r.code, opRead);
        return fail("Error writing file : " + temporaryName(), r.code, opWrite);
    }

    // Copies the old body from body offset `from` for count bytes.
    bool copyBody(uint64_t from, uint64_t count) {
        if (count == 0) return true;
        if (int rc = pc::dos::seek(archive.file, int64_t(archive.bodyStart + from),
                                   pc::dos::Origin::start))
            return fail("Error seeking file : " + archive.name, rc, opSeek);
        return copy(archive.file, archive.name, count);
    }

    bool copyInput(uint64_t count) { return copy(input.handle, inputName, count); }

    // Puts the new archive in place and reopens it.
    bool commit(int64_t newLength) {
        input.close();
        progress.close();
        if (int rc = out.commit()) {
            out.abort();
            reportFailure("Could not rename temporary file !", rc, opWrite);
            return false;
        }
        pc::dos::close(archive.file);
        archive.file = pc::dos::noHandle;
        const auto access = archive.readOnly ? pc::dos::Access::read : pc::dos::Access::readWrite;
        if (int rc = pc::dos::open(archive.name, access, archive.file)) {
            archive.file = pc::dos::noHandle;
            archiveUi().fatal("Could not Reopen new mix file : " + archive.name,
                              errorText(rc, opOpen));
            return false;
        }
        archive.fileSize = newLength;
        return true;
    }
};

std::vector<MixIndexRecord> currentIndex(const MixArchive& archive) {
    std::vector<MixIndexRecord> index;
    for (int i = 1; i <= archive.count; ++i) {
        const MixEntry& e = archive.entries[size_t(i)];
        index.push_back({e.id, e.offset, e.size});
    }
    return index;
}

void takeIndex(MixArchive& archive, const std::vector<MixIndexRecord>& index) {
    for (size_t i = 1; i <= index.size(); ++i) {
        MixEntry& e = archive.entries[i];
        e.id = index[i - 1].id;
        e.offset = index[i - 1].offset;
        e.size = index[i - 1].size;
    }
}

// Body offsets offset to end lie inside the body, and the body inside the file.
bool bodyReaches(const MixArchive& archive, int64_t offset, int64_t end) {
    return offset >= 0 && end <= int64_t(archive.bodySize) &&
           int64_t(archive.bodyStart) + archive.bodySize <= archive.fileSize;
}

// Where bytes can be cut into the body at `at` without splitting the data of
// a non-empty entry: `at` itself, or the end of the entry it falls inside.
// Empty entries drift inside others' data as their offsets follow their
// positions, so a cut at one of them needs this.
int64_t safeCut(const MixArchive& archive, int64_t at, int except) {
    for (bool moved = true; moved;) {
        moved = false;
        for (int i = 1; i <= archive.count; ++i) {
            const MixEntry& e = archive.entries[size_t(i)];
            const int64_t end = int64_t(e.offset) + e.size;
            if (i != except && e.size > 0 && e.offset < at && at < end) {
                at = end;
                moved = true;
            }
        }
    }
    return at;
}

// The offset of an entry once `shift` bytes are cut in (or out) in front of
// body offset cutEnd: data at or behind that point moves with it, data in
// front stays. Empty entries move by their position, behind afterPosition,
// but never to before the body.
int32_t shiftedOffset(const MixEntry& e, int64_t cutEnd, int afterPosition, int64_t shift) {
    const bool moves = e.size > 0 ? e.offset >= cutEnd : e.position > afterPosition;
    return int32_t(moves ? std::max<int64_t>(0, e.offset + shift) : e.offset);
}

int openInput(InputFile& input, const std::string& name, int64_t& size) {
    int rc = input.open(name);
    if (rc == 0) rc = pc::dos::size(input.handle, size);
    if (rc) reportFailure("Error opening file : " + name, rc, opOpen);
    return rc;
}

// The program's own files are inputs of every run that reads them.
bool namesProgramFile(const std::string& name) {
    return pc::dos::sameFile(name, settings.iniPath) || pc::dos::sameFile(name, dataPath);
}

// The input or output of an operation must be another file than the archive.
bool refuseArchiveItself(const MixArchive& archive, const std::string& fileName) {
    if (!namesArchiveFile(archive, fileName)) return false;
    reportLine("Invalid File name !");
    return true;
}

// The lock of lockArchive, given back when the operation ends (unless the
// rewrite closed the file, which gives it back too).
class HeldLock {
public:
    explicit HeldLock(MixArchive& archive) : archive_(archive), file_(archive.file) {}
    ~HeldLock() {
        if (archive_.file == file_) pc::dos::unlock(file_);
    }

private:
    MixArchive& archive_;
    Handle file_;
};

// Checks that hold for every change of the archive; false when reported.
bool mayChange(MixArchive& archive, const std::string& inputName) {
    if (archive.readOnly) {
        reportLine("Mix file is read-only : " + archive.name);
        return false;
    }
    if (refuseArchiveItself(archive, inputName)) return false;
    bool reloaded = false;
    if (!lockArchive(archive, reloaded)) return false;
    if (!reloaded) return true;
    reportLine("Mix file changed by another program : read again !");
    return false;
}

}  // namespace

bool namesArchiveFile(const MixArchive& archive, const std::string& name) {
    return !name.empty() && pc::dos::sameFile(name, archive.name);
}

bool lockArchive(MixArchive& archive, bool& reloaded) {
    reloaded = false;
    for (;;) {
        int rc = pc::dos::lock(archive.file, false);
        if (rc == pc::dos::lockViolation) {
            const std::string note = "Mix file in use by another program, waiting...";
            if (interactive) archiveUi().openProgress(note);
            else archiveUi().printLine(note);
            rc = pc::dos::lock(archive.file, true);
            if (interactive) archiveUi().closeProgress();
        }
        if (rc) {
            reportFailure("Error locking file : " + archive.name, rc, opOpen);
            return false;
        }
        if (pc::dos::isFileOf(archive.file, archive.name)) return true;
        // Another program put a new archive in place meanwhile: work on that.
        const std::string name = archive.name;
        closeArchive(archive);
        reloaded = true;
        if (!openArchive(archive, name)) {
            archiveUi().fatal("Could not Reopen new mix file : " + name,
                              errorText(lastArchiveError, opOpen));
            return false;
        }
    }
}

bool extractEntry(MixArchive& archive, int index, const std::string& fileName) {
    if (fileName.empty() || refuseArchiveItself(archive, fileName)) {
        if (fileName.empty()) reportLine("Invalid File name !");
        return false;
    }
    if (namesProgramFile(fileName)) {
        reportLine("Invalid File name !");
        return false;
    }
    // Entries that reach beyond the end of the file are never read.
    if (int rc = checkEntryInFile(archive, index)) {
        reportFailure("Error reading file : " + archive.name, rc, opRead);
        return false;
    }
    pc::dos::ReplaceFile out;
    if (int rc = out.begin(fileName, temporaryPrefix)) {
        reportFailure("Error rewriting file : " + fileName, rc, opOpen);
        return false;
    }
    if (int rc = seekEntry(archive, index)) {
        out.abort();
        reportFailure("Error seeking file : " + archive.name, rc, opSeek);
        return false;
    }
    CopyResult r = copyBytes(archive.file, out.handle(), archive.entries[size_t(index)].size);
    if (r.code == 0) r.code = out.commit();
    if (r.code == 0) return true;
    out.abort();
    if (r.reading) reportFailure("Error reading file : " + archive.name, r.code, opRead);
    else reportFailure("Error writing file : " + fileName, r.code, opWrite);
    return false;
}

bool replaceEntry(MixArchive& archive, int index, const std::string& inputName) {
    if (!mayChange(archive, inputName)) return false;
    HeldLock held(archive);
    InputFile input;
    int64_t newSize = 0;
    if (openInput(input, inputName, newSize)) return false;
    if (newSize == 0) {
        input.close();
        reportLine("Cannot replace with zero-length file !");
        return false;
    }
    MixEntry& entry = archive.entries[size_t(index)];

    Progress progress;
    progress.open();
    const int64_t oldSize = entry.size;
    const int64_t needed = int64_t(archive.bodyStart) + archive.bodySize - oldSize + newSize;
    const int64_t delta = newSize - oldSize;
    // An empty entry that lies inside another's data gets its data behind it.
    const int64_t cut = oldSize == 0 ? safeCut(archive, entry.offset, index) : entry.offset;
    const int64_t tailStart = cut + oldSize;
    Rebuild rebuild{archive, input, inputName, progress, {}};
    if (!bodyReaches(archive, cut, tailStart))
        return rebuild.fail("Error reading file : " + archive.name, pc::dos::readPastEnd, opRead);
    if (!rebuild.checkSize(needed, needed - archive.bodyStart) || !rebuild.begin()) return false;

    std::vector<MixIndexRecord> newIndex = currentIndex(archive);
    for (int i = 1; i <= archive.count; ++i)
        newIndex[size_t(i) - 1].offset =
            shiftedOffset(archive.entries[size_t(i)], tailStart, entry.position, delta);
    newIndex[size_t(index) - 1] = {entry.id, int32_t(cut), uint32_t(newSize)};
    // Everything behind the old entry up to the old end moves along with it,
    // also when the entry comes last and bytes follow it.
    if (!rebuild.writeIndex(newIndex, uint32_t(needed - archive.bodyStart)) ||
        !rebuild.copyBody(0, uint64_t(cut)) || !rebuild.copyInput(uint64_t(newSize)) ||
        !rebuild.copyBody(uint64_t(tailStart), archive.bodySize - uint64_t(tailStart)) ||
        !rebuild.commit(needed))
        return false;

    takeIndex(archive, newIndex);
    archive.bodySize = uint32_t(needed - archive.bodyStart);
    if (entry.type == "BIN" && newSize != oldSize) entry.type = "???";
    return true;
}

bool addEntry(MixArchive& archive, int selected, int32_t id, const std::string& type,
              const std::string& inputName) {
    if (archive.count >= maxEntries) {
        reportLine("Too many files in mix !");
        return false;
    }
    int insertAfter =
        selected >= 1 && selected <= archive.count ? archive.entries[size_t(selected)].position : 0;
    if (insertAfter == 1 && archive.count > 1) insertAfter = 0;
    if (!mayChange(archive, inputName)) return false;
    HeldLock held(archive);

    InputFile input;
    int64_t newSize = 0;
    if (openInput(input, inputName, newSize)) return false;
    const int64_t total = int64_t(archive.bodyStart) + archive.bodySize;
    Progress progress;
    progress.open();
    const int64_t needed = total + newSize + mixRecordSize;
    Rebuild rebuild{archive, input, inputName, progress, {}};

    int64_t split = 0;  // body offset where the new data goes
    if (insertAfter >= 1) {
        const MixEntry& before =
            archive.entries[size_t(archive.positionTable[size_t(insertAfter)])];
        split = safeCut(archive, int64_t(before.offset) + before.size, 0);
    }
    if (!bodyReaches(archive, split, split))
        return rebuild.fail("Error reading file : " + archive.name, pc::dos::readPastEnd, opRead);
    if (!rebuild.checkSize(needed, needed - archive.bodyStart - mixRecordSize) || !rebuild.begin())
        return false;

    int place = archive.count + 1;  // 1-based index of the new record
    for (int i = 1; i <= archive.count; ++i) {
        if (archive.entries[size_t(i)].id >= id) {
            place = i;
            break;
        }
    }
    std::vector<MixIndexRecord> index = currentIndex(archive);
    for (int i = 1; i <= archive.count; ++i)
        index[size_t(i) - 1].offset =
            shiftedOffset(archive.entries[size_t(i)], split, insertAfter, newSize);
    index.insert(index.begin() + (place - 1),
                 MixIndexRecord{id, int32_t(split), uint32_t(newSize)});
    const uint32_t newBodySize = uint32_t(needed - archive.bodyStart - mixRecordSize);
    if (!rebuild.writeIndex(index, newBodySize) || !rebuild.copyBody(0, uint64_t(split)) ||
        !rebuild.copyInput(uint64_t(newSize)) ||
        !rebuild.copyBody(uint64_t(split), archive.bodySize - uint64_t(split)) ||
        !rebuild.commit(needed))
        return false;

    MixEntry added;
    archive.entries.insert(archive.entries.begin() + place, added);
    archive.count += 1;
    takeIndex(archive, index);
    archive.bodySize = newBodySize;
    archive.bodyStart += mixRecordSize;
    orderByPosition(archive);
    archive.entries[size_t(place)].type = type;
    archive.knownArchive = 0;
    return true;
}

void writeMixInf(const MixArchive& archive) {
    pc::dos::ReplaceFile out;
    if (namesArchiveFile(archive, mixInfName) || namesProgramFile(mixInfName)) {
        archiveUi().messageBox("Could not rewrite 'MIX.INF' !", "Invalid File name !");
        return;
    }
    if (int rc = out.begin(mixInfName, temporaryPrefix)) {
        archiveUi().messageBox("Could not rewrite 'MIX.INF' !", errorText(rc, opOpen));
        return;
    }
    for (int p = 1; p <= archive.count; ++p) {
        const int e = archive.positionTable[size_t(p)];
        const MixEntry& entry = archive.entries[size_t(e)];
        const std::string line = decimalZeros(e, 3) + "," + entry.type + "," + entry.name + "," +
                                 entry.description + "\r\n";
        if (int rc = out.write(line.data(), line.size())) {
            out.abort();
            archiveUi().messageBox("Error writing 'MIX.INF' !", errorText(rc, opOpen));
            return;
        }
    }
    if (int rc = out.commit()) {
        out.abort();
        archiveUi().messageBox("Error writing 'MIX.INF' !", errorText(rc, opOpen));
        return;
    }
    archiveUi().messageBox("'MIX.INF' Written.", "");
}

void updateHeader(MixArchive& archive) {
    if (archive.readOnly) {
        archiveUi().messageBox("File open as read-only", "");
        return;
    }
    if (!mayChange(archive, {})) return;
    HeldLock held(archive);
    // Like every change, a whole new file renamed over the old one: the file
    // as it is, but for the body size in its header.
    InputFile none;
    const std::string noName;
    Progress progress;
    progress.open();
    Rebuild rebuild{archive, none, noName, progress, {}};
    if (!rebuild.checkSize(archive.fileSize, archive.bodySize) || !rebuild.begin()) return;
    std::vector<uint8_t> header;
    formats::PutU16(header, uint16_t(archive.count));
    formats::PutU32(header, archive.bodySize);
    CopyResult r{rebuild.out.write(header.data(), header.size()), false};
    if (r.code == 0) r = {pc::dos::seek(archive.file, mixHeaderSize, pc::dos::Origin::start), true};
    if (r.code == 0)
        r = copyBytes(archive.file, rebuild.out.handle(),
                      uint64_t(archive.fileSize) - mixHeaderSize);
    if (r.code != 0) {
        rebuild.fail((r.reading ? "Error reading file : " : "Error writing file : ") + archive.name,
                     r.code, r.reading ? opRead : opWrite);
        return;
    }
    if (!rebuild.commit(archive.fileSize)) return;
    archiveUi().messageBox("Header Updated", "");
}
