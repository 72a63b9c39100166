/*
 * Opens the window back-end at run time and asks its entry point for a window that reports to the
 * given host; failure at either step gives null and a reason.
 */
#include "window_module.h"

#include <dlfcn.h>

#include "pc/dos.h"

namespace pc::window {
namespace {

std::string modulePath;

std::string defaultPath() { return dos::joinPath(dos::programDirectory(), PC_WINDOW_MODULE); }

}  // namespace

void setModulePath(std::string path) { modulePath = std::move(path); }

Window* loadModule(Host& host, std::string& error) {
    const std::string path = modulePath.empty() ? defaultPath() : modulePath;
    // RTLD_NOW makes unresolved functions fail here, not at a later call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        error = "cannot load the window back-end: " + std::string(::dlerror());
        return nullptr;
    }
    auto create = reinterpret_cast<PcWindowCreate>(::dlsym(module, "pc_window_create"));
    Window* window = create ? create(&host) : nullptr;
    if (!window) {
        error = "the window back-end " + path + " has no window";
        ::dlclose(module);
    }
    return window;
}

}  // namespace pc::window
