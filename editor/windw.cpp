/*
 * Draws the editor's widgets and turns events into clicks on them. Windw holds the rectangle, the
 * frames and the hit test; buttons, tiles and words build on it with their own look and click
 * methods. A button's Clicked goes through PressIf, which shows the press and redraws the button
 * before 1 is returned. Hot words and bin words are hit by their text box instead of the window
 * rectangle. Labelled buttons learn their keys while being drawn, so they have to be drawn before
 * those keys can work.
 */
#include "windw.h"

#include "keys.h"
#include "mous.h"

#include <pc/keyboard.h>
#include <pc/kit.h>
#include <pc/machine.h>
#include <pc/timer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace editor {

namespace kit = pc::kit;

using keys::Ctrl;
using keys::Letter;

// Indexed by capital letter minus 'A': a label marked "^D" uses slot 3, a plain d, while "^C" uses
// slot 2, Ctrl and c. The order of the entries is therefore fixed.
const unsigned int ctrlkeys[26] = {
    Ctrl('a'),   keys::Shifted('b'), Ctrl('c'), Letter('d'), Letter('e'), Ctrl('f'),   Ctrl('g'),
    Ctrl('h'),   Ctrl('i'),          Ctrl('j'), Letter('k'), Ctrl('l'),   Letter('m'), Letter('n'),
    Letter('o'), keys::left,         Ctrl('q'), Letter('r'), Letter('s'), Ctrl('t'),   Letter('u'),
    Ctrl('v'),   Ctrl('w'),          Ctrl('x'), Letter('y'), Ctrl('z'),
};

namespace {

// Fixed-size text fields keep what fits and stay terminated.
template <size_t N>
void CopyText(char (&to)[N], const char* from) {
    // A null text becomes an empty one.
    std::snprintf(to, N, "%s", from ? from : "");
}

// Characters are 8 pixels wide, so "Current" measures 56.
int TextWidth(const char* s) { return 8 * int(std::strlen(s)); }

bool IsMouse(const EventMsg& e, int button) {
    return e.type == mouseEventType && e.button == button;
}

// Both edges are left out: with low 10 and size 10, the values 11 to 19 count. A click on the
// outermost frame line is thus no hit.
bool StrictlyWithin(int v, int low, int size) { return low < v && v < low + size; }

bool IsShortcut(const EventMsg& e, unsigned int hotkey, int altkey) {
    return e.type == keyEventType && (e.key == hotkey || e.key == unsigned(altkey));
}

template <typename B>
int PressIf(B& b, bool hit) {
    // The press is shown before the caller hears of the click, so the action it starts comes after
    // the button is up again.
    if (!hit) return 0;
    b.ClickButton();
    return 1;
}

template <typename W>
bool InTextBox(const W& w, const EventMsg& e, int button) {
    return IsMouse(e, button) && StrictlyWithin(e.mx, w.text_x, w.text_w) &&
           StrictlyWithin(e.my, w.text_y, w.text_h);
}

// Erases as wide as the text drawn before, so a shorter text leaves no trace
// of a longer one; remeasure makes the box follow the new text.
template <typename W>
void RedrawText(W& w, bool remeasure) {
    CursorHidden hidden;
    kit::fillBox(kit::set, w.bcolour, w.text_x, w.text_y, w.text_x + w.text_w, w.text_y + w.text_h);
    if (remeasure) w.text_w = TextWidth(w.text);
    kit::drawString(kit::set, w.tcolour, w.bcolour, w.text, w.text_x, w.text_y);
}

}  // namespace

// ---- SavedArea ----

SavedArea::SavedArea(int x1, int y1, int x2, int y2) : x_(x1), y_(y1) {
    CursorHidden hidden;
    // A handle other than 0 means the copy is in XMS. Otherwise the heap is tried, and if that
    // fails too, nothing is kept and the destructor leaves the screen alone.
    handle_ = kit::getBlockToXms(x1, y1, x2, y2);
    if (handle_ != 0) return;
    block_ = static_cast<RasterBlock*>(std::malloc(kit::blockBytes(x2 - x1, y2 - y1)));
    if (block_) kit::getBlock(x1, y1, x2, y2, block_);
}

