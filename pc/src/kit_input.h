// What the kit needs from the input side of the layer (mouse, timer,
// extended memory), in one place.
#pragma once

#include <cstddef>

namespace pc::kit::input {

int mouseButtons();
void mouseShow(bool visible);
void mouseStatus(int& x, int& y, int& buttons);
void mouseRange(int x1, int y1, int x2, int y2);
int mouseReleases(int button, int& x, int& y);
void retraces(int count);

bool xmsInfo(int& kilobytes, int& handles);
int xmsAllocate(size_t bytes);  // handle > 0, or 0
bool xmsStore(int handle, size_t offset, const void* data, size_t count);
bool xmsFetch(int handle, size_t offset, void* data, size_t count);
size_t xmsSize(int handle);  // 0 for a handle that is not allocated
void xmsFree(int handle);

}  // namespace pc::kit::input
