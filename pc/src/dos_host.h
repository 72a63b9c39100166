// What the parts of the file services share: host errors as DOS codes, the
// handle table, and the host's view of a file (permissions, media).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "pc/dos.h"

namespace pc::dos::host {

// The DOS code for a failed call on path (a missing file in a missing folder
// is "path not found").
int codeFor(int err, const std::string& path);

int descriptorOf(Handle h);
// Gives an open descriptor a handle.
Handle addDescriptor(int fd);
int writeAll(int fd, const uint8_t* p, size_t count);

// stat(); an empty path fails with ENOENT.
bool statPath(const std::string& path, struct stat& st);
bool readOnly(const std::string& path, const struct stat& st);
// Why an existing file may not be changed (writeProtected, accessDenied),
// or ok.
int refusalToWrite(const std::string& path, const struct stat& st);
bool inCdromFolder(const std::string& path);
bool hiddenName(std::string_view base);
uint8_t attributesOf(const std::string& path, const struct stat& st);
uint8_t attributesOf(const std::string& path, const struct stat& st, bool writeProtected);

// Whether the files of one folder lie on write-protected media, asking the
// system once per device for its files (they mostly share one) instead of
// once per file; other entries, which may be mount points, are asked alone.
class FolderMedia {
public:
    bool writeProtected(const std::string& path, const struct stat& st);

private:
    std::map<dev_t, bool> readOnlyDevices_;
};

std::string realPathOf(const std::string& path);
// The nearest part of path that exists (the path itself, or an ancestor).
std::string existingAncestor(std::string path);

}  // namespace pc::dos::host