SavedArea::SavedArea() : whole_(true) {
    CursorHidden hidden;
    handle_ = kit::getScreenToXms();
    if (handle_ != 0) return;
    block_ = static_cast<RasterBlock*>(std::malloc(kit::blockBytes(kit::maxX, kit::maxY)));
    if (block_) kit::getBlock(0, 0, kit::maxX, kit::maxY, block_);
}

// Puts the saved pixels back, then gives up the memory. Overlapping areas have to be destroyed in
// the reverse order of their making, as locals are, or an older picture ends up under a newer one.
SavedArea::~SavedArea() {
    CursorHidden hidden;
    if (handle_ != 0) {
        // A whole-screen save was taken by a different call from a block and needs the matching
        // one to restore it.
        if (whole_) kit::putScreenFromXms(handle_);
        else kit::putBlockFromXms(kit::set, x_, y_, handle_);
        kit::freeXms(handle_);
    } else if (block_) {
        kit::putBlock(kit::set, x_, y_, block_);
    }
    std::free(block_);
}

// ---- Windw ----

Windw::Windw(int x, int y, int w, int h, int brd, int buf)
    : wx(x), wy(y), ww(w), wh(h), border(brd), buffered(buf) {}

// The saved screen block is left out: each destructor frees its own buffer, so a shared one would
// be freed twice.
Windw::Windw(const Windw& other)
    : wx(other.wx),
      wy(other.wy),
      ww(other.ww),
      wh(other.wh),
      border(other.border),
      buffered(other.buffered),
      eventMsg(other.eventMsg) {}

// Drops this window's saved block without putting it back on the screen, unlike the destructor.
// The cleared pointer lets the next DrawWindow save the screen afresh at the new place.
// Self-assignment has to return early, or it would lose the block for nothing.
Windw& Windw::operator=(const Windw& other) {
    if (this == &other) return *this;
    std::free(buffer);
    buffer = nullptr;
    wx = other.wx;
    wy = other.wy;
    ww = other.ww;
    wh = other.wh;
    border = other.border;
    buffered = other.buffered;
    eventMsg = other.eventMsg;
    return *this;
}

Windw::~Windw() {
    if (buffered && buffer) {
        CursorHidden hidden;
        // The block goes back to the current wx and wy, so a buffered window must not be moved
        // between its first drawing and its end.
        kit::putBlock(kit::set, wx, wy, buffer);
    }
    std::free(buffer);
}

bool Windw::Inside(const EventMsg& e) const {
    return StrictlyWithin(e.mx, wx, ww) && StrictlyWithin(e.my, wy, wh);
}

bool Windw::Hit(const EventMsg& e, int button) const { return IsMouse(e, button) && Inside(e); }

// The frame is two pixels thick, light at the top and left, dark at the bottom and right. It
// reaches wx + ww and wy + wh inclusive, so a width of 55 covers 56 columns.
void Windw::DrawRaisedFrame() const {
    const int x = wx, y = wy, w = ww, h = wh;
    kit::drawLine(kit::set, litColour, x, y, x + w, y);
    kit::drawLine(kit::set, litColour, x + 1, y + 1, x + w - 1, y + 1);
    kit::drawLine(kit::set, litColour, x, y, x, y + h);
    kit::drawLine(kit::set, litColour, x + 1, y + 1, x + 1, y + h - 1);
    kit::drawLine(kit::set, shadeColour, x + 2, y + h - 1, x + w - 1, y + h - 1);
    kit::drawLine(kit::set, shadeColour, x + 1, y + h, x + w, y + h);
    kit::drawLine(kit::set, shadeColour, x + w - 1, y + 2, x + w - 1, y + h - 1);
    kit::drawLine(kit::set, shadeColour, x + w, y + 1, x + w, y + h);
}

void Windw::DrawWindow() {
    CursorHidden hidden;
    // The screen under the window is saved on the first drawing only: a
    // later one would save the window itself and leak the first block.
    if (buffered && !buffer) {
        buffer = static_cast<RasterBlock*>(std::malloc(kit::blockBytes(ww, wh)));
        if (buffer) kit::getBlock(wx, wy, wx + ww, wy + wh, buffer);
    }
    DrawRaisedFrame();
    // The fill starts inside the two-pixel frame and wipes whatever was on the face, so labels and
    // signs are drawn after this call.
    kit::fillBox(kit::set, faceColour, wx + 2, wy + 2, wx + ww - 2, wy + wh - 2);
    if (border) DrawEngravedFrame();
}

