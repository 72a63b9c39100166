// Input-script pieces for editing sessions: where to click for a cell, a
// chooser's entry, a panel word, and how to type into the boxes. The places
// are the editor's screen layout.
//
// A read of the mouse goes past key lines to the next mouse line, and a
// read of the keyboard past a mouse line to the next key: the editor would
// see them out of order. So every mouse action here stands between two
// snapshots, which wait until what comes before them has been read.
#pragma once

#include <string>

namespace editing {

inline std::string Line(const std::string& text) { return text + "\r\n"; }

inline int CellNumber(int column, int row) { return row * 64 + column; }

// Keeps the lines before it ahead of the lines after it.
inline const std::string inOrder = "snap in_order\n";

inline std::string Click(int x, int y, const char* button = "left") {
    return inOrder + "click " + std::to_string(x) + " " + std::to_string(y) + " " + button + "\n" +
           inOrder;
}

// The middle of a map cell.
inline std::string ClickCell(int column, int row, const char* button = "left") {
    return Click(column * 7 + 3, row * 7 + 3, button);
}

// Right button held from one cell across others, then let go.
inline std::string Drag(std::initializer_list<std::pair<int, int>> cells) {
    std::string s = inOrder;
    for (auto [column, row] : cells)
        s += "press " + std::to_string(column * 7 + 3) + " " + std::to_string(row * 7 + 3) +
             " right\n";
    return s + "release\n" + inOrder;
}

// A panel word whose text starts at (x, y).
inline std::string ClickWord(int x, int y, const char* button = "left") {
    return Click(x + 3, y + 7, button);
}

// Entry `entry` of a side list: columns start at x and at the entry
// numbers given (the first column at 0), 20 pixels a line from y = 20.
inline std::string PickSide(int entry,
                            std::initializer_list<std::pair<int, int>> columns = {{520, 0}}) {
    int x = 520, first = 0;
    for (auto [columnX, columnFirst] : columns)
        if (entry >= columnFirst) {
            x = columnX;
            first = columnFirst;
        }
    return ClickWord(x, 20 + 20 * (entry - first));
}

// Entry `entry` of the full-screen trigger or team-type list.
inline std::string PickFull(int entry) {
    static const int columnX[] = {20, 120, 240, 360, 480, 600, 720};
    return ClickWord(columnX[entry / 20], 40 + 20 * (entry % 20));
}

// A number typed into the number box over what it holds, then Enter.
inline std::string TypeNumber(const std::string& digits) {
    return "key Backspace\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"
           "key Backspace\ntype " +
           digits + "\nkey Enter\n";
}

// The side lists' columns.
const std::initializer_list<std::pair<int, int>> unitColumns = {{520, 0}, {580, 14}};
const std::initializer_list<std::pair<int, int>> structureColumns = {
    {520, 0}, {580, 21}, {640, 41}};
const std::initializer_list<std::pair<int, int>> overlayColumns = {{520, 0}, {580, 15}};

}  // namespace editing
