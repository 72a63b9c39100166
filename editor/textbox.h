// The text box: a small modal dialog in which a short name is typed (a
// trigger's name). Its place is set beforehand and kept.
#pragma once

#include <string>

namespace editor {

// The longest starting text kept whole, and the most that can be typed.
constexpr int textBoxKeeps = 19;
constexpr int textBoxTakes = 9;

void InitTextBox(int x, int y);
// Edits a copy of value: letters and digits are taken while the text is
// shorter than 9 characters, Backspace and Del take the last one off; a
// longer starting text (up to 19) is kept whole and shown by its end. Enter
// or OK confirms: a non-empty text goes back into value and the result is
// 1. Esc or the close box cancel: 0, value unchanged.
int TextBox(std::string& value);

}  // namespace editor
