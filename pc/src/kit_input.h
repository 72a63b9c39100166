// What the kit needs from the input side of the layer (mouse, timer,
// extended memory), in one place.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace pc::kit::input {

int mouseButtons();
void mouseShow(bool visible);
void mouseStatus(int& x, int& y, int& buttons);
void mouseRange(int x1, int y1, int x2, int y2);
int mouseReleases(int button, int& x, int& y);
void retraces(int count);

bool xmsInfo(int& kilobytes, int& handles);
int xmsSave(std::span<const uint8_t> bytes);  // handle > 0, or 0
bool xmsLoad(int handle, std::vector<uint8_t>& bytes);
void xmsFree(int handle);

}  // namespace pc::kit::input
