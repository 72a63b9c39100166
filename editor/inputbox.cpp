#include "inputbox.h"

#include "dialog.h"
#include "keys.h"
#include "parser.h"

#include <pc/keyboard.h>

#include <algorithm>
#include <string>

namespace editor {

namespace {

int xpos = 0, ypos = 0;

constexpr size_t digitsKept = 5;

// One key's change to the digits; false when it changes nothing.
bool HandleInput(std::string& input, unsigned int key) {
    const char c = key == keys::del ? '\b' : char(pc::keyboard::character(uint16_t(key)));
    if (c == '\b') {
        if (input.empty()) return false;
        input.pop_back();
        return true;
    }
    if (c < '0' || c > '9' || input.size() >= digitsKept) return false;
    input += c;
    return true;
}

int CheckBounds(const std::string& input, int valmin, int valmax) {
    const long typed = ini::ToLong(input);
    return int(std::clamp<long>(typed, valmin, valmax));
}

// The field holds five characters: -9999 to 99999.
int Opening(int value, int minimum, int maximum) {
    if (value > 99999 || value < -9999) return std::clamp(value, minimum, maximum);
    return value;
}

}  // namespace

// The box puts back what it covers, so the colour it was once erased with
// is not needed.
void InitInputBox(int x, int y, int /*bcolr*/) {
    xpos = x;
    ypos = y;
}

int InputBox(int& value, int minimum, int maximum) {
    std::string input = std::to_string(Opening(value, minimum, maximum));
    BoxDialog dialog(xpos, ypos);
    dialog.DrawField(input);
    const auto answer = dialog.Run([&](unsigned int key) {
        if (HandleInput(input, key)) dialog.DrawField(input);
    });
    if (answer != BoxDialog::Answer::confirm) return 0;
    value = CheckBounds(input, minimum, maximum);
    return 1;
}

}  // namespace editor
