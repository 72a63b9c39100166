/*
 * Holds a move-only block of anonymous pages, which take up memory only once touched and are
 * unmapped on destruction.
 */
#include "zeroed_bytes.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace pc {

// Anonymous private pages: the kernel maps them as zeros on first use.
ZeroedBytes::ZeroedBytes(size_t size) : size_(size) {
    // mmap refuses a length of zero, so an empty buffer keeps a null pointer.
    if (size == 0) return;
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<uint8_t*>(p);
}

ZeroedBytes::~ZeroedBytes() {
    if (data_) ::munmap(data_, size_);
}

ZeroedBytes::ZeroedBytes(ZeroedBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

ZeroedBytes& ZeroedBytes::operator=(ZeroedBytes&& other) noexcept {
    if (this != &other) {
        // Unmaps this object's previous pages as it leaves scope.
        ZeroedBytes old(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void ZeroedBytes::clear() {
    // The mapping stays, so pointers from data() remain valid.
    if (data_) ::madvise(data_, size_, MADV_DONTNEED);
}

}  // namespace pc
