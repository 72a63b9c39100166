/*
 * Shows data as text or as rows of 16 hex bytes, without holding all of it in memory. ByteWindow
 * serves bytes by position and reloads its buffer when one lies outside; Viewer keeps the start of
 * the top row and draws the page from there. nextRow decides where rows begin: Down follows it, Up
 * must land on a start that it would also produce, and the drawing has to break rows at the same
 * places. The wrap switch outlasts a viewing, while position and side scroll start afresh.
 */
#include "viewers/textview.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pc/keyboard.h"
#include "report.h"
#include "text.h"
#include "textkit.h"

namespace {

bool wrap = false;

constexpr int64_t windowCapacity = 65520;
// Half the buffer, so that after a reload there is room to scroll both ways before the next one.
constexpr int64_t reloadMargin = 32760;
constexpr int firstDataRow = 2;
constexpr int lastDataRow = 24;
// 24 - 2 + 1 = 23 rows, between the title in row 1 and the status line in row 25.
constexpr int dataRows = lastDataRow - firstDataRow + 1;
constexpr uint8_t reloadColour = 0x4F;
constexpr uint8_t wrapColour = 0x1F;

bool isLineEnd(uint8_t b) { return b == 13 || b == 10; }
// CR LF and LF CR count as one line end. Two equal bytes are two line ends, which keeps empty
// lines.
bool isPair(uint8_t a, uint8_t b) { return (a == 13 && b == 10) || (a == 10 && b == 13); }

// Uses the cell that also holds the end mark. A reload leaves it blank, so run puts the mark back
// after each key.
void showIndicator(char c) {
    setTextAttribute(reloadColour);
    putText(80, 25, std::string(1, c));
    setTextAttribute(colour::normal);
}

[[noreturn]] void internalError(std::string_view text) {
    setTextAttribute(colour::normal);
    fullWindow();
    clearScreen();
    errorExit(text);
}

// The data seen through a buffer of at most 65520 bytes.
class ByteWindow {
public:
    ByteWindow(pc::dos::Handle file, int64_t base, int64_t size)
        : file_(file), base_(base), size_(size), buffer_(size_t(std::min(size, windowCapacity))) {
        load(0);
    }

    // The position must lie from 0 to size - 1. Inside the buffer this is a plain lookup;
    // otherwise the buffer is moved first, with an R on screen meanwhile.
    uint8_t at(int64_t p) {
        if (p >= start_ && p < start_ + length_) return buffer_[size_t(p - start_)];
        showIndicator('R');
        if (p < start_) {
            if (start_ == 0)
                internalError("Internal Error : Requested byte before start of file !");
            // Going back to p = 100000 loads from 67240, so the bytes in front of p are at hand
            // for further steps up.
            load(std::max<int64_t>(0, p - reloadMargin));
        } else {
            if (p >= size_) internalError("Internal Error : Requested byte beyond end of file !");
            // With size 200000, p = 70000 loads from 102760 - 65520 = 37240. Near the end the
            // window stops at the last byte: p = 199000 loads from 134480.
            load(std::max<int64_t>(0, std::min(p + reloadMargin, size_) - windowCapacity));
        }
        showIndicator(' ');
        return buffer_[size_t(p - start_)];
    }

private:
    void load(int64_t start) {
        start_ = start;
        // Shorter than the buffer when the data ends sooner. Positions count from the start of the
        // data, so base_ is added for the file.
        length_ = std::min(windowCapacity, size_ - start);
        int code = pc::dos::seek(file_, base_ + start_, pc::dos::Origin::start);
        if (code == 0) code = pc::dos::readExact(file_, buffer_.data(), size_t(length_));
        if (code != 0) runtimeError(code);
    }