// Dark and light are swapped against the raised frame, which makes the line look cut in. It lies
// 10 pixels inside each edge, so a bordered window needs to be more than 20 wide and high.
void Windw::DrawEngravedFrame() const {
    const int x = wx, y = wy, w = ww, h = wh;
    kit::drawLine(kit::set, shadeColour, x + 10, y + 10, x + w - 10, y + 10);
    kit::drawLine(kit::set, shadeColour, x + 10, y + 10, x + 10, y + h - 10);
    kit::drawLine(kit::set, litColour, x + w - 10, y + 10, x + w - 10, y + h - 10);
    kit::drawLine(kit::set, litColour, x + 10, y + h - 10, x + w - 10, y + h - 10);
}

void Windw::RunWindow() { GetEvent(eventMsg); }

// Does not come back: the program ends with exit code 3 after a key. Graphics are left first so
// that the message appears on the text screen.
void Windw::WindwError(const char* s) {
    kit::returnToText();
    std::string message = "ERROR: ";
    message += s ? s : "";
    message += "\nPress any key";
    pc::console::print(message);
    pc::console::waitKey();
    pc::exitProgram(3);
}

// The face moves one pixel down and right; then the frame is drawn sunken
// (first colour on the top and left edges, second on the others).
void Windw::PressFace() const {
    const int x = wx, y = wy, w = ww, h = wh;
    // Below this size there is no face left between the frames to move.
    if (w > 4 && h > 4) {
        auto* face = static_cast<RasterBlock*>(std::malloc(size_t(w - 2) * size_t(h - 2) + 4));
        if (face) {
            kit::getBlock(x + 2, y + 2, x + w - 2, y + h - 2, face);
            // Columns x + 2 to x + w - 2 land on x + 3 to x + w - 1, over the inner frame line.
            // That is why ShowPressed draws the sunken frame after this.
            kit::putBlock(kit::set, x + 3, y + 3, face);
            std::free(face);
        }
    }
}

// Leaves the button looking pressed; the caller has to redraw it to raise it again. The pause runs
// with the cursor still hidden.
void Windw::ShowPressed(int first, int second, void (*pause)()) const {
    CursorHidden hidden;
    PressFace();
    DrawSunkenFrame(first, second);
    pause();
}

void Windw::DrawSunkenFrame(int first, int second) const {
    const int x = wx, y = wy, w = ww, h = wh;
    kit::drawLine(kit::set, first, x, y, x + w, y);
    kit::drawLine(kit::set, first, x, y, x, y + h);
    kit::drawLine(kit::set, first, x + 1, y + 1, x + w - 1, y + 1);
    kit::drawLine(kit::set, first, x + 1, y + 1, x + 1, y + h - 1);
    kit::drawLine(kit::set, second, x + 1, y + h, x + w, y + h);
    kit::drawLine(kit::set, second, x + w, y, x + w, y + h);
    kit::drawLine(kit::set, second, x + 2, y + h - 1, x + w - 1, y + h - 1);
    kit::drawLine(kit::set, second, x + w - 1, y + 1, x + w - 1, y + h - 1);
}

// ---- labelled buttons ----

namespace {

// Takes the "^" marks out of a label; the letter after the last one (A to
// Z) selects the hot key. A "^" before anything else binds nothing.
std::string LabelText(const char* label, unsigned int& hotkey) {
    std::string shown;
    for (const char* p = label; *p; ++p) {
        if (*p != '^') {
            shown += *p;
            continue;
        }
        // "^OK" gives "OK" and the key in slot 14. A label without a usable mark leaves hotkey as
        // it was, and a "^" at the very end meets the terminator and binds nothing.
        if (p[1] >= 'A' && p[1] <= 'Z') hotkey = ctrlkeys[p[1] - 'A'];
    }
    return shown;
}

template <typename B>
void DrawLabelled(B& b, bool isButton, int textDy) {
    // The qualified call is needed: a plain DrawWindow would pick the button's own, which calls
    // this function again.
    b.Windw::DrawWindow();
    CursorHidden hidden;
    const std::string shown = LabelText(b.label, b.hotkey);
    // The match is exact and made on the text without marks. "Yes" and "No" get Enter and Esc on a
    // Button only; a LongButton passes false and gets them just for the other words.
    if (shown == "OK" || (isButton && shown == "Yes")) b.altkey = int(keys::enter);
    else if (shown == "CANCEL" || shown == "CLOSE" || (isButton && shown == "No"))
        b.altkey = int(keys::esc);
    // Half of an 8-pixel character is 4, so the text is centred: "OK" on a Button 55 wide starts
    // at 27 - 8 = 19 from the left.
    kit::drawString(kit::set, labelColour, faceColour, shown,
                    b.wx + b.ww / 2 - 4 * int(shown.size()), b.wy + textDy);
}

}  // namespace

