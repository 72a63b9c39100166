// Start-up from the environment, the close handler and the way out.
#include "pc/machine.h"

#include <cstdio>
#include <cstdlib>

#include "backend.h"
#include "config.h"
#include "dos_paths.h"
#include "input.h"
#include "pc/ascii.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "process_exit.h"

namespace pc {

namespace {

std::function<void()> closeHandler;
bool windowAsked = false;  // PC_VIDEO=sdl

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

using ascii::parsePositive;
using ascii::sameIgnoringCase;

std::string absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    std::string cwd;
    if (dos::currentDirectory(cwd) != dos::ok) return path;
    return path.empty() || path == "." ? cwd : dos::joinPath(cwd, path);
}

// The window is the default when a display seems to be there and no script
// drives the program; PC_VIDEO=sdl asks for it outright.
bool decideHeadless(const std::string& video, bool haveScript) {
    if (sameIgnoringCase(video, "headless")) return true;
    if (windowAsked) return false;
#ifndef PC_WITH_SDL
    (void)haveScript;
    return true;
#else
    bool display = !env("DISPLAY").empty() || !env("WAYLAND_DISPLAY").empty();
    return haveScript || !display;
#endif
}

// No window after all: the end when one was asked for, else the program
// runs on as if there were no display.
void noWindow(const std::string& error) {
    if (windowAsked) {
        std::fprintf(stderr, "cannot open a window: %s\n", error.c_str());
        exitProgram(1);
    }
    std::fprintf(stderr, "cannot open a window: %s; running headless\n", error.c_str());
    mutableConfig().headless = true;
}

// The machine's settings, beside the host's that startProcess read.
void readConfig() {
    Config& settings = mutableConfig();
    settings.inputScript = env("PC_INPUT");
    std::string video = env("PC_VIDEO");
    windowAsked = sameIgnoringCase(video, "sdl");
    if (!video.empty() && !sameIgnoringCase(video, "headless") && !sameIgnoringCase(video, "sdl"))
        std::fprintf(stderr, "PC_VIDEO: unknown value '%s' ignored\n", video.c_str());
    settings.headless = decideHeadless(video, !settings.inputScript.empty());
    settings.snapshotDir = absolute(env("PC_SNAPSHOTS"));
    std::string scale = env("PC_SCALE");
    if (!scale.empty() && !parsePositive(scale, settings.scale))
        std::fprintf(stderr, "PC_SCALE: '%s' is not a whole number; ignored\n", scale.c_str());
    if (settings.scale > maxWindowZoom) {
        std::fprintf(stderr, "PC_SCALE: %d is too large; %d used\n", settings.scale, maxWindowZoom);
        settings.scale = maxWindowZoom;
    }
    std::string vesa = env("PC_VESA");
    if (!vesa.empty() && !parseVesa(vesa, settings.vesa))
        std::fprintf(stderr, "PC_VESA: '%s' is not off or GRAN,WIN,MEM; ignored\n", vesa.c_str());
    settings.mouse = !sameIgnoringCase(env("PC_MOUSE"), "off");
}

// With stdio rather than a stream: the streams' locale costs a start-up
// more than the whole script does.
bool readWhole(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, n);
    const bool read = !std::ferror(f);
    std::fclose(f);
    return read;
}

void startInput() {
    const Config& settings = config();
    if (!settings.inputScript.empty()) {
        std::string text;
        // A folder opens but cannot be read: as good as missing.
        if (dos::isHostDirectory(settings.inputScript) || !readWhole(settings.inputScript, text)) {
            std::fprintf(stderr, "cannot read input script %s\n", settings.inputScript.c_str());
            std::exit(2);
        }
        std::vector<script::Problem> problems;
        auto events = script::parse(text, &problems);
        for (const auto& p : problems)
            std::fprintf(stderr, "%s:%d: %s; line skipped\n", settings.inputScript.c_str(), p.line,
                         p.reason.c_str());
        input::startScript(std::move(events));
    } else if (settings.headless) {
        input::startScript({});  // no input at all: a script that is over
    } else {
        input::useRealInput();
    }
    clock::start(input::scripted());
}

// The name the program was started by, without its folder.
std::string programName(int argc, char** argv) {
    return argc > 0 && argv[0] ? dos::baseName(argv[0]) : std::string();
}

}  // namespace

void startup(int argc, char** argv) {
    startProcess(argc, argv);
    readConfig();
    startInput();
    backend::initDisplay(config().headless, config().scale, programName(argc, argv));
    process::setExitHook(backend::shutdownDisplay);
}

bool headless() { return config().headless; }

void setCloseHandler(std::function<void()> handler) { closeHandler = std::move(handler); }

}  // namespace pc

namespace pc::backend {

void requestClose() {
    if (closeHandler) closeHandler();
    else exitProgram(0);
    if (!input::scripted()) keyboard::push(keyboard::key::Esc);  // a script's keys are its own
}

void windowFailed(const std::string& error) {
    noWindow(error);
    if (!input::scripted()) {
        input::startScript({});  // as headless without a script: no input
        clock::makeVirtual();
    }
}

}  // namespace pc::backend
