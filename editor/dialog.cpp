/*
 * Draws the shared box and sorts each event into confirm, cancel or neither. Run feeds events to
 * Meaning, and keys that Meaning leaves unanswered go on to the caller's handler, which can show
 * its text through DrawField.
 */
#include "dialog.h"

#include "keys.h"
#include "mous.h"

#include <pc/kit.h>

namespace editor {

namespace {

namespace kit = pc::kit;

constexpr int boxWidth = 150;
constexpr int boxHeight = 80;
constexpr int frameColour = 1;
constexpr int fieldColour = 0;
constexpr int textColour = 15;

}  // namespace

BoxDialog::BoxDialog(int x, int y)
    : x_(x),
      y_(y),
      saved_(x, y, x + boxWidth, y + boxHeight),
      window_(x, y, boxWidth, boxHeight, 0, 0),
      close_(x + 3, y + 3),
      ok_(x + 82, y + 49, "OK") {
    // Drawing waits for the body, when saved_ has already been constructed over the untouched
    // screen.
    window_.DrawWindow();
    close_.DrawWindow();
    ok_.DrawWindow();
    CursorHidden hidden;
    kit::drawBox(kit::set, frameColour, x + 29, y + 20, x + 121, y + 40);
    DrawField("");
}

void BoxDialog::DrawField(std::string_view text) const {
    CursorHidden hidden;
    // Stays one pixel inside the frame, so clearing leaves the frame whole.
    kit::fillBox(kit::set, fieldColour, x_ + 30, y_ + 21, x_ + 120, y_ + 39);
    kit::drawString(kit::set, textColour, fieldColour, text, x_ + 38, y_ + 22);
}

BoxDialog::Answer BoxDialog::Meaning(const EventMsg& e) {
    if (e.type == keyEventType && e.key == keys::esc) return Answer::cancel;
    // A button acts once per press: the rest of a held press is waited out.
    if (ok_.Clicked(e)) {
        // OK also answers to Enter, and then there is no button to wait for.
        if (e.type == mouseEventType) MouseButtonUp();
        return Answer::confirm;
    }
    if (close_.Clicked(e)) {
        MouseButtonUp();
        return Answer::cancel;
    }
    return Answer::none;
}

}  // namespace editor
