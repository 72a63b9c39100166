// Loading the window back-end, the module pc_window.so that lies beside the
// programs wherever the build or an install puts them.
#pragma once

#include <string>

#include "window_backend.h"

namespace pc::window {

// The back-end's window, reporting to host; null, with the reason, when the
// module is missing or broken. The module stays loaded once it is.
Window* loadModule(Host& host, std::string& error);

// Tests: the module loaded from path instead (empty: beside the program).
void setModulePath(std::string path);

}  // namespace pc::window
