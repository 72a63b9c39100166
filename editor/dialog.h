// The frame the text box and the number box share: a 150 by 80 window with
// a close box at its top left, a one-line field and an "OK" button. The
// screen under it is kept while it is open and put back when it closes.
#pragma once

#include "event.h"
#include "windw.h"

#include <string_view>

namespace editor {

class BoxDialog {
public:
    BoxDialog(int x, int y);
    BoxDialog(const BoxDialog&) = delete;
    BoxDialog& operator=(const BoxDialog&) = delete;

    // Clears the field and writes text in it.
    void DrawField(std::string_view text) const;

    enum class Answer { none, confirm, cancel };
    // Takes events until one confirms (OK or Enter) or cancels (Esc or the
    // close box); every other key's code goes to onKey.
    template <typename OnKey>
    Answer Run(OnKey onKey) {
        EventMsg e;
        for (;;) {
            GetEvent(e);
            const Answer answer = Meaning(e);
            if (answer != Answer::none) return answer;
            if (e.type == keyEventType) onKey(e.key);
        }
    }

    // Characters that fit the field.
    static constexpr int fieldChars = 10;

private:
    Answer Meaning(const EventMsg& e);

    int x_, y_;
    SavedArea saved_;
    Windw window_;
    ShortButton close_;
    Button ok_;
};

}  // namespace editor
