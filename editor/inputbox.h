// The number box: a small modal dialog in which a whole number is typed and
// held within bounds (a health, a facing, a trigger's number). Its place is
// set beforehand and kept.
#pragma once

namespace editor {

void InitInputBox(int x, int y, int bcolr);
// Edits value: digits are taken while the field holds fewer than 5
// characters, Backspace and Del take the last one off. Enter or OK
// confirms: the number (an empty field reads as 0), held within minimum
// and maximum, goes into value and the result is 1. Esc or the close box
// cancel: 0, value unchanged. A starting value the field cannot show
// (above 99999 or below -9999) opens held within the bounds.
int InputBox(int& value, int minimum, int maximum);

}  // namespace editor
