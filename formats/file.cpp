/*
 * Loads and saves whole files through the DOS layer. The loaders share one routine that opens,
 * measures, reads and closes; they differ in the size limit and in whether a longer file is cut or
 * refused. Saving begins a replacement, writes it and commits only if both steps succeeded.
 */
#include "formats/file.h"

#include <algorithm>

namespace formats {

int ReadBytes(pc::dos::Handle h, size_t size, std::vector<uint8_t>& out) {
    // Sized before the read, so out keeps this length even when the read fails.
    out.resize(size);
    return size == 0 ? 0 : pc::dos::readExact(h, out.data(), size);
}

namespace {

// The DOS code. A file of more than maxBytes is cut there when cut is
// set, else refused (tooLarge) before anything of it is read.
int loadUpTo(std::string_view name, uint64_t maxBytes, bool cut, std::vector<uint8_t>& out,
             bool& opened, bool& tooLarge) {
    out.clear();
    pc::dos::Handle h = pc::dos::noHandle;
    int rc = pc::dos::open(name, pc::dos::Access::read, h);
    opened = rc == 0;
    tooLarge = false;
    if (rc != 0) return rc;
    int64_t size = 0;
    rc = pc::dos::size(h, size);
    // With maxBytes 100, a 250-byte file gives 100: that much is read when cut is set, otherwise
    // tooLarge stops the read and out stays empty.
    const uint64_t length = std::min(uint64_t(size), maxBytes);
    tooLarge = rc == 0 && !cut && uint64_t(size) > maxBytes;
    if (rc == 0 && !tooLarge) rc = ReadBytes(h, static_cast<size_t>(length), out);
    const int closed = pc::dos::close(h);
    // An earlier error outranks one from closing. A refused file can still return 0, so tooLarge
    // must be checked as well.
    return rc != 0 ? rc : closed;
}

}  // namespace

int LoadFile(std::string_view name, std::vector<uint8_t>& out, bool* opened) {
    bool wasOpened = false, tooLarge = false;
    // No 64-bit size exceeds this limit, so tooLarge stays false and can be ignored.
    const int rc = loadUpTo(name, UINT64_MAX, false, out, wasOpened, tooLarge);
    if (opened) *opened = wasOpened;
    return rc;
}

int LoadFileStart(std::string_view name, uint64_t maxBytes, std::vector<uint8_t>& out) {
    bool opened = false, tooLarge = false;
    return loadUpTo(name, maxBytes, true, out, opened, tooLarge);
}

bool IsSpecialFile(std::string_view name, int openCode) {
    return openCode == pc::dos::notRegularFile ||
           (openCode == pc::dos::accessDenied && pc::dos::isDirectory(name));
}

LoadFailure LoadInput(std::string_view name, uint64_t maxBytes, std::vector<uint8_t>& out) {
    bool opened = false, tooLarge = false;
    const int rc = loadUpTo(name, maxBytes, false, out, opened, tooLarge);
    // Checked first because rc is the open call's own code only when opening failed.
    if (!opened)
        return IsSpecialFile(name, rc) ? LoadFailure::notRegularFile : LoadFailure::cannotOpen;
    if (tooLarge) return LoadFailure::tooLarge;
    return rc == 0 ? LoadFailure::none : LoadFailure::readError;
}

int SaveFile(std::string_view name, std::span<const uint8_t> bytes) {
    pc::dos::ReplaceFile file;
    int rc = file.begin(name);
    if (rc == 0 && !bytes.empty()) rc = file.write(bytes.data(), bytes.size());
    if (rc == 0) rc = file.commit();
    return rc;
}

}  // namespace formats
