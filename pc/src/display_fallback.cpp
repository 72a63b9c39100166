// Stand-ins for the display side of the layer, used when the library is
// linked without it. The real definitions override these.
#include "backend.h"

namespace pc::backend {

__attribute__((weak)) void initDisplay(bool, int) {}
__attribute__((weak)) void shutdownDisplay() {}
__attribute__((weak)) void pumpEvents() {}
__attribute__((weak)) void present() {}
__attribute__((weak)) bool writeSnapshot(const std::string&) { return false; }

}  // namespace pc::backend
