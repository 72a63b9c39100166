// --extract-all writes every entry and the listing into a folder; --create
// builds an archive back from such a folder.
#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "batch_run.h"
#include "entry_listing.h"
#include "entry_names.h"
#include "errors.h"
#include "formats/bytes.h"
#include "formats/file.h"
#include "paths.h"
#include "text.h"

namespace {

// Shared by both forms: extraction writes the listing under this name and creation looks for it
// there.
constexpr const char* listingFile = "index.tsv";
// Far more than 500 lines of the listing ever take.
constexpr int64_t largestListing = 16 << 20;

std::string inFolder(const std::string& folder, const std::string& name) {
    return pc::dos::joinPath(folder, name);
}

// The size of a file that opens for reading; a DOS code.
int sizeOf(const std::string& path, int64_t& size) {
    pc::dos::Handle h = pc::dos::noHandle;
    int code = pc::dos::open(path, pc::dos::Access::read, h);
    if (!code) {
        code = pc::dos::size(h, size);
        pc::dos::close(h);
    }
    return code;
}

// Writes one complete file, with each step run only if the one before succeeded. A failure
// abandons the file before the message, so that the same Outputs can go on with the next one.
bool writeWhole(Outputs& out, const std::string& path, std::span<const uint8_t> bytes) {
    int code = out.begin(path);
    if (!code) code = out.write(bytes);
    if (!code) code = out.finish();
    if (!code) return true;
    out.abandon();
    batchFailure("Error writing file : " + path, code, opWrite);
    return false;
}

bool extractOne(Outputs& out, MixArchive& archive, int index, const std::string& path) {
    const MixEntry& e = archive.entries[size_t(index)];
    bool readingFailed = false;
    int code = out.begin(path);
    if (!code) code = seekEntry(archive, index);
    // Reading the archive and writing the file happen in one call, so readingFailed is needed to
    // tell which side the error code belongs to.
    if (!code) code = out.copyFrom(archive.file, e.size, readingFailed);
    if (!code) code = out.finish();
    if (!code) return true;
    out.abandon();
    if (readingFailed) reportDamagedEntry(archive, index, errorText(code, opRead));
    else batchFailure("Error writing file : " + path, code, opWrite);
    return false;
}

// ---------------------------------------------------------------- create

struct SourceFile {
    // Parsing fills row and line; findSources adds path and size. The line number is kept for its
    // error messages.
    ListingRow row;
    int line = 0;
    std::string path;
    uint64_t size = 0;
};

// The lines of a listing after its header, each index once; a bad line is
// named with its number. Empty lines are passed over.
bool parseListing(std::string_view text, const std::string& path,
                  std::vector<SourceFile>& sources) {
    // A set, not a table by index: a hostile line may claim any index.
    std::set<int> indexSeen;
    int lineNumber = 0;
    // A last line without a newline is still taken. For a text of 5 characters with its newline at
    // 1, start goes to 2, then to 6, which ends the loop.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // Accepts listings saved with CR LF line ends, which would otherwise spoil both the header
        // comparison and the last field.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first line must be the header exactly. Anything else, even an empty line, falls
        // through to the error below because of the lineNumber > 1 test.
        if (lineNumber == 1) {
            if (line == listingHeader) continue;
        } else if (line.empty()) {
            continue;
        }
        SourceFile s;
        if (lineNumber > 1 && parseListingLine(line, s.row)) {
            // insert reports whether the index was new, so a repeated index ends in the same error
            // as a malformed line.
            if (indexSeen.insert(s.row.index).second) {
                s.line = lineNumber;
                sources.push_back(std::move(s));
                continue;
            }
        }
        batchMessage(path + ", line " + decimal(lineNumber) + ": not a line of the listing");
        return false;
    }
    // An empty file never enters the loop, so its lack of a header has to be caught here. A
    // listing with a header and no entries is accepted.
    if (lineNumber == 0) {
        batchMessage(path + ", line 1: not a line of the listing");
        return false;
    }
    return true;
}

bool readListing(const std::string& path, std::vector<SourceFile>& sources) {
    int64_t size = 0;
    if (int code = sizeOf(path, size)) {
        batchFailure("Error opening file : " + path, code, opOpen);
        return false;
    }
    // Checked before loading, so that a huge file given by mistake is not read into memory.
    if (size > largestListing) {
        batchMessage(path + ": too large for a listing of at most 500 entries");
        return false;
    }
    std::vector<uint8_t> bytes;
    if (int rc = formats::LoadFile(path, bytes)) {
        batchFailure("Error reading file : " + path, rc, opRead);
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!parseListing(text, path, sources)) return false;
    if (sources.size() > size_t(maxEntries)) {
        batchMessage("Too many files in MIX ! (" + decimal(int64_t(sources.size())) +
                     " entries, at most " + decimal(maxEntries) + ")");
        return false;
    }
    return true;
}

