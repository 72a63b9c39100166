/*
 * Shows one 320x200 picture and lets the user change its zoom or palette until a key ends the
 * viewer. ViewCps unpacks the data once, opens graphics, then redraws the whole screen after each
 * key. Zoom and palette number live in the shared settings, so a choice carries over to the next
 * picture. A picture with its own palette uses that; another borrows a numbered one, and the
 * reading step checks that there is one before graphics open.
 */
#include "formats/cps.h"
#include "entry_pictures.h"
#include "entry_reading.h"
#include "errors.h"
#include "graphics.h"
#include "pc/dos.h"
#include "settings.h"
#include "viewers/common.h"
#include "viewers/images.h"

namespace {

// Reads and unpacks the picture; false after the message that says why.
bool readPicture(const ViewRequest& r, formats::CpsPicture& cps) {
    std::vector<uint8_t> data;
    if (!readAllViewed(r, data, cpsReadLimit)) return false;
    const formats::CpsError error = formats::ReadCps(data, cps);
    // When unpacking failed and neither source has a palette, the palette message is the one to
    // show, so this refusal steps aside and the check below ends the reading.
    const bool unpackedShort = error == formats::CpsError::unpackFailed;
    if (const Refusal why = CpsRefusal(error, r.title);
        why && !(unpackedShort && !cps.hasPalette && !palettesLoaded())) {  // said below
        viewerMessage(why.first, why.second);
        return false;
    }
    if (!cps.hasPalette && !palettesLoaded()) {
        viewerMessage("File without palette !", "Palettes not loaded at startup !");
        return false;
    }
    return true;
}

// The span points into cps or the loaded palettes and must not outlive them.
std::span<const uint8_t> shownPalette(const formats::CpsPicture& cps) {
    return cps.hasPalette ? std::span<const uint8_t>(cps.palette.rgb)
                          : dataPalette(settings.cpsPalette);
}

void drawPicture(const PixelBlock& picture) {
    if (!HighResolution()) {
        PutBlock(0, 0, picture);
    } else if (settings.cpsZoom) {
        // Doubles the picture to 640x400 in quarters of 160x100: q = 3 cuts from (160, 100) to
        // (319, 199) and lands at (320, 200).
        for (int q = 0; q < 4; ++q) {
            const int x = q % 2 * 160, y = q / 2 * 100;
            PutBlock(x * 2, y * 2, ZoomBlock(CutBlock(picture, x, y, x + 159, y + 99), true));
        }
    } else {
        // Centred on 640x480: (640 - 320) / 2 = 160 and (480 - 200) / 2 = 140.
        PutBlock(160, 140, picture);
    }
}

void drawPanel(const ViewRequest& r, const formats::CpsPicture& cps, const InterfaceColours& c) {
    if (!HighResolution()) return;
    DrawString(10, 420, "File    : " + std::string(r.title), c.white);
    DrawString(10, 430, "Size    : 320x200", c.white);
    if (!cps.hasPalette)
        DrawString(10, 440, "Palette : " + paletteName(settings.cpsPalette), c.white);
    DrawHint(300, 420, hint("", "Z", "oom"), c.white);
    if (!cps.hasPalette) DrawHint(300, 430, hint("Change ", "P", "alette"), c.white);
    DrawHint(550, 420, hint("", "A", "scii"), c.white);
    DrawHint(550, 430, hint("", "H", "ex"), c.white);
}

}  // namespace

char ViewCps(const ViewRequest& r) {
    formats::CpsPicture cps;
    if (!readPicture(r, cps)) return 'H';
    if (!openViewerGraphics()) return 'H';
    PixelBlock picture{int(formats::cpsWidth), int(formats::cpsHeight)};
    picture.pixels = cps.pixels;
    // Brings the block to exactly cpsPixels, filling a shorter one with colour 0.
    picture.pixels.resize(formats::cpsPixels);
    std::string notice;
    for (;;) {
        ClearScreen();
        // Chosen again on each pass, because P may have changed the number; the interface colours
        // depend on it and come next.
        const std::span<const uint8_t> palette = shownPalette(cps);
        LoadDacPalette(palette);
        const InterfaceColours c = PickInterfaceColours(palette);
        drawPicture(picture);
        drawPanel(r, cps, c);
        if (!notice.empty()) drawNotice(notice);
        ShowScreen();
        const ViewerKey key = readViewerKey();
        notice.clear();
        if (key.scan == scanF2)
            notice = exportPictures({{PictureFileName(r.exportName), CpsPicture(cps, palette)}});
        else if (key.letter == 'Z' && HighResolution()) settings.cpsZoom = !settings.cpsZoom;
        else if (key.letter == 'P' && !cps.hasPalette)
            settings.cpsPalette = nextPalette(settings.cpsPalette);
        if (endsViewer(r, key)) {
            CloseGraphics();
            return exitKey(key);
        }
    }
}
