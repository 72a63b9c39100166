/*
 * Describes an animation on a text screen and plays it in graphics mode. ViewWsa reads the whole
 * file once into an Animation, which the information screen, the player and the picture export
 * then share. Each pass of its loop redraws the information screen, so a play that has closed
 * graphics mode comes back to a fresh text screen. The player checks the palette and the place of
 * each frame's data first, and only then opens graphics and builds every frame on the one before
 * it, paced by a count of timer ticks.
 */
#include <algorithm>
#include <cstdio>

#include "entry_pictures.h"
#include "entry_reading.h"
#include "errors.h"
#include "formats/codec.h"
#include "formats/wsa.h"
#include "graphics.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/timer.h"
#include "text.h"
#include "textkit.h"
#include "viewers/common.h"
#include "viewers/images.h"
#include "viewers/textview.h"

namespace {

constexpr uint32_t periodPerTick = 57614;  // 1,048,576 / 18.2

// The offsets in wsa are places in data, so the two have to stay together.
struct Animation {
    std::vector<uint8_t> data;
    formats::WsaFile wsa;
    int frames() const { return wsa.header.frames; }
    bool loops() const { return wsa.hasLoopFrame(); }
};

bool readAnimation(const ViewRequest& r, Animation& a) {
    if (!readAllViewed(r, a.data, wsaReadLimit)) return false;
    const Refusal why = ReadAnimation(a.data, r.title, a.wsa);
    if (why) viewerMessage(why.first, why.second);
    return !why;
}

std::string speedLine(uint32_t period) {
    if (period == 0) return "Speed            : unknown";
    char text[64];
    std::snprintf(text, sizeof text, "Speed            : %.1f frames/sec",
                  formats::WsaFramesPerSecond(period));
    return text;
}

void drawInformation(const ViewRequest& r, const Animation& a, std::string_view notice) {
    textMode();
    setDirectWrite(true);
    hideCursor();
    clearScreen();
    drawViewerTitle(r.title, r.type);
    const formats::WsaHeader& h = a.wsa.header;
    putText(1, 3, "WSA FILE : ");
    putText(1, 5, "Number of Frames : " + decimal(h.frames) + (a.loops() ? "+1" : ""));
    putText(1, 6, "Dimensions       : " + decimal(h.width) + "x" + decimal(h.height));
    putText(1, 7, "Position         : (" + decimal(h.x) + "," + decimal(h.y) + ")");
    putText(1, 8, speedLine(h.period));
    putMarkedText(4, 10, "Press " + markForeground(4) + "P" + markBack + " to Play...");
    if (!notice.empty()) putText(1, 12, notice);
    setTextAttribute(colour::highlight);
    putText(1, 25, std::string(80, ' '));
    putMarkedText(1, 25,
                  markHotkey + "<ESC>" + markBack + "-Exit  " + markHotkey + "P" + markBack +
                      "lay  " + markHotkey + "A" + markBack + "scii " + markHotkey + "H" +
                      markBack + "ex");
    setTextAttribute(colour::normal);
}

// Frame data that lies outside the animation, or is larger than the packed
// frame buffer, is refused rather than read.
bool frameDataFits(const Animation& a, size_t i, std::string& why) {
    // The stored offsets do not count the palette, so its size is added to both ends. The sum is
    // made in 64 bits so that a huge offset cannot wrap round to a small one.
    const uint64_t start = uint64_t(a.wsa.offsets[i]) + formats::paletteBytes;
    const uint64_t end = uint64_t(a.wsa.offsets[i + 1]) + formats::paletteBytes;
    // Falling offsets are refused here, before the unsigned subtraction below could turn them into
    // an enormous length. Equal offsets pass as an empty frame.
    if (end < start || end > a.data.size()) {
        why = errorText(pc::dos::readPastEnd, opRead);
        return false;
    }
    if (end - start > formats::wsaWorkBytes) {
        why = "Frame data larger than its buffer";
        return false;
    }
    return true;
}

// The hook holds a pointer to this object, so the object must stay where it was built, and the
// destructor has to remove the hook before the count goes away.
struct Ticks {
    uint32_t count = 0;
    Ticks() {
        pc::timer::setTickHook([this] { ++count; });
    }
    ~Ticks() { pc::timer::setTickHook({}); }
    // Until the delay has passed, or a key comes: a key ends the play after
    // the frame on the screen, however long the frame period.
    void wait(uint32_t delay) {
        while (count < delay && !pc::keyboard::keyWaiting()) pc::timer::ticks();
        // Counting starts again before the next frame is drawn, so the time spent drawing is part
        // of that frame's delay and does not slow the play.
        count = 0;
    }
};

// Plays the animation once or, with a loop frame, until a key; false after
// the message of an error.
bool play(const ViewRequest& r, const Animation& a) {
    formats::Palette palette;
    if (!formats::ReadWsaPalette(a.data, a.wsa, palette)) {
        viewerMessage("Error reding file : " + std::string(r.title),
                      errorText(pc::dos::readPastEnd, opRead));
        return false;
    }
    const formats::WsaHeader& h = a.wsa.header;
    // Index of the last frame to show. Ten frames give 9, or 10 with a loop frame, which is stored
    // after them. Without a loop frame there must be at least one frame, or the subtraction wraps.
    const size_t last = size_t(a.frames()) - (a.loops() ? 0 : 1);
    // All frames are checked before graphics mode opens, so the play cannot stop halfway for an
    // error message.
    for (size_t i = 0; i <= last; ++i) {
        std::string why;
        if (!frameDataFits(a, i, why)) {
            viewerMessage("Error reding file : " + std::string(r.title), why);
            return false;
        }
    }
    Ticks ticks;
    OpenGraphics(false);
    DrawOnVisibleScreen(true);
    LoadDacPalette(palette.rgb);
    formats::WsaFrameBuilder builder(a.data, a.wsa);
    PixelBlock frame(h.width, h.height);
    auto show = [&](size_t i) {
        builder.apply(i);
        std::copy(builder.frame().begin(), builder.frame().end(), frame.pixels.begin());
        PutBlock(h.x, h.y, frame);
        Present();
    };
    // Whole ticks only: a period of 172842 gives 3, and one below 57614 gives 0, which shows the
    // frames without a pause.
    const uint32_t delay = h.period / periodPerTick;
    ticks.count = 0;
    show(0);
    ticks.wait(delay);
    bool stopped = false;
    // The loop frame's delta turns the last picture back into frame 0, so each further round
    // starts at 1 and frame 0 is not applied again. Without the test of last, an animation with
    // nothing after frame 0 would spin here and never look at the keyboard.
    do {
        for (size_t v = 1; v <= last && !stopped; ++v) {
            show(v);
            stopped = pc::keyboard::keyWaiting();
            if (!stopped) ticks.wait(delay);
        }
    } while (a.loops() && !stopped && last >= 1);
    // Takes the key that stopped the play, so that ViewWsa does not act on it as a command.
    if (pc::keyboard::keyWaiting()) readKey();
    CloseGraphics();
    return true;
}

// Every stored frame 0 to n - 1 after its delta, in the file's palette.
std::vector<std::pair<std::string, Picture>> framePictures(const ViewRequest& r,
                                                           const Animation& a) {
    std::vector<std::pair<std::string, Picture>> out;
    std::vector<Picture> frames = AnimationPictures(a.data, a.wsa);
    for (size_t i = 0; i < frames.size(); ++i)
        out.emplace_back(FrameFileName(r.exportName, int(i)), std::move(frames[i]));
    return out;
}

}  // namespace

char ViewWsa(const ViewRequest& r) {
    Animation a;
    if (!readAnimation(r, a)) return 'H';
    std::string notice;
    for (;;) {
        drawInformation(r, a, notice);
        const ViewerKey key = readViewerKey();
        notice.clear();
        // A failed play has already shown its message, and ends the viewer with W rather than with
        // the key that was pressed.
        if (key.letter == 'P' && !play(r, a)) return 'W';
        if (key.scan == scanF2) notice = exportPictures(framePictures(r, a));
        if (endsViewer(r, key)) return exitKey(key);
    }
}
