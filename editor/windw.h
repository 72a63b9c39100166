// The editor's widgets: rectangular windows with a bevelled frame, push
// buttons with shortcuts, tiles, clickable words and list entries. The owner
// of a widget calls its click test on every event; there is no routing.
#pragma once

#include "event.h"

#include <pc/kit.h>

namespace editor {

using RasterBlock = pc::kit::RasterBlock;

// The screen under a dialog, kept from construction and put back on
// destruction: in extended memory, or in ordinary memory when there is
// none. Either a rectangle or the whole screen.
class SavedArea {
public:
    SavedArea(int x1, int y1, int x2, int y2);
    SavedArea();  // the whole screen
    ~SavedArea();
    SavedArea(const SavedArea&) = delete;
    SavedArea& operator=(const SavedArea&) = delete;

private:
    int x_ = 0, y_ = 0;
    bool whole_ = false;
    int handle_ = 0;
    RasterBlock* block_ = nullptr;
};

// Frame colours of every widget.
constexpr int litColour = 15;
constexpr int shadeColour = 4;
constexpr int faceColour = 14;
constexpr int labelColour = 0;

// The key a "^" in a button label binds to the letter after it.
extern const unsigned int ctrlkeys[26];

class Windw {
public:
    Windw(int x, int y, int w, int h, int brd, int buf);
    virtual ~Windw();
    // A copy is a new widget at the same place: the screen saved under the
    // original stays the original's. Assigning replaces a widget (the panels
    // put their own words in the shared ones); the replaced widget's saved
    // block is dropped without being put back.
    Windw(const Windw& other);
    Windw& operator=(const Windw& other);

    virtual void DrawWindow();
    virtual void RunWindow();
    [[noreturn]] void WindwError(const char* s);

    RasterBlock* buffer = nullptr;
    int wx, wy, ww, wh;
    int border;
    int buffered;
    EventMsg eventMsg;

protected:
    bool Inside(const EventMsg& e) const;
    bool Hit(const EventMsg& e, int button) const;  // a mouse event of that button, inside
    void DrawRaisedFrame() const;
    void DrawEngravedFrame() const;
    void DrawSunkenFrame(int first, int second) const;
    void PressFace() const;
    // The press: face moved, frame sunken, then the pause, all with the
    // cursor hidden.
    void ShowPressed(int first, int second, void (*pause)()) const;
};

class Button : public Windw {
public:
    Button(int x, int y, const char* s);
    void DrawWindow() override;
    int Clicked(EventMsg e);
    void ClickButton();

    char label[8] = {};
    unsigned int hotkey = 0;
    int altkey = 0;
};

class ShortButton : public Windw {
public:
    ShortButton(int x, int y);
    void DrawWindow() override;
    int Clicked(EventMsg e);
    void ClickButton();
};

class Tile : public Windw {
public:
    Tile(int x, int y, int width, int height, int col);
    void DrawTile();
    void ClickTile();
    int Clicked(EventMsg e);
    int LeftClicked(EventMsg e);
    int RightClicked(EventMsg e);

    int colour;
};

class ListItem : public Windw {
public:
    ListItem() : ListItem(0, 0, 0, 0, "", 0) {}
    ListItem(int x, int y, int colour1, int colour2, const char* txt, int num);
    void DrawLItem();
    int Clicked(EventMsg e, int& var);

    char text[28] = {};
    int number;
    int bcolour, tcolour;
    int text_x, text_y, text_w, text_h;
};

class HotWord : public Windw {
public:
    HotWord() : HotWord(0, 0, 0, 0, "") {}
    HotWord(int x, int y, int colour1, int colour2, const char* txt);
    void DrawWord(const char* txt);
    void DrawSetWord();
    int LClicked(EventMsg e);
    int RClicked(EventMsg e);

    char text[28] = {};
    int bcolour, tcolour;
    int text_x, text_y, text_w, text_h;

private:
    int TextHit(const EventMsg& e, int button) const;
};

class SmallButton : public Windw {
public:
    SmallButton(int x, int y);
    void DrawWindow() override;
    int Clicked(EventMsg e);
    void ClickButton();
};

class LongButton : public Windw {
public:
    LongButton(int x, int y, const char* s);
    void DrawWindow() override;
    int Clicked(EventMsg e);
    void ClickButton();

    char label[13] = {};
    unsigned int hotkey = 0;
    int altkey = 0;
};

class AddButton : public Windw {
public:
    AddButton(int x, int y, int colour1, int colour2, int t_x, int t_y);
    void DrawButton(long& num);
    int Clicked(char flag, EventMsg e, long& num, long value, long step);
    void ClickAddButton();

    int bcolour, tcolour;
    int text_x, text_y, text_w, text_h;
    int bx, by;
};

class MinusButton : public Windw {
public:
    MinusButton(int x, int y, int colour1, int colour2, int t_x, int t_y);
    void DrawButton(long& num);
    int Clicked(char flag, EventMsg e, long& num, long value, long step);
    void ClickMinusButton();

    int bcolour, tcolour;
    int text_x, text_y, text_w, text_h;
    int bx, by;
};

class RadioButton : public Windw {
public:
    RadioButton(int x, int y, int colour1, int colour2, int num);
    void DrawRadio(int& var);
    int Clicked(EventMsg e, int& var);

    int number;
    int bcolour, highcol;
    int rx, ry;
};

class BinWord : public Windw {
public:
    BinWord(int x, int y, int colour1, int colour2, const char* txt0, const char* txt1);
    void DrawWord(long var);
    int LClicked(EventMsg e, long& var);
    int RClicked(EventMsg e, long& var);

    char text[4] = {};
    char zero[4] = {};
    char one[4] = {};
    int bcolour, tcolour;
    int text_x, text_y, text_w, text_h;

private:
    int Flip(const EventMsg& e, int button, long& var);
};

}  // namespace editor