// The file of every line, named as --extract-all names it, and its size.
bool findSources(const std::string& folder, std::vector<SourceFile>& sources, RunInputs& inputs) {
    // The names are worked out from the whole list in one call, as extraction does for the
    // archive, so both sides arrive at the same file names.
    std::vector<EntryNameParts> parts;
    for (const SourceFile& s : sources)
        parts.push_back({s.row.index, s.row.id, s.row.type, s.row.name});
    const std::vector<std::string> names = entryFileNames(parts);
    uint64_t total = 0;
    for (size_t i = 0; i < sources.size(); ++i) {
        SourceFile& s = sources[i];
        s.path = inFolder(folder, names[i]);
        int64_t size = 0;
        if (int code = sizeOf(s.path, size)) {
            batchFailure("Error opening file : " + s.path + " (line " + decimal(s.line) + ")", code,
                         opOpen);
            return false;
        }
        s.size = uint64_t(size);
        total += s.size;
        // The sources become inputs before createArchive asks mayWriteAll about the target.
        inputs.add(s.path);
    }
    // Offsets are signed: the body ends before 2 GiB.
    if (total > uint64_t(std::numeric_limits<int32_t>::max())) {
        batchMessage("The archive would pass the 2 GiB limit of its offsets (" +
                     decimal(int64_t(total)) + " bytes of entries)");
        return false;
    }
    return true;
}

// Builds the count, the body size and the index, and also sorts sources into body order. The
// caller must copy the files after this call and in that order, or the offsets would point at the
// wrong data.
std::vector<uint8_t> headerFor(std::vector<SourceFile>& sources) {
    // The bodies follow the position column, and files of equal position keep the order of the
    // listing.
    std::stable_sort(sources.begin(), sources.end(), [](const SourceFile& a, const SourceFile& b) {
        return a.row.position < b.row.position;
    });
    std::vector<MixIndexRecord> index;
    uint32_t offset = 0;
    for (const SourceFile& s : sources) {
        // Offsets count from the start of the body. Sizes 100 and 50 in body order get offsets 0
        // and 100, and offset ends as the body size, 150.
        index.push_back({s.row.id, int32_t(offset), uint32_t(s.size)});
        offset += uint32_t(s.size);
    }
    // Entries of one ID keep the order of their index numbers.
    std::vector<size_t> order(sources.size());
    // Only these numbers are sorted by ID, not the records, so index[i] and sources[i] keep
    // describing the same file. If the first body has ID 9 and the second ID 3, the index lists
    // the second first, still with its offset 100.
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (index[a].id != index[b].id) return index[a].id < index[b].id;
        return sources[a].row.index < sources[b].row.index;
    });
    std::vector<uint8_t> out;
    formats::PutU16(out, uint16_t(sources.size()));
    formats::PutU32(out, offset);
    for (size_t i : order) {
        formats::PutU32(out, uint32_t(index[i].id));
        formats::PutU32(out, uint32_t(index[i].offset));
        formats::PutU32(out, index[i].size);
    }
    return out;
}

bool copySource(Outputs& out, const SourceFile& s, const std::string& archive) {
    pc::dos::Handle h = pc::dos::noHandle;
    // Starts as true so that a source that does not open is reported as a reading error; copyFrom
    // is given the flag once the file is open.
    bool readingFailed = true;
    int code = pc::dos::open(s.path, pc::dos::Access::read, h);
    if (!code) {
        // Copies the size already recorded in the header, so the sources must not change between
        // findSources and this point.
        code = out.copyFrom(h, s.size, readingFailed);
        pc::dos::close(h);
    }
    if (code && readingFailed) batchFailure("Error reading file : " + s.path, code, opRead);
    else if (code) batchFailure("Error writing file : " + archive, code, opWrite);
    return code == 0;
}

// The lock that every rewrite of an archive holds until its new file is in
// place (braxel -r, Add): taken on the archive being replaced, so that an
// archive built meanwhile is not lost under the other run's result, and a
// run that waits for this one works on the new file.
class ArchiveLock {
public:
    ArchiveLock() = default;
    ~ArchiveLock() {
        if (file_ != pc::dos::noHandle) pc::dos::close(file_);
    }
    ArchiveLock(const ArchiveLock&) = delete;
    ArchiveLock& operator=(const ArchiveLock&) = delete;

