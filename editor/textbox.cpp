/*
 * Edits a short name in a modal box. TextBox works on its own copy of the value, sends each key
 * through InputHandler and redraws the field when the text changed. The place is file-wide state:
 * InitTextBox has to come first, or the box opens at 0, 0.
 */
#include "textbox.h"

#include "dialog.h"
#include "keys.h"

#include <pc/keyboard.h>

namespace editor {

namespace {

int pos_x = 0, pos_y = 0;

bool Typeable(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The end of the text, as much of it as the field shows.
std::string_view Shown(const std::string& text) {
    const size_t room = BoxDialog::fieldChars;
    return text.size() <= room ? std::string_view(text)
                               : std::string_view(text).substr(text.size() - room);
}

// One key's change to the text; false when it changes nothing.
bool InputHandler(std::string& text, unsigned int key) {
    if (key == keys::space) return false;
    const char c = key == keys::del ? '\b' : char(pc::keyboard::character(uint16_t(key)));
    if (c == '\b') {
        if (text.empty()) return false;
        text.pop_back();
        return true;
    }
    // The limit holds back typing, not the starting text: a 12-character name takes no letter
    // until it has been cut to 8.
    if (!Typeable(c) || int(text.size()) >= textBoxTakes) return false;
    text += c;
    return true;
}

}  // namespace

void InitTextBox(int x, int y) {
    pos_x = x;
    pos_y = y;
}

int TextBox(std::string& value) {
    std::string text = value.substr(0, textBoxKeeps);
    BoxDialog dialog(pos_x, pos_y);
    dialog.DrawField(Shown(text));
    const auto answer = dialog.Run([&](unsigned int key) {
        if (InputHandler(text, key)) dialog.DrawField(Shown(text));
    });
    if (answer != BoxDialog::Answer::confirm || text.empty()) return 0;
    value = text;
    return 1;
}

}  // namespace editor
