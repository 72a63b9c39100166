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

int open(std::string_view name, Access access, Handle& out);
// Creates or truncates.
int create(std::string_view name, Handle& out);
// Reads up to count bytes; got receives the number read (0 at end of file).
int read(Handle h, void* buffer, size_t count, size_t& got);
// Reads exactly count bytes or fails with readPastEnd.
int readExact(Handle h, void* buffer, size_t count);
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

// What makes a file the same file whatever the name it is reached by:
// device and inode, links followed.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// False when the name leads to no file or folder.
bool fileIdentity(std::string_view name, FileIdentity& out);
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
// data goes to a temporary file in the destination's directory; commit()
// flushes it and renames it over the destination in one step. Destroying an
// uncommitted ReplaceFile removes the temporary file and leaves the
// destination untouched.
class ReplaceFile {
public:
    ReplaceFile() = default;
    ~ReplaceFile();
    ReplaceFile(const ReplaceFile&) = delete;
    ReplaceFile& operator=(const ReplaceFile&) = delete;

    // temporaryBaseName, when given, names the temporary file (in the
    // destination's directory); otherwise a unique name is made.
    int begin(std::string_view destination, std::string_view temporaryBaseName = {});
    Handle handle() const { return handle_; }
    int write(const void* data, size_t count);
    int commit();
    void abort();
    const std::string& temporaryName() const { return tempName_; }

private:
    Handle handle_ = noHandle;
    std::string destination_;
    std::string tempName_;
};

}  // namespace pc::dos
