// A fuzz target with a planted fault: an input that starts with "FAULT" reads
// one byte past the end of its copy.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5 || std::memcmp(data, "FAULT", 5) != 0) return 0;
    std::vector<uint8_t> copy(data, data + size);
    volatile uint8_t past = copy.data()[size];
    (void)past;
    return 0;
}
