// File services of the emulated PC: DOS-style calls over the host file
// system. Every call returns 0 on success or a DOS / run-time error code
// (see Error); errno never escapes this layer.
//
// Names given by users or configuration may use '/' or '\' as separators.
// Opening an existing file by a name that does not exist as written falls
// back to a case-blind match of each path component in its directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc::dos {

enum Error : int {
    ok = 0,
    invalidFunction = 1,
    fileNotFound = 2,
    pathNotFound = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidHandle = 6,
    insufficientMemory = 8,
    invalidAccessCode = 12,
    invalidDrive = 15,
    notSameDevice = 17,
    noMoreFiles = 18,
    lockViolation = 33,
    readPastEnd = 100,
    diskWriteError = 101,  // also "disk full"
    fileNotAssigned = 102,
    fileNotOpen = 103,
    fileNotOpenForInput = 104,
    fileNotOpenForOutput = 105,
    writeProtected = 150,
    unknownUnit = 151,
    driveNotReady = 152,
    crcError = 154,
    seekError = 156,
    sectorNotFound = 158,
    writeFault = 160,
    readFault = 161,
    generalFailure = 162,
    // Not a DOS code: the name is a FIFO, a device or a socket, which the
    // file services never open (reading one could block for ever).
    notRegularFile = 300,
};

using Handle = int;
constexpr Handle noHandle = -1;

enum class Access { read, readWrite };
enum class Origin { start, current, end };

// File attribute bits as DOS reports them.
enum Attribute : uint8_t {
    attrReadOnly = 0x01,
    attrHidden = 0x02,
    attrSystem = 0x04,
    attrVolume = 0x08,
    attrDirectory = 0x10,
    attrArchive = 0x20,
};

// Opens an existing regular file; a folder is accessDenied, any other kind
// notRegularFile, at once.
int open(std::string_view name, Access access, Handle& out);
// Creates or truncates (a regular file only).
int create(std::string_view name, Handle& out);
// Reads up to count bytes; got receives the number read (0 at end of file).
int read(Handle h, void* buffer, size_t count, size_t& got);
// Reads exactly count bytes or fails with readPastEnd.
int readExact(Handle h, void* buffer, size_t count);
// Reads exactly count bytes at offset, leaving the file position where it
// was (one system call where a seek and a read take two); readPastEnd when
// the file ends first.
int readExactAt(Handle h, int64_t offset, void* buffer, size_t count);
// Writes all bytes; a short write (disk full) is diskWriteError.
int write(Handle h, const void* buffer, size_t count);
// Copies count bytes from the current position of from to the current
// position of to (both advance), inside the kernel where it can, so large
// copies cost what a plain file copy costs. readPastEnd when from ends
// first; writing tells whether a failure was on the writing side. Counts as
// one write for fault injection.
int copy(Handle from, Handle to, uint64_t count, bool& writing);
int seek(Handle h, int64_t offset, Origin origin, int64_t* newPosition = nullptr);
int tell(Handle h, int64_t& position);
int size(Handle h, int64_t& out);
// Pushes written data to the device (before a rename that replaces a file).
int flush(Handle h);
int close(Handle h);

// An exclusive lock on an open file, held until unlock or close, that every
// program of the tool set takes before it rewrites the file. With wait the
// call blocks until the lock is free; without, a lock held elsewhere is
// lockViolation.
int lock(Handle h, bool wait);
int unlock(Handle h);

// Same file means the same device and inode, after following links; names
// and spellings do not matter. False when either does not exist.
bool sameFile(std::string_view a, std::string_view b);
// True when two outputs would end up as one file: the same file now, or,
// while neither exists, the same name in one folder but for case (the
// case-blind lookup makes the second find the file the first one made).
bool sameDestination(std::string_view a, std::string_view b);
// True when name leads to the very file open as h (it has not been replaced
// or removed since h was opened).
bool isFileOf(Handle h, std::string_view name);

int remove(std::string_view name);
int rename(std::string_view from, std::string_view to);
int getAttributes(std::string_view name, uint8_t& attributes);
// Only attrReadOnly has an effect: set removes write permission, clear gives
// the owner write permission.
int setAttributes(std::string_view name, uint8_t attributes);
// Free bytes on the file system that holds path (a file or a directory); 0 on
// a CD-ROM.
int freeSpace(std::string_view path, uint64_t& bytes);
bool fileExists(std::string_view name);
bool isDirectory(std::string_view name);
// Makes one directory, as DOS MKDIR does: pathNotFound when its parent is
// missing, accessDenied when the name is taken (whatever its case, by a file
// or a directory) or the parent may not be written, writeProtected on a
// CD-ROM. The new name keeps its spelling; the parent is looked up case-blind.
int makeDirectory(std::string_view path);

