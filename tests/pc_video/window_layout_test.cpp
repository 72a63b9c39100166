// The window's geometry: a 4:3 monitor's shape, whole zooms that fit the
// desktop, the picture placed on black in a window of any size.
#include "../../pc/src/window_layout.h"

#include <gtest/gtest.h>

namespace {

using pc::window::Rect;
using pc::window::Size;

TEST(Window, ZoomKeepsTheShapeOfTheMonitor) {
    struct Case {
        int width, height, zoom, desktopWidth, desktopHeight, expectWidth, expectHeight;
    };
    const Case cases[] = {
        {320, 200, 0, 1920, 1080, 1280, 960},  // 4:3 at zoom 4, within 90 % of the desktop
        {640, 400, 0, 1920, 1080, 1280, 960},  // text
        {640, 480, 0, 1920, 1080, 1280, 960},
        {800, 600, 0, 1920, 1080, 800, 600},  // zoom 2 would not fit
        {800, 600, 0, 800, 600, 800, 600},    // never below 1
        {320, 200, 3, 1024, 768, 960, 720},   // as asked where it fits
        {640, 480, 1, 3840, 2160, 640, 480},
        {800, 600, 2, 1600, 1200, 1600, 1200},  // the whole usable area
        {640, 400, 3, 1600, 1200, 1280, 960},   // lowered to the largest that fits
        {320, 200, 9, 1600, 1150, 1280, 960},
        {800, 600, 5, 1024, 700, 800, 600},         // not even 1 fits: 1
        {800, 600, 9999999, 1920, 1080, 800, 600},  // nothing overflows
    };
    for (const Case& c : cases) {
        const Size shown = pc::window::monitorSize(c.width, c.height);
        const int zoom = pc::window::windowZoom(shown, c.zoom, {c.desktopWidth, c.desktopHeight});
        EXPECT_EQ(shown.width * zoom, c.expectWidth)
            << c.width << "x" << c.height << " zoom " << c.zoom;
        EXPECT_EQ(shown.height * zoom, c.expectHeight)
            << c.width << "x" << c.height << " zoom " << c.zoom;
    }
}

TEST(Window, PictureKeepsItsProportionsCentredOnBlack) {
    struct Case {
        Size shown, area;
        Rect expect;
    };
    const Case cases[] = {
        {{640, 480}, {1920, 1080}, {320, 60, 1280, 960}},  // zoom 2 of a maximized window
        {{320, 240}, {1000, 1000}, {20, 140, 960, 720}},
        {{800, 600}, {800, 600}, {0, 0, 800, 600}},
        {{800, 600}, {600, 600}, {0, 75, 600, 450}},  // smaller than zoom 1: scaled down
        {{800, 600}, {1000, 300}, {300, 0, 400, 300}},
        {{640, 480}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        const Rect r = pc::window::pictureRect(c.shown, c.area);
        EXPECT_EQ(r, c.expect) << c.shown.width << "x" << c.shown.height << " in " << c.area.width
                               << "x" << c.area.height << ": " << r.x << "," << r.y << " "
                               << r.width << "x" << r.height;
    }
}

}  // namespace
