// BIOS keyboard: a queue of 16-bit key codes, scan code * 256 + character,
// as a US keyboard gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc::keyboard {

// "Is a key waiting": never blocks. Under PC_INPUT it looks at the script; a
// poll that finds nothing moves the virtual clock by 1 ms, and a program that
// goes on polling for 60 s of that clock after the script has ended is ended
// as by readKey (the same holds for mouse::read).
bool keyWaiting();
// "Read key": blocks until a key comes. Under PC_INPUT a script that has
// run out writes the snapshot "exhausted" and ends the program with 124.
uint16_t readKey();
// Drops every key in the buffer. Under PC_INPUT the keys of lines that a
// mouse read went past join the buffer only at the next keyboard read
// (keyWaiting or readKey), so a flush before then keeps them for it.
void flush();
// Puts a key into the queue (the window back-end and the script use this).
void push(uint16_t code);

// Key codes named by the programs.
namespace key {
constexpr uint16_t Esc = 0x011B;
constexpr uint16_t Enter = 0x1C0D;
constexpr uint16_t Backspace = 0x0E08;
constexpr uint16_t Tab = 0x0F09;
constexpr uint16_t ShiftTab = 0x0F00;
constexpr uint16_t Space = 0x3920;
constexpr uint16_t Up = 0x4800;
constexpr uint16_t Down = 0x5000;
constexpr uint16_t Left = 0x4B00;
constexpr uint16_t Right = 0x4D00;
constexpr uint16_t Home = 0x4700;
constexpr uint16_t End = 0x4F00;
constexpr uint16_t PgUp = 0x4900;
constexpr uint16_t PgDn = 0x5100;
constexpr uint16_t Ins = 0x5200;
constexpr uint16_t Del = 0x5300;
constexpr uint16_t CtrlHome = 0x7700;
constexpr uint16_t CtrlEnd = 0x7500;
constexpr uint16_t CtrlPgUp = 0x8400;
constexpr uint16_t CtrlPgDn = 0x7600;
constexpr uint16_t CtrlLeft = 0x7300;
constexpr uint16_t CtrlRight = 0x7400;
constexpr uint16_t F1 = 0x3B00;  // F2..F10 follow at +0x0100
constexpr uint16_t F11 = 0x8500;
constexpr uint16_t F12 = 0x8600;
}  // namespace key

inline uint8_t scanCode(uint16_t code) { return uint8_t(code >> 8); }
inline uint8_t character(uint16_t code) { return uint8_t(code & 0xFF); }

// The one table of names to codes: "Esc", "F5", "a", "A", "Alt-1",
// "Ctrl-W", "Shift-Tab", "0x1E61", ... (the names of the input script).
std::optional<uint16_t> codeForName(std::string_view name);

// The same table by key and modifiers, for a window back-end: name is a key
// name without prefixes ("F5", "a", "1", "Left"); when several modifiers are
// held Alt wins over Ctrl, Ctrl over Shift. Empty when the key gives no code
// with these modifiers (Ctrl-1).
enum Modifier : int { shift = 1, ctrl = 2, alt = 4 };
std::optional<uint16_t> codeForKey(std::string_view name, int modifiers);

}  // namespace pc::keyboard