Button::Button(int x, int y, const char* s) : Windw(x, y, 55, 24, 0, 0) { CopyText(label, s); }

void Button::DrawWindow() { DrawLabelled(*this, true, 6); }

int Button::Clicked(EventMsg e) {
    return PressIf(*this, Hit(e, 1) || IsShortcut(e, hotkey, altkey));
}

// The closing DrawWindow raises the face again and restores the label that the shifted copy had
// smeared.
void Button::ClickButton() {
    ShowPressed(shadeColour, litColour, [] { kit::retraceDelay(10); });
    DrawWindow();
}

LongButton::LongButton(int x, int y, const char* s) : Windw(x, y, 100, 19, 0, 0) {
    CopyText(label, s);
}

void LongButton::DrawWindow() { DrawLabelled(*this, false, 2); }

int LongButton::Clicked(EventMsg e) {
    return PressIf(*this, Hit(e, 1) || IsShortcut(e, hotkey, altkey));
}

// The pressed frame keeps the raised colours.
void LongButton::ClickButton() {
    ShowPressed(litColour, shadeColour, [] { kit::retraceDelay(10); });
    DrawWindow();
}

// ---- unlabelled buttons ----

ShortButton::ShortButton(int x, int y) : Windw(x, y, 25, 10, 0, 0) {}

void ShortButton::DrawWindow() { Windw::DrawWindow(); }

// There is no label and so no key: only the left mouse button works it.
int ShortButton::Clicked(EventMsg e) { return PressIf(*this, Hit(e, 1)); }

void ShortButton::ClickButton() {
    ShowPressed(shadeColour, litColour, [] { pc::timer::delayMs(65); });
    DrawWindow();
}

SmallButton::SmallButton(int x, int y) : Windw(x, y, 10, 10, 0, 0) {}

void SmallButton::DrawWindow() { Windw::DrawWindow(); }

int SmallButton::Clicked(EventMsg e) { return PressIf(*this, Hit(e, 1)); }

void SmallButton::ClickButton() {
    ShowPressed(shadeColour, litColour, [] { pc::timer::delayMs(65); });
    DrawWindow();
}

// ---- Tile ----

Tile::Tile(int x, int y, int width, int height, int col)
    : Windw(x, y, width, height, 1, 0), colour(col) {}

// Draws everything itself instead of using DrawWindow, as the face takes the tile's own colour.
// The raised line is a single pixel, set one in from the edge, so the outermost pixels keep what
// was there.
void Tile::DrawTile() {
    CursorHidden hidden;
    const int x = wx, y = wy, w = ww, h = wh;
    kit::drawLine(kit::set, litColour, x + 1, y + 1, x + w - 1, y + 1);
    kit::drawLine(kit::set, litColour, x + 1, y + 1, x + 1, y + h - 1);
    kit::drawLine(kit::set, shadeColour, x + 2, y + h - 1, x + w - 1, y + h - 1);
    kit::drawLine(kit::set, shadeColour, x + w - 1, y + 2, x + w - 1, y + h - 1);
    kit::fillBox(kit::set, colour, x + 2, y + 2, x + w - 2, y + h - 2);
    DrawEngravedFrame();
}

// A tile shows no press; this is only a short wait.
void Tile::ClickTile() {
    CursorHidden hidden;
    pc::timer::delayMs(30);
}

// The button is not looked at, so any mouse event inside counts. LeftClicked and RightClicked tell
// buttons 1 and 2 apart.
int Tile::Clicked(EventMsg e) { return e.type == mouseEventType && Inside(e) ? 1 : 0; }
int Tile::LeftClicked(EventMsg e) { return Hit(e, 1) ? 1 : 0; }
int Tile::RightClicked(EventMsg e) { return Hit(e, 2) ? 1 : 0; }

// ---- ListItem ----

