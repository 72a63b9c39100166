// The kit's mouse, retrace and extended-memory calls.
#include "kit_input.h"

#include <map>

namespace pc::kit::input {
namespace {
std::map<int, std::vector<uint8_t>> blocks;
int nextHandle = 1;
}  // namespace

int mouseButtons() { return 2; }
void mouseShow(bool) {}
void mouseStatus(int& x, int& y, int& buttons) { x = y = buttons = 0; }
void mouseRange(int, int, int, int) {}
int mouseReleases(int, int& x, int& y) {
    x = y = 0;
    return 0;
}
void retraces(int) {}

bool xmsInfo(int& kilobytes, int& handles) {
    kilobytes = 16384;
    handles = 64;
    return true;
}

int xmsSave(const std::vector<uint8_t>& bytes) {
    blocks[nextHandle] = bytes;
    return nextHandle++;
}

bool xmsLoad(int handle, std::vector<uint8_t>& bytes) {
    auto it = blocks.find(handle);
    if (it == blocks.end()) return false;
    bytes = it->second;
    return true;
}

void xmsFree(int handle) { blocks.erase(handle); }

}  // namespace pc::kit::input
