// The display side of the back-end: headless for now.
#include "backend.h"
#include "display_state.h"

namespace pc::backend {
void initDisplay(bool, int) {}
void shutdownDisplay() {}
void pumpEvents() {}
void present() {}
bool writeSnapshot(const std::string&) { return false; }
}  // namespace pc::backend

namespace pc::display {
void modeChanged(int, int) {}
}  // namespace pc::display