ListItem::ListItem(int x, int y, int colour1, int colour2, const char* txt, int num)
    : Windw(x, y, TextWidth(txt ? txt : ""), 14, 0, 0),
      number(num),
      bcolour(colour1),
      tcolour(colour2),
      text_x(x),
      text_y(y),
      text_w(8),
      text_h(14) {
    CopyText(text, txt);
}

// text_w starts at 8, so the first drawing erases one character's width and only then takes the
// real one: "abcde" makes it 40 for the next erase. Clicks are tested on the window's width, set
// by the constructor.
void ListItem::DrawLItem() { RedrawText(*this, true); }

int ListItem::Clicked(EventMsg e, int& var) {
    if (!Hit(e, 1)) return 0;
    // The item's number is written only on a hit, so one variable can be passed along a whole
    // list.
    var = number;
    return 1;
}

// ---- HotWord ----

HotWord::HotWord(int x, int y, int colour1, int colour2, const char* txt)
    : Windw(x, y, TextWidth(txt ? txt : ""), 14, 0, 0),
      bcolour(colour1),
      tcolour(colour2),
      text_x(x),
      text_y(y),
      text_w(0),
      text_h(14) {
    CopyText(text, txt);
    // Measured on the stored copy, not on txt, so a text that was cut to fit gets the width it is
    // drawn with. DrawSetWord relies on this, as it does not measure again.
    text_w = TextWidth(text);
}

// The window's width stays as constructed, but TextHit uses the text box, so the clickable area
// follows the new text.
void HotWord::DrawWord(const char* txt) {
    CopyText(text, txt);
    RedrawText(*this, true);
}

void HotWord::DrawSetWord() { RedrawText(*this, false); }

int HotWord::TextHit(const EventMsg& e, int button) const {
    return InTextBox(*this, e, button) ? 1 : 0;
}

int HotWord::LClicked(EventMsg e) { return TextHit(e, 1); }
int HotWord::RClicked(EventMsg e) { return TextHit(e, 2); }

// ---- BinWord ----

BinWord::BinWord(int x, int y, int colour1, int colour2, const char* txt0, const char* txt1)
    : Windw(x, y, TextWidth(txt0 ? txt0 : ""), 14, 0, 0),
      bcolour(colour1),
      tcolour(colour2),
      text_x(x),
      text_y(y),
      text_w(0),
      text_h(14) {
    CopyText(zero, txt0);
    CopyText(one, txt1);
    // The word starts out as the text for 1, and its first width comes from that, until DrawWord
    // is given a value.
    CopyText(text, one);
    text_w = TextWidth(text);
}

// A value other than 0 or 1 redraws the text already there.
void BinWord::DrawWord(long var) {
    if (var == 0) CopyText(text, zero);
    else if (var == 1) CopyText(text, one);
    RedrawText(*this, true);
}

int BinWord::Flip(const EventMsg& e, int button, long& var) {
    if (!InTextBox(*this, e, button)) return 0;
    // Flips the lowest bit, so 0 and 1 change places; DrawWord then shows the text for the new
    // value.
    var ^= 1;
    DrawWord(var);
    kit::retraceDelay(10);
    return 1;
}

int BinWord::LClicked(EventMsg e, long& var) { return Flip(e, 1, var); }
int BinWord::RClicked(EventMsg e, long& var) { return Flip(e, 2, var); }

// ---- RadioButton ----

RadioButton::RadioButton(int x, int y, int colour1, int colour2, int num)
    : Windw(x, y, 10, 10, 0, 0),
      number(num),
      bcolour(colour1),
      highcol(colour2),
      rx(x + 2),
      ry(y + 2) {}

void RadioButton::DrawRadio(int& var) {
    CursorHidden hidden;
    kit::fillCircle(kit::set, var == number ? highcol : bcolour, rx, ry, 4);
    kit::drawCircle(kit::set, 0, rx, ry, 4);
}

// Only this button is redrawn. The one chosen before keeps its highlight until its own DrawRadio
// runs with the changed variable.
int RadioButton::Clicked(EventMsg e, int& var) {
    if (!Hit(e, 1)) return 0;
    var = number;
    DrawRadio(var);
    return 1;
}

// ---- spin buttons ----

namespace {

// Values are 32-bit on the screen; the limits are compared without
// wrapping so that a step never jumps over them.
std::string UnsignedText(long num) {
    char text[16];
    // Negative numbers show as their unsigned 32-bit value: -1 reads 4294967295, which at ten
    // digits fits the buffer.
    std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(static_cast<uint32_t>(num)));
    return text;
}

