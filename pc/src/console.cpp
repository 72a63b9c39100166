// The text phase's input: a key or a line from the script or from standard
// input.
#include <cstdio>
#include <string>

#include "config.h"
#include "input.h"
#include "pc/cp437.h"
#include "pc/keyboard.h"
#include "pc/machine.h"

namespace pc::console {

namespace {

bool fromScript() { return !config().inputScript.empty(); }

// A key from the script without showing the screen.
uint16_t scriptKey() {
    input::setTextPhase(true);
    uint16_t code = keyboard::readKey();
    input::setTextPhase(false);
    return code;
}

bool readStdinLine(std::string& out) {
    out.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n') break;
        out.push_back(char(c));
    }
    if (!out.empty() && out.back() == '\r') out.pop_back();
    return any;
}

}  // namespace

uint16_t waitKey() {
    std::fflush(stdout);
    if (fromScript()) return scriptKey();
    std::string line;
    if (!readStdinLine(line)) return 0;
    if (line.empty()) return keyboard::key::Enter;
    char c = line[0];
    if (auto code = keyboard::codeForName(std::string_view(&c, 1))) return *code;
    return uint16_t(uint8_t(c));
}

bool readLine(std::string& out) {
    std::fflush(stdout);
    if (!fromScript()) return readStdinLine(out);
    // Typed keys as DOS line input takes them; the line is echoed as the
    // screen would show it.
    out.clear();
    for (;;) {
        uint16_t code = scriptKey();
        if (code == keyboard::key::Enter) break;
        if (code == keyboard::key::Backspace) {
            if (!out.empty()) out.pop_back();
            continue;
        }
        if (code == keyboard::key::Esc) {  // DOS line input starts over
            out.clear();
            continue;
        }
        uint8_t ch = keyboard::character(code);
        if (ch >= 0x20 && ch != 0x7F) out.push_back(char(ch));
    }
    // Typed in code page 437; the line names host files, as a line of
    // standard input would.
    out = cp437::toUtf8(out);
    print(out);
    print("\n");
    std::fflush(stdout);
    return true;
}

}  // namespace pc::console
