// Extended memory: blocks in host memory, with the capacity of a machine
// of the period so that a program's out-of-memory paths stay reachable.
#include "pc/xms.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>

namespace pc::xms {

namespace {
constexpr size_t capacityKb = 16 * 1024;

// A block reads as zeros until written. Its pages come from calloc, which
// has the system's fresh zero pages for a large block: a block costs only
// the pages written to it.
struct Block {
    struct Free {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t, Free> bytes;
    size_t count = 0;
    uint8_t* data() { return bytes.get(); }
    size_t size() const { return count; }
};
std::map<int, Block> blocks;
int lastHandle = 0;
size_t usedKb = 0;

size_t kilobytes(size_t bytes) { return bytes / 1024 + (bytes % 1024 ? 1 : 0); }

Block* blockOf(int handle) {
    auto it = blocks.find(handle);
    return it == blocks.end() ? nullptr : &it->second;
}

bool inside(const Block& block, size_t offset, size_t count) {
    return offset <= block.size() && count <= block.size() - offset;
}
}  // namespace

bool present() { return true; }

uint32_t freeKilobytes() { return uint32_t(capacityKb - usedKb); }

int allocate(size_t bytes) {
    size_t kb = kilobytes(bytes);
    if (kb > capacityKb - usedKb) return 0;
    Block block;
    block.bytes.reset(static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes, 1), 1)));
    block.count = bytes;
    if (!block.bytes) return 0;
    try {
        int handle = ++lastHandle;
        blocks.emplace(handle, std::move(block));
        usedKb += kb;
        return handle;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

bool store(int handle, size_t offset, const void* data, size_t count) {
    auto* block = blockOf(handle);
    if (!block || !inside(*block, offset, count)) return false;
    if (count) std::copy_n(static_cast<const uint8_t*>(data), count, block->data() + offset);
    return true;
}

bool fetch(int handle, size_t offset, void* data, size_t count) {
    auto* block = blockOf(handle);
    if (!block || !inside(*block, offset, count)) return false;
    if (count) std::copy_n(block->data() + offset, count, static_cast<uint8_t*>(data));
    return true;
}

size_t blockSize(int handle) {
    auto* block = blockOf(handle);
    return block ? block->size() : 0;
}

void release(int handle) {
    auto it = blocks.find(handle);
    if (it == blocks.end()) return;
    usedKb -= kilobytes(it->second.size());
    blocks.erase(it);
}

}  // namespace pc::xms