    pc::dos::Handle file_;
    int64_t base_, size_;
    std::vector<uint8_t> buffer_;
    int64_t start_ = 0, length_ = 0;
};

class Viewer {
public:
    Viewer(const ViewRequest& r, int64_t base, char mode)
        : data_(r.file, base, r.size),
          size_(r.size),
          hex_(mode == 'H'),
          allowed_(r.allowed),
          labels_(r.allowedLabels),
          title_(r.title),
          type_(r.type) {}

    char run();

private:
    // Rows
    std::optional<int64_t> nextRow(int64_t from);
    int64_t lineStartBefore(int64_t p);
    bool down();
    bool up();

    // Drawing
    void drawTitle();
    void drawStatus();
    void drawPage();
    void drawTextPage();
    void drawHexPage();
    void putRow(int row, const std::string& text);
    void showEndIndicator(bool moved, bool refusedAtTop);

    ByteWindow data_;
    int64_t size_;
    bool hex_;
    std::string allowed_, labels_, title_, type_;
    // Position of the first byte of the top row; it must be a row start, since drawing and nextRow
    // begin there.
    int64_t top_ = 0;
    // Counts rows from 1; with wrap on, a long line counts once for each row it fills.
    int64_t line_ = 1;
    // The text column shown at the left edge, from 1.
    int hScroll_ = 1;
    bool atEnd_ = false;
    char indicator_ = ' ';  // column 80 of the status line
};

// Start of the row after the one at from, in the current mode; nothing when
// the data ends before another row starts.
std::optional<int64_t> Viewer::nextRow(int64_t from) {
    if (hex_) {
        // With 32 bytes the row at 0 is followed by 16, and the row at 16 is the last.
        if (from + 16 >= size_) return std::nullopt;
        return from + 16;
    }
    int64_t p = from;
    int n = 0;
    while (p < size_ && !isLineEnd(data_.at(p)) && (!wrap || n < 80)) {
        ++p;
        ++n;
    }
    if (p >= size_) return std::nullopt;
    // A full row ends here even if a line end comes next. A line of exactly 80 characters is
    // therefore followed by an empty row, just as drawTextPage draws it.
    if (wrap && n == 80) return p;
    const uint8_t end = data_.at(p);
    int64_t q = p + 1;
    if (q < size_ && isPair(end, data_.at(q))) ++q;
    // A line end that closes the data starts no further row.
    if (q >= size_) return std::nullopt;
    return q;
}

// A position from which reading forward is certain to meet the same line
// starts as reading from the top: the start of the line holding p - 1,
// found behind the run of line ends in front of p.
int64_t Viewer::lineStartBefore(int64_t p) {
    // Read backwards, a run of line ends does not show which bytes form pairs, so the whole run is
    // skipped. In "ab", CR LF, CR LF, "cd" the search from position 6 returns 0, and up then walks
    // 0, 4, 6 and settles on 4, the empty line.
    int64_t q = p - 1;
    while (q >= 0 && isLineEnd(data_.at(q))) --q;
    while (q >= 0 && !isLineEnd(data_.at(q))) --q;
    return q + 1;
}

bool Viewer::down() {
    auto next = nextRow(top_);
    if (!next) return false;
    top_ = *next;
    ++line_;
    return true;
}

bool Viewer::up() {
    if (top_ == 0) return false;
    if (hex_) {
        top_ = std::max<int64_t>(0, top_ - 16);
    } else if (wrap && !isLineEnd(data_.at(top_ - 1))) {
        // With no line end just before it, the top row continues a wrapped line, so the row above
        // is exactly 80 bytes long.
        top_ = std::max<int64_t>(0, top_ - 80);
    } else {
        int64_t row = lineStartBefore(top_);
        int64_t previous = row;
        // Steps forward until the next row would be the current top; previous then holds the row
        // above it.
        while (row < top_) {
            previous = row;
            auto next = nextRow(row);
            if (!next) break;
            row = *next;
        }
        top_ = previous;
    }
    // Reaching the top sets the number back to 1, whatever the count was.
    line_ = top_ == 0 ? 1 : std::max<int64_t>(1, line_ - 1);
    return true;
}

void Viewer::putRow(int row, const std::string& text) {
    setTextAttribute(colour::normal);
    putText(1, row, padRight(text, 80).substr(0, 80));
}

void Viewer::drawTitle() { drawViewerTitle(title_, type_); }

void Viewer::drawStatus() {
    setTextAttribute(colour::highlight);
    putText(1, 25, std::string(80, ' '));
    putText(1, 25, "Line : ");
    putText(8, 25, padRight(decimal(line_), 7));
    // Rounds to the nearest percent: top 125 of 1000 gives (25000 + 1000) / 2000 = 13. The size is
    // not zero here, because TextHexViewer turns empty data away.
    const int64_t percent = (top_ * 200 + size_) / (size_ * 2);
    putText(15, 25, "  " + padRight(decimal(percent) + "%", 4));
    if (!hex_)
        putText(23, 25,
                hScroll_ == 1 ? std::string(9, ' ') : padRight("+" + decimal(hScroll_ - 1), 9));
    putMarkedText(40, 25, labels_);
    if (!hex_ && wrap) {
        setTextAttribute(wrapColour);
        putText(79, 25, "W");
    }
    setTextAttribute(colour::normal);
}

// A redrawn page tells whether the end is on screen; a refused Up at the
// top says so until the next page; anything else leaves the mark alone.
void Viewer::showEndIndicator(bool moved, bool refusedAtTop) {
    if (moved) indicator_ = atEnd_ ? 'B' : ' ';
    else if (refusedAtTop) indicator_ = 'T';
    showIndicator(indicator_);
}

void Viewer::drawTextPage() {
    std::vector<std::string> rows(dataRows, std::string(80, ' '));
    int64_t j = top_;
    int row = 0;
    int64_t k = 1;
    const int64_t lastColumn = hScroll_ + 79;
    while (row < dataRows && j < size_) {
        const uint8_t b = data_.at(j++);
        if (isLineEnd(b)) {
            row++;
            k = 1;
            if (j < size_ && isPair(b, data_.at(j))) ++j;
        } else {
            // With hScroll_ at 11, column 11 of a line lands in screen column 1; columns to its
            // left are counted but not stored.
            const int64_t c = k - hScroll_ + 1;
            if (c >= 1 && c <= 80) rows[size_t(row)][size_t(c - 1)] = char(b);
            ++k;
        }
        // The row is full. With wrap on, the next byte opens a new row; without it, the rest of
        // the line is read and dropped, including its line end, so that the line takes one row.
        if (k > lastColumn) {
            if (!wrap) {
                uint8_t e = 0;
                while (j < size_) {
                    e = data_.at(j++);
                    if (isLineEnd(e)) break;
                }
                if (isLineEnd(e) && j < size_ && isPair(e, data_.at(j))) ++j;
            }
            row++;
            k = 1;
        }
    }
    atEnd_ = j >= size_;
    for (int r = 0; r < dataRows; ++r) putRow(firstDataRow + r, rows[size_t(r)]);
}

void Viewer::drawHexPage() {
    int64_t j = top_;
    for (int row = firstDataRow; row <= lastDataRow; ++row) {
        std::string text(80, ' ');
        if (j < size_) {
            text.replace(0, 8, hexLong(uint32_t(j)));
            for (int n = 1; n <= 16 && j < size_; ++n, ++j) {
                const uint8_t b = data_.at(j);
                // Bytes 1 to 8 start at columns 11 to 32 and byte 9 at 36, which leaves a wider
                // gap in the middle. The characters follow from column 61.
                const int column = n <= 8 ? 3 * n + 8 : 3 * n + 9;
                text.replace(size_t(column - 1), 2, hexByte(b));
                text[size_t(60 + n - 1)] = char(b);
            }
        }
        putRow(row, text);
    }
    atEnd_ = j >= size_;
}

void Viewer::drawPage() {
    if (hex_) drawHexPage();
    else drawTextPage();
}

char Viewer::run() {
    textMode();
    setDirectWrite(true);
    hideCursor();
    clearScreen();
    drawTitle();
    drawStatus();
    drawPage();
    showEndIndicator(true, false);
    for (;;) {
        const uint16_t key = readKey();
        const char letter = keyLetter(key);
        bool moved = false, refusedAtTop = false, statusChanged = false;
        auto moveUp = [&] {
            if (up()) return true;
            refusedAtTop = true;
            return false;
        };
        switch (key) {
        case pc::keyboard::key::Home:
            // At the top already, Home has nothing to redraw.
            moved = top_ != 0;
            top_ = 0;
            line_ = 1;
            break;
        case pc::keyboard::key::Up: moved = moveUp(); break;
        case pc::keyboard::key::Down: moved = down(); break;
        // Moves up to 23 rows. If the top is reached on the way, moved wins over the refusal, so T
        // appears when the very first step is refused.
        case pc::keyboard::key::PgUp:
            for (int i = 0; i < dataRows && moveUp(); ++i) moved = true;
            break;
        case pc::keyboard::key::PgDn:
            for (int i = 0; i < dataRows && down(); ++i) moved = true;
            break;
        // Walks row by row so that line_ stays right, and ends with the last row at the top of the
        // page.
        case pc::keyboard::key::End:
            while (down()) moved = true;
            break;
        case pc::keyboard::key::Left:
            if (!hex_ && !wrap && hScroll_ >= 2) {
                hScroll_ = std::max(1, hScroll_ - 10);
                moved = true;
            }
            break;
        case pc::keyboard::key::Right:
            if (!hex_ && !wrap && hScroll_ <= 15999) {
                hScroll_ += 10;
                moved = true;
            }
            break;
        default:
            if (letter == 'W' && !hex_) {
                wrap = !wrap;
                if (wrap) hScroll_ = 1;
                // Keeps the row number, not the place in the text: the rows are counted again from
                // the top under the new wrap setting, up to the same number or the last row.
                const int64_t target = line_;
                top_ = 0;
                line_ = 1;
                while (line_ < target && down()) {
                }
                moved = statusChanged = true;
            }
            break;
        }
        // The order matters: the page sets atEnd_, the status line blanks column 80, and the
        // indicator goes there last.
        if (moved) drawPage();
        if (moved || statusChanged) drawStatus();
        showEndIndicator(moved, refusedAtTop);
        if (key == pc::keyboard::key::Esc) return 27;
        if (letter != 0 && allowed_.find(letter) != std::string::npos) return letter;
    }
}

}  // namespace

void drawViewerTitle(std::string_view title, std::string_view type) {
    setTextAttribute(colour::highlight);
    // The title stops short of the type in column 78.
    putText(1, 1, padRight(titleStart() + "File : " + cut(title, 35), 80));
    if (!type.empty()) putText(78, 1, type.substr(0, std::min<size_t>(3, type.size())));
    setTextAttribute(colour::normal);
}

char TextHexViewer(const ViewRequest& request, char mode) {
    // Empty data has no row to show and would make the percentage divide by zero, so the call ends
    // as if Esc was pressed.
    if (request.size == 0) return 27;
    int64_t base = 0;
    // The data starts at the current file position, so it must be read before the viewer's first
    // load moves it.
    const int code = pc::dos::tell(request.file, base);
    if (code != 0) runtimeError(code);
    Viewer viewer(request, base, mode);
    return viewer.run();
}

char ViewAscii(const ViewRequest& request) { return TextHexViewer(request, 'A'); }

char ViewHex(const ViewRequest& request) { return TextHexViewer(request, 'H'); }

bool textWrap() { return wrap; }
void setTextWrap(bool on) { wrap = on; }
