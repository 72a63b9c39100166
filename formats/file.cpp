#include "formats/file.h"

namespace formats {

int ReadBytes(pc::dos::Handle h, size_t size, std::vector<uint8_t>& out) {
    out.resize(size);
    return size == 0 ? 0 : pc::dos::readExact(h, out.data(), size);
}

int LoadFile(std::string_view name, std::vector<uint8_t>& out, bool* opened) {
    pc::dos::Handle h = pc::dos::noHandle;
    int rc = pc::dos::open(name, pc::dos::Access::read, h);
    if (opened) *opened = rc == 0;
    if (rc != 0) return rc;
    int64_t size = 0;
    rc = pc::dos::size(h, size);
    if (rc == 0) rc = ReadBytes(h, static_cast<size_t>(size), out);
    const int closed = pc::dos::close(h);
    return rc != 0 ? rc : closed;
}

int SaveFile(std::string_view name, std::span<const uint8_t> bytes) {
    pc::dos::ReplaceFile file;
    int rc = file.begin(name);
    if (rc == 0 && !bytes.empty()) rc = file.write(bytes.data(), bytes.size());
    if (rc == 0) rc = file.commit();
    return rc;
}

}  // namespace formats
