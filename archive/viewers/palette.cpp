/*
 * Shows the 256 colours of a palette as 8 rows of 32 squares. ViewPalette checks the size, reads
 * the 768 bytes, opens graphics and loads those bytes as the display's palette, so a square needs
 * no more than its own number as fill colour. The text colours are picked from the same palette
 * once, since it does not change while the viewer runs. The loop then redraws after each key until
 * one ends it.
 */
#include "entry_pictures.h"
#include "errors.h"
#include "graphics.h"
#include "pc/dos.h"
#include "report.h"
#include "settings.h"
#include "text.h"
#include "vesainfo.h"
#include "viewers/common.h"
#include "viewers/images.h"

namespace {

// The title, cut to the room that the text before it leaves.
std::string fitTitle(std::string_view title, size_t before, size_t room) {
    // With 42 characters in front and room for 76, a title of 40 is too long: 76 - 42 - 3 = 31 of
    // its characters stay, after three dots.
    if (before + title.size() <= room) return std::string(title);
    // The test keeps the unsigned subtraction from wrapping when the text in front already fills
    // the room.
    const size_t keep = room > before + 3 ? room - before - 3 : 0;
    return "..." + std::string(title.substr(0, keep));
}

void drawSquares(uint8_t white) {
    const bool high = HighResolution();
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 32; ++j) {
            // Row 2, column 5 is colour 2 * 32 + 5 = 69, labelled 45 in hex.
            const uint8_t c = uint8_t(i * 32 + j);
            if (high) {
                const int x = 2 + 20 * j, y = 60 + 48 * i;
                FillRect(x, y, x + 15, y + 31, c);
                DrawString(x, y + 36, hexByte(c), white);
            } else {
                const int x = 16 + 9 * j, y = 15 + 21 * i;
                FillRect(x, y, x + 7, y + 15, c);
            }
        }
}

void drawHeading(const ViewRequest& r, const InterfaceColours& c) {
    if (HighResolution()) {
        const std::string before = padRight(programTitle + programVersion, 35) + "File : ";
        DrawString(10, 30, before + fitTitle(r.title, before.size(), 76), c.white);
        DrawString(600, 30, r.type, c.white);
        DrawHint(320, 450, hint("", "A", "scii ") + hint("", "H", "ex"), c.white);
    } else {
        const std::string before = programTitle + programVersion + "  File : ";
        DrawString(0, 0, before + fitTitle(r.title, before.size(), 36), c.white);
        DrawString(295, 0, r.type, c.white);
        DrawHint(60, 190, hint("", "A", "scii ") + hint("", "H", "ex"), c.lightGrey);
    }
}

}  // namespace

char ViewPalette(const ViewRequest& r) {
    constexpr size_t paletteBytes = 768;
    // An entry too short for a palette is refused, never read past its end.
    if (r.size < paletteBytes) {
        viewerMessage("Error reading file : " + std::string(r.title),
                      errorText(pc::dos::readPastEnd, opRead));
        return 'H';
    }
    std::vector<uint8_t> colours;
    // The message has been shown by now; 27 is the value for Esc, so the user leaves the viewers
    // instead of moving on to hex.
    if (!readViewed(r, 0, paletteBytes, colours)) return 27;
    if (const int status = OpenGraphics(settings.hiResAvailable); status != 0)
        errorExit(vesaStatusMessage(status));
    LoadDacPalette(colours);
    const InterfaceColours c = PickInterfaceColours(colours);
    std::string notice;
    for (;;) {
        ClearScreen();
        drawSquares(c.white);
        drawHeading(r, c);
        if (!notice.empty()) drawNotice(notice);
        ShowScreen();
        const ViewerKey key = readViewerKey();
        notice.clear();
        if (key.scan == scanF2)
            notice = exportPictures({{PictureFileName(r.exportName), PalettePicture(colours)}});
        if (endsViewer(r, key)) {
            CloseGraphics();
            return exitKey(key);
        }
    }
}
