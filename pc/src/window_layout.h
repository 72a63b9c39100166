// Where a picture goes in a window: the shape of a 4:3 monitor, whole-number
// zooms, the desktop's usable area. Pure arithmetic, shared by the window
// back-end and its tests.
#pragma once

#include <algorithm>
#include <cstdint>

namespace pc::window {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// The picture as a 4:3 monitor shows it at zoom 1: every mode fills the
// screen, so 320x200 and 640x400 pixels are 1.2 times as high as wide.
inline Size monitorSize(int width, int height) {
    return width * 3 == height * 4 ? Size{width, height} : Size{width, (width * 3 + 2) / 4};
}

// The largest whole zoom at which shown fits into area; 0 when not even
// zoom 1 does.
inline int fittingZoom(Size shown, Size area) {
    if (shown.width <= 0 || shown.height <= 0) return 0;
    return std::max(0, std::min(area.width / shown.width, area.height / shown.height));
}

// The zoom of a window that is sized to its picture: the requested one
// (PC_SCALE) when the usable area holds it, else the largest that it holds;
// without a request, the largest that fits 90 % of it. Never below 1.
inline int windowZoom(Size shown, int requested, Size usable) {
    if (requested > 0) return std::max(1, std::min(requested, fittingZoom(shown, usable)));
    const Size room{usable.width * 9 / 10, usable.height * 9 / 10};
    return std::max(1, fittingZoom(shown, room));
}

// The picture's place in a drawing area: at the largest whole zoom that
// fits, else scaled down to fit with its proportions, centred (the rest is
// black).
inline Rect pictureRect(Size shown, Size area) {
    if (shown.width <= 0 || shown.height <= 0 || area.width <= 0 || area.height <= 0) return {};
    Size size{shown.width * fittingZoom(shown, area), shown.height * fittingZoom(shown, area)};
    if (size.width == 0) {
        if (int64_t(area.width) * shown.height <= int64_t(area.height) * shown.width)
            size = {area.width, int(int64_t(area.width) * shown.height / shown.width)};
        else size = {int(int64_t(area.height) * shown.width / shown.height), area.height};
    }
    return Rect{(area.width - size.width) / 2, (area.height - size.height) / 2, size.width,
                size.height};
}

}  // namespace pc::window