template <typename B>
void DrawSpin(B& b, long num, bool plus, bool eraseFirst) {
    CursorHidden hidden;
    // Needed when a number gets shorter: 99 drawn over 100 would leave the last 0 standing.
    // MinusButton asks for it with a box of 40 by 16, while AddButton's box is empty and is not
    // erased.
    if (eraseFirst)
        kit::fillBox(kit::set, b.bcolour, b.text_x, b.text_y, b.text_x + b.text_w,
                     b.text_y + b.text_h);
    b.Windw::DrawWindow();
    kit::drawLine(kit::set, 0, b.bx + 3, b.by + 5, b.bx + 7, b.by + 5);
    if (plus) kit::drawLine(kit::set, 0, b.bx + 5, b.by + 3, b.bx + 5, b.by + 7);
    kit::drawString(kit::set, b.tcolour, b.bcolour, UnsignedText(num), b.text_x, b.text_y);
}

// Waits until the left button is let go or the pointer leaves the button.
void WaitReleaseOrLeave(const Windw& b) {
    // Polls without a pause. The release count catches a button let go between two looks, even if
    // it is down again; the status check ends the wait when the pointer is outside or no button is
    // held.
    for (;;) {
        int x = 0, y = 0, buttons = 0;
        if (kit::mouseReleases(1, x, y) > 0) return;
        kit::mouseStatus(x, y, buttons);
        if (!(b.wx < x && x < b.wx + b.ww && b.wy < y && y < b.wy + b.wh)) return;
        if (buttons == 0) return;
    }
}

// The kit counts releases since it was last asked; a click starts afresh.
void ForgetReleases() {
    int x = 0, y = 0;
    kit::mouseReleases(1, x, y);
}

// A held press (flag) changes the value once: it waits for the release
// before the new value is shown.
template <typename B>
void ShowStep(B& b, char flag, long& num) {
    if (flag) WaitReleaseOrLeave(b);
    // This also raises the button, which the click before it left pressed. With flag at 0 the new
    // value appears at once.
    b.DrawButton(num);
    if (flag) kit::retraceDelay(12);
}

}  // namespace

AddButton::AddButton(int x, int y, int colour1, int colour2, int t_x, int t_y)
    : Windw(x, y, 10, 10, 0, 0),
      bcolour(colour1),
      tcolour(colour2),
      text_x(t_x),
      text_y(t_y),
      text_w(0),
      text_h(0),
      bx(x),
      by(y) {}

void AddButton::DrawButton(long& num) { DrawSpin(*this, num, true, false); }

void AddButton::ClickAddButton() {
    ShowPressed(shadeColour, litColour, [] { kit::retraceDelay(4); });
}

int AddButton::Clicked(char flag, EventMsg e, long& num, long value, long step) {
    // Has to come before the wait in ShowStep, which an older release would end at once.
    ForgetReleases();
    // The limit itself is never reached: with value 100 and step 1, 98 goes to 99, but 99 stays. A
    // refused step shows no press and returns 0, just like a miss.
    if (!(Hit(e, 1) && int64_t(num) + int64_t(step) < int64_t(value))) return 0;
    num += step;
    ClickAddButton();
    ShowStep(*this, flag, num);
    return 1;
}

MinusButton::MinusButton(int x, int y, int colour1, int colour2, int t_x, int t_y)
    : Windw(x, y, 10, 10, 0, 0),
      bcolour(colour1),
      tcolour(colour2),
      text_x(t_x),
      text_y(t_y),
      text_w(40),
      text_h(16),
      bx(x),
      by(y) {}

void MinusButton::DrawButton(long& num) { DrawSpin(*this, num, false, true); }

void MinusButton::ClickMinusButton() {
    ShowPressed(shadeColour, litColour, [] { kit::retraceDelay(4); });
}

int MinusButton::Clicked(char flag, EventMsg e, long& num, long value, long step) {
    ForgetReleases();
    // Here too the limit is exclusive, from below: value -1 lets 1 go down to 0 and stops there,
    // while value 0 would stop at 1.
    if (!(Hit(e, 1) && int64_t(num) - int64_t(step) > int64_t(value))) return 0;
    num -= step;
    ClickMinusButton();
    ShowStep(*this, flag, num);
    return 1;
}

}  // namespace editor
