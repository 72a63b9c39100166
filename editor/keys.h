// The key codes the editor compares: the BIOS code of a US keyboard, scan
// code * 256 + character, as the PC layer's keyboard delivers it. A key
// matches only its exact code, so a letter typed with Shift is another key.
#pragma once

#include <pc/keyboard.h>

namespace editor::keys {

using Code = unsigned int;

namespace detail {

// Scan codes of the letter rows and of the digit row.
constexpr const char* letterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr int letterRowScan[] = {0x10, 0x1E, 0x2C};

constexpr int LetterScan(char letter) {
    for (int row = 0; row < 3; ++row)
        for (int k = 0; letterRows[row][k]; ++k)
            if (letterRows[row][k] == letter) return letterRowScan[row] + k;
    return 0;
}

constexpr int DigitScan(char digit) { return digit == '0' ? 0x0B : 0x02 + (digit - '1'); }

}  // namespace detail

// A lower-case letter as typed, with Shift, with Ctrl; a digit, with Alt.
constexpr Code Letter(char c) { return Code(detail::LetterScan(c)) << 8 | Code(c); }
constexpr Code Shifted(char c) { return Code(detail::LetterScan(c)) << 8 | Code(c - 'a' + 'A'); }
constexpr Code Ctrl(char c) { return Code(detail::LetterScan(c)) << 8 | Code(c - 'a' + 1); }
constexpr Code Digit(char d) { return Code(detail::DigitScan(d)) << 8 | Code(d); }
constexpr Code AltDigit(char d) { return Code(d == '0' ? 0x81 : 0x78 + (d - '1')) << 8; }

constexpr Code a = Letter('a'), b = Letter('b'), c = Letter('c'), d = Letter('d'), e = Letter('e'),
               f = Letter('f'), g = Letter('g'), h = Letter('h'), i = Letter('i'), k = Letter('k'),
               m = Letter('m'), n = Letter('n'), o = Letter('o'), p = Letter('p'), q = Letter('q'),
               r = Letter('r'), s = Letter('s'), t = Letter('t'), u = Letter('u'), v = Letter('v'),
               w = Letter('w');
constexpr Code ctrlW = Ctrl('w'), ctrlY = Ctrl('y'), ctrlZ = Ctrl('z');

namespace named = pc::keyboard::key;
constexpr Code esc = named::Esc, enter = named::Enter, backspace = named::Backspace,
               del = named::Del, space = named::Space, f1 = named::F1, left = named::Left;

static_assert(a == 0x1E61 && w == 0x1177 && m == 0x326D && ctrlW == 0x1117 && ctrlZ == 0x2C1A);
static_assert(Digit('0') == 0x0B30 && Digit('4') == 0x0534 && AltDigit('0') == 0x8100 &&
              AltDigit('4') == 0x7B00);

}  // namespace editor::keys