    // Waits for the lock of the file now at path; false after the message.
    // Nothing to lock when there is no such file yet.
    bool take(const std::string& path) {
        // told lives across the rounds of the loop, so the waiting message appears once even if
        // the file is replaced several times.
        for (bool told = false;;) {
            if (pc::dos::open(path, pc::dos::Access::read, file_) != 0) return true;
            // Tries without waiting first; going straight to the blocking call would leave the
            // user with a silent halt.
            int rc = pc::dos::lock(file_, false);
            if (rc == pc::dos::lockViolation) {
                if (!told) batchMessage("Mix file in use by another program, waiting...");
                told = true;
                rc = pc::dos::lock(file_, true);
            }
            if (rc) {
                batchFailure("Error locking file : " + path, rc, opOpen);
                return false;
            }
            // The wait may have ended because another run put a new file at this path. The lock
            // would then be on the old file and protect nothing, so the loop starts again.
            if (pc::dos::isFileOf(file_, path)) return true;
            pc::dos::close(file_);  // replaced meanwhile: lock the new one
            // Cleared so that the destructor cannot close the same handle twice if the next open
            // fails.
            file_ = pc::dos::noHandle;
        }
    }

private:
    pc::dos::Handle file_ = pc::dos::noHandle;
};

}  // namespace

int extractAll(const BatchRequest& request, MixArchive& archive, RunInputs& inputs) {
    const std::vector<std::string> names = entryFileNames(archive);
    std::vector<std::string> paths;
    // Numbered like the entries, from 1, so element 0 is unused.
    std::vector<bool> damaged(size_t(archive.count) + 1, false);
    for (int i = 1; i <= archive.count; ++i) {
        // Checked up front so that an entry with no data in the file is not planned; an existing
        // file of that name then has no say in whether the run may start.
        damaged[size_t(i)] = checkEntryInFile(archive, i) != 0;
        if (!damaged[size_t(i)]) paths.push_back(inFolder(request.folder, names[size_t(i) - 1]));
    }
    const std::string listingPath = inFolder(request.folder, listingFile);
    paths.push_back(listingPath);
    // Permission is asked before the folder is prepared, so a refused run does not get as far as
    // touching the folder.
    if (!mayWriteAll(paths, inputs, request.force) || !prepareFolder(request.folder)) return 1;

    bool allWritten = true;
    Outputs out;
    BatchProgress progress("Extracting", archive.count);
    for (int i = 1; i <= archive.count; ++i) {
        if (damaged[size_t(i)]) {
            reportDamagedEntry(archive, i, "its data lies outside the archive file");
            // A bad entry does not stop the run: the others are still extracted, and the exit code
            // becomes 1.
            allWritten = false;
        } else if (!extractOne(out, archive, i, inFolder(request.folder, names[size_t(i) - 1]))) {
            allWritten = false;
        }
        progress.done(i);
    }
    // The same text as --list prints, covering the damaged entries too, so the listing can name an
    // entry that has no file beside it.
    const std::string text = listingText(listingRows(archive));
    if (!writeWhole(out, listingPath, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}))
        allWritten = false;
    // Called whatever happened before, so that the files that did succeed are kept.
    if (!out.commit()) allWritten = false;
    return allWritten ? 0 : 1;
}

int createArchive(const BatchRequest& request, RunInputs& inputs) {
    const std::string listingPath = inFolder(request.folder, listingFile);
    inputs.add(listingPath);
    std::vector<SourceFile> sources;
    if (!readListing(listingPath, sources) || !findSources(request.folder, sources, inputs))
        return 1;
    const std::string archive = archivePath(request.archive, ".mix");
    // An array of one, because mayWriteAll takes a list of paths.
    const std::string target[] = {archive};
    if (!mayWriteAll(target, inputs, request.force)) return 1;

    Outputs out;
    int code = out.begin(archive);
    if (code) {
        batchFailure("Error rewriting file : " + archive, code, opOpen);
        return 1;
    }
    // Must come before the copying loop, both because the header leads the file and because
    // headerFor puts sources into body order.
    if (int rc = out.write(headerFor(sources))) {
        batchFailure("Error writing file : " + archive, rc, opWrite);
        return 1;
    }
    BatchProgress progress("Building", int(sources.size()));
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!copySource(out, sources[i], archive)) return 1;
        progress.done(int(i) + 1);
    }
    if (int rc = out.finish()) {
        batchFailure("Error writing file : " + archive, rc, opWrite);
        return 1;
    }
    // Taken only now, with the new archive complete, so other programs are kept waiting just for
    // the replacement. It is released when lock goes out of scope, after commit has returned.
    ArchiveLock lock;
    if (!lock.take(archive)) return 1;
    return out.commit() ? 0 : 1;
}
