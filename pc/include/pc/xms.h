// Extended memory: blocks stored and fetched by handle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::xms {

bool present();
uint32_t freeKilobytes();
// Returns a handle > 0, or 0 when the block cannot be had.
int allocate(size_t bytes);
bool store(int handle, size_t offset, const void* data, size_t count);
bool fetch(int handle, size_t offset, void* data, size_t count);
size_t blockSize(int handle);
void release(int handle);

}  // namespace pc::xms