struct DirEntry {
    std::string name;  // as stored on disk, any length and case
    uint8_t attributes = 0;
    uint64_t size = 0;
    int64_t modified = 0;  // seconds since the epoch
};
// Lists directory dir ("" is the current one), sorted by name with ".."
// first. Hidden (dot) entries and "." are left out; ".." is listed when dir
// has a parent. As on DOS, ordinary files always match and include adds
// kinds: with attrDirectory directories are listed too. pattern is a DOS
// wildcard ("*.*", "*.MIX"), matched case-blind. No match is an empty list
// and ok; a missing dir is pathNotFound.
int findFiles(std::string_view dir, std::string_view pattern, uint8_t include,
              std::vector<DirEntry>& out);

int currentDirectory(std::string& out);
int changeDirectory(std::string_view dir);

// True when the path lies on a CD-ROM: under a folder of PC_CDROM, or (when
// PC_CDROM is unset) on an ISO 9660 / UDF file system. Files on a CD-ROM have
// attrReadOnly, and creating, changing, removing or renaming them fails with
// writeProtected.
bool isCdrom(std::string_view path);
// The root of the first CD-ROM drive: the first folder of PC_CDROM, or ""
// when PC_CDROM is unset (mounted discs are not enumerated).
std::string firstCdromRoot();

// The resolved host path for a name (separators converted, case-blind match
// applied to components that exist); used when printing or comparing names.
std::string hostPath(std::string_view name);
std::string directoryOf(std::string_view path);  // "" for a bare name
std::string baseName(std::string_view path);
std::string joinPath(std::string_view dir, std::string_view name);

// Folder that holds the running executable.
std::string programDirectory();

// Writes a file so that the destination is replaced only when complete: the
// data goes to a private temporary file in the destination's folder (created
// exclusively, never through a link, under a short unique name); commit()
// flushes it and renames it over the destination in one step. A destination
// that is a symbolic link has the file it points to replaced; the link
// stays. Destroying an uncommitted ReplaceFile, ending the program, or a
// SIGINT, SIGTERM, SIGHUP or SIGXFSZ removes the temporary file and leaves
// the destination untouched.
class ReplaceFile {
public:
    ReplaceFile() = default;
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // prefix, when given, starts the temporary file's name (a program's
    // name, so that a file left by a machine failure tells where it came
    // from); six random characters and ".tmp" follow it.
    int begin(std::string_view destination, std::string_view prefix = {});
    Handle handle() const { return handle_; }
    int write(const void* data, size_t count);
    // Starts the data written so far on its way to the disk without waiting
    // for it, so that a commit made after other work finds less to wait for.
    void startWriteback();
    int commit();
    void abort();
    // The temporary file's full name while one is open.
    const std::string& temporaryName() const { return tempName_; }
    // The file that commit() replaces: the destination, or where its links
    // lead.
    const std::string& target() const { return target_; }

private:
    friend class ReplacementSet;
    int closeFile();
    // Renames the (closed, flushed) temporary file over the target.
    int rename();

    Handle handle_ = noHandle;
    std::string target_;
    std::string tempName_;
};

// Many files of one run replaced together, each as ReplaceFile does, with
// one wait for all: members are written one after another, each sent on its
// way to the disk when finished; commit() waits once for all of them, then
// renames each into place and flushes each folder once. A member not finished is
// removed; so is every member when the set is destroyed uncommitted.
//
//   pc::dos::ReplacementSet set;
//   for (...) { set.begin(name); set.write(...); set.finish(); }
//   set.commit();
class ReplacementSet {
public:
    ReplacementSet() = default;
    ~ReplacementSet();
    ReplacementSet(const ReplacementSet&) = delete;
    ReplacementSet& operator=(const ReplacementSet&) = delete;

    // Starts the next member (a member still open is abandoned first).
    int begin(std::string_view destination, std::string_view prefix = {});
    Handle handle() const;
    int write(const void* data, size_t count);
    // The open member is complete; commit() will put it in place.
    int finish();
    // Removes the open member's temporary file.
    void abandon();
    // Puts every finished member in place, in the order they were begun. On
    // a failure the members already renamed stay and the rest are removed;
    // failedDestination() names the member that failed.
    int commit();
    void abort();
    size_t finishedCount() const { return finished_.size(); }
    const std::string& failedDestination() const { return failed_; }

private:
    int flushOpenMembers();

    std::vector<std::unique_ptr<ReplaceFile>> finished_;
    std::unique_ptr<ReplaceFile> open_;
    size_t openMembers_ = 0;
    std::string failed_;
};

}  // namespace pc::dos
