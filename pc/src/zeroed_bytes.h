// A large buffer that reads as zeros until written, without being touched
// first: video memory and the kit's screen cost a program nothing until it
// draws on them (a program that never enters a graphics mode never pays).
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

class ZeroedBytes {
public:
    explicit ZeroedBytes(size_t size = 0);
    ~ZeroedBytes();
    ZeroedBytes(ZeroedBytes&& other) noexcept;
    ZeroedBytes& operator=(ZeroedBytes&& other) noexcept;
    ZeroedBytes(const ZeroedBytes&) = delete;
    ZeroedBytes& operator=(const ZeroedBytes&) = delete;

    uint8_t* data() { return data_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    uint8_t& operator[](size_t i) { return data_[i]; }
    uint8_t operator[](size_t i) const { return data_[i]; }
    uint8_t* begin() { return data_; }
    uint8_t* end() { return data_ + size_; }

    // Every byte zero again; the pages written go back to the system.
    void clear();

private:
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
};

}  // namespace pc
