// The editor's 800x600 graphics kit. Every primitive gathers its pixels so
// that none is touched twice in one call: drawing in xor mode twice gives
// back the picture exactly.
#include "pc/kit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "display_state.h"
#include "kit_input.h"
#include "pc/fonts.h"
#include "pc/video.h"
#include "zeroed_bytes.h"

namespace pc::kit {
namespace {

struct Clip {
    int x1 = 0, y1 = 0, x2 = maxX, y2 = maxY;
};

ZeroedBytes pixels(size_t(screenWidth) * screenHeight);
Clip clip;
Font font = [] {
    Font f{};
    f.width = 8;
    f.height = 14;
    return f;
}();
bool fontLoaded = false;

const Font& currentFont() {
    if (!fontLoaded) {
        const uint8_t* glyphs = fonts::cp437_8x14();
        for (int c = 0; c < 256; ++c) std::memcpy(font.data + c * 16, glyphs + c * 14, 14);
        fontLoaded = true;
    }
    return font;
}

// Coordinates are widened so that no sum of a centre and an offset, or an
// end plus one, can overflow.
using Coord = int64_t;

bool inClip(Coord x, Coord y) {
    return x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2;
}

void plot(int mode, int colour, Coord x, Coord y) {
    if (!inClip(x, y)) return;
    uint8_t& p = pixels[size_t(y) * screenWidth + size_t(x)];
    p = mode == xorMode ? uint8_t(p ^ colour) : uint8_t(colour);
}

// The pixels of a rectangle, x1 <= x2 and y1 <= y2. The clip lies on the
// screen, so the clipped rows are written straight into the screen.
void fillRows(int mode, int colour, Coord x1, Coord y1, Coord x2, Coord y2) {
    x1 = std::max<Coord>(x1, clip.x1);
    x2 = std::min<Coord>(x2, clip.x2);
    y1 = std::max<Coord>(y1, clip.y1);
    y2 = std::min<Coord>(y2, clip.y2);
    if (x1 > x2 || y1 > y2) return;
    const size_t width = size_t(x2 - x1 + 1);
    uint8_t* run = pixels.data() + size_t(y1) * screenWidth + size_t(x1);
    uint8_t* const end = run + size_t(y2 - y1 + 1) * screenWidth;
    if (mode == xorMode) {
        for (; run != end; run += screenWidth)
            for (size_t x = 0; x < width; ++x) run[x] = uint8_t(run[x] ^ colour);
    } else if (width == 1) {  // a column: a call of memset for each pixel costs more
        for (; run != end; run += screenWidth) *run = uint8_t(colour);
    } else {
        for (; run != end; run += screenWidth) std::memset(run, uint8_t(colour), width);
    }
}

// A run of pixels on one row, x1 <= x2.
void span(int mode, int colour, Coord y, Coord x1, Coord x2) {
    fillRows(mode, colour, x1, y, x2, y);
}

void order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// The eight reflections of an octant point (x, y), x >= y >= 0.
template <typename Visit>
void reflections(Coord x, Coord y, Visit& visit) {
    visit(x, y);
    visit(y, x);
    visit(-y, x);
    visit(-x, y);
    visit(-x, -y);
    visit(-y, -x);
    visit(y, -x);
    visit(x, -y);
}

Coord roundedRoot(uint64_t v) {
    auto root = uint64_t(std::sqrt(double(v)));
    while (root * root > v) --root;
    while ((root + 1) * (root + 1) <= v) ++root;
    return Coord(root * root + root < v ? root + 1 : root);  // nearest whole number
}

// Visits the points of a circle of the radius around (cx, cy) as offsets;
// points on octant borders come more than once. Up to a few thousand pixels
// it is the midpoint circle; larger circles take only the octant rows that
// can reach the clip, each from its square root.
template <typename Visit>
void circleOffsets(Coord cx, Coord cy, Coord radius, Visit visit) {
    if (radius <= 4096) {
        Coord x = radius, y = 0, error = 1 - radius;
        while (x >= y) {
            reflections(x, y, visit);
            ++y;
            if (error < 0) {
                error += 2 * y + 1;
            } else {
                --x;
                error += 2 * (y - x) + 1;
            }
        }
        return;
    }
    const Coord windows[4][2] = {{clip.y1 - cy, clip.y2 - cy},
                                 {cy - clip.y2, cy - clip.y1},
                                 {clip.x1 - cx, clip.x2 - cx},
                                 {cx - clip.x2, cx - clip.x1}};
    const uint64_t r2 = uint64_t(radius) * uint64_t(radius);
    for (const auto& w : windows)
        for (Coord y = std::max<Coord>(w[0], 0); y <= std::min(w[1], radius); ++y) {
            const Coord x = roundedRoot(r2 - uint64_t(y) * uint64_t(y));
            if (x < y) break;
            reflections(x, y, visit);
        }
}

// False when nothing of the circle's outline can fall inside the clip:
// it lies wholly outside it, or the clip lies wholly inside the circle.
bool outlineMayShow(Coord cx, Coord cy, Coord r) {
    if (cx + r < clip.x1 || cx - r > clip.x2 || cy + r < clip.y1 || cy - r > clip.y2) return false;
    auto inside = [&](Coord x, Coord y) {
        const double dx = double(x - cx), dy = double(y - cy), limit = double(r) - 2;
        return limit > 0 && dx * dx + dy * dy < limit * limit;
    };
    return !(inside(clip.x1, clip.y1) && inside(clip.x2, clip.y1) && inside(clip.x1, clip.y2) &&
             inside(clip.x2, clip.y2));
}

// Cuts the segment to a box a little larger than the screen (Liang-Barsky),
// so that a line between far-away points costs no more than one across the
// screen. False when nothing of it is near the screen.
bool cutToScreen(Coord& x1, Coord& y1, Coord& x2, Coord& y2) {
    const double lo[2] = {-2, -2}, hi[2] = {screenWidth + 1.0, screenHeight + 1.0};
    const double p0[2] = {double(x1), double(y1)}, d[2] = {double(x2 - x1), double(y2 - y1)};
    double t0 = 0, t1 = 1;
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (p0[axis] < lo[axis] || p0[axis] > hi[axis]) return false;
            continue;
        }
        double a = (lo[axis] - p0[axis]) / d[axis], b = (hi[axis] - p0[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    const Coord nx1 = Coord(std::llround(p0[0] + t0 * d[0])),
                ny1 = Coord(std::llround(p0[1] + t0 * d[1]));
    const Coord nx2 = Coord(std::llround(p0[0] + t1 * d[0])),
                ny2 = Coord(std::llround(p0[1] + t1 * d[1]));
    x1 = nx1;
    y1 = ny1;
    x2 = nx2;
    y2 = ny2;
    return true;
}

bool nearScreen(Coord v) { return v >= -4096 && v <= 4096 + screenWidth; }

}  // namespace

int detectAdapter() { return 1; }

int detectMouse() { return input::mouseButtons(); }

bool enter800() {
    pixels.clear();
    clip = Clip{};
    display::setCurrentMode(video::modeKit800);
    display::modeChanged(screenWidth, screenHeight);
    return true;
}

void returnToText() { video::setMode(video::modeText); }

bool detectExtendedMemory(int& kilobytes, int& handles) {
    return input::xmsInfo(kilobytes, handles);
}

void fillPage(int colour) { std::fill(pixels.begin(), pixels.end(), uint8_t(colour)); }

void setPalette(const Rgb* palette, int first, int last) {
    if (!palette) return;
    first = std::max(first, 0);
    last = std::min(last, 255);
    for (int i = first; i <= last; ++i) {
        const uint8_t rgb[3] = {palette[i].r, palette[i].g, palette[i].b};
        video::setPalette(i, 1, rgb);
    }
}

void setFont(const Font* newFont) {
    if (!newFont) return;
    font = *newFont;
    font.width = std::min<uint8_t>(font.width, 8);
    font.height = std::min<uint8_t>(font.height, 16);
    fontLoaded = true;
}

void setClip(int x1, int y1, int x2, int y2) {
    order(x1, x2);
    order(y1, y2);
    clip.x1 = std::clamp(x1, 0, maxX);
    clip.x2 = std::clamp(x2, 0, maxX);
    clip.y1 = std::clamp(y1, 0, maxY);
    clip.y2 = std::clamp(y2, 0, maxY);
    if (x2 < 0 || x1 > maxX || y2 < 0 || y1 > maxY) clip = {1, 1, 0, 0};  // nothing visible
}

void drawPoint(int mode, int colour, int x, int y) { plot(mode, colour, x, y); }

int readPoint(int x, int y) {
    if (x < 0 || x > maxX || y < 0 || y > maxY) return 0;
    return pixels[size_t(y) * screenWidth + size_t(x)];
}

void drawLine(int mode, int colour, int fromX, int fromY, int toX, int toY) {
    Coord x1 = fromX, y1 = fromY, x2 = toX, y2 = toY;
    // Rows and columns (the map's grid) are runs: the same pixels, each once.
    if (y1 == y2 || x1 == x2) {
        fillRows(mode, colour, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                 std::max(y1, y2));
        return;
    }
    if (!(nearScreen(x1) && nearScreen(y1) && nearScreen(x2) && nearScreen(y2)) &&
        !cutToScreen(x1, y1, x2, y2))
        return;
    const Coord dx = x2 > x1 ? x2 - x1 : x1 - x2, dy = -(y2 > y1 ? y2 - y1 : y1 - y2);
    const Coord sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    Coord error = dx + dy, x = x1, y = y1;
    for (;;) {
        plot(mode, colour, x, y);
        if (x == x2 && y == y2) break;
        const Coord e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y += sy;
        }
    }
}

void drawBox(int mode, int colour, int x1, int y1, int x2, int y2) {
    order(x1, x2);
    order(y1, y2);
    span(mode, colour, y1, x1, x2);
    if (y2 != y1) span(mode, colour, y2, x1, x2);
    for (Coord y = std::max<Coord>(Coord(y1) + 1, clip.y1);
         y <= std::min<Coord>(Coord(y2) - 1, clip.y2); ++y) {
        plot(mode, colour, x1, y);
        if (x2 != x1) plot(mode, colour, x2, y);
    }
}

void fillBox(int mode, int colour, int x1, int y1, int x2, int y2) {
    order(x1, x2);
    order(y1, y2);
    fillRows(mode, colour, x1, y1, x2, y2);
}

void drawCircle(int mode, int colour, int cx, int cy, int radius) {
    if (radius < 0 || !outlineMayShow(cx, cy, radius)) return;
    // Octant borders repeat points: each is drawn once, for xor's sake.
    std::vector<std::pair<Coord, Coord>> points;
    circleOffsets(cx, cy, radius, [&](Coord dx, Coord dy) {
        if (inClip(cx + dx, cy + dy)) points.emplace_back(cy + dy, cx + dx);
    });
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    for (const auto& [y, x] : points) plot(mode, colour, x, y);
}

void fillCircle(int mode, int colour, int cx, int cy, int radius) {
    if (radius < 0 || clip.x1 > clip.x2) return;
    const Coord r = radius;
    if (cx + r < clip.x1 || cx - r > clip.x2 || cy + r < clip.y1 || cy - r > clip.y2) return;
    // Each row of the clip spans from the leftmost to the rightmost outline
    // point on it; rows are filled once each.
    struct Extent {
        Coord left = std::numeric_limits<Coord>::max(), right = std::numeric_limits<Coord>::min();
    };
    // Only the rows the circle reaches within the clip.
    const Coord top = std::max<Coord>(cy - r, clip.y1), bottom = std::min<Coord>(cy + r, clip.y2);
    std::vector<Extent> rows(size_t(bottom - top + 1));
    if (r <= 4096) {
        circleOffsets(cx, cy, r, [&](Coord dx, Coord dy) {
            const Coord y = cy + dy;
            if (y < top || y > bottom) return;
            Extent& e = rows[size_t(y - top)];
            e.left = std::min(e.left, cx + dx);
            e.right = std::max(e.right, cx + dx);
        });
    } else {
        const uint64_t r2 = uint64_t(r) * uint64_t(r);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Coord dy = top + Coord(i) - cy;
            const Coord half = roundedRoot(r2 - uint64_t(dy * dy));
            rows[i] = {cx - half, cx + half};
        }
    }
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].left <= rows[i].right)
            span(mode, colour, top + Coord(i), rows[i].left, rows[i].right);
}

void drawString(int mode, int foreground, int background, std::string_view text, int x, int y) {
    const Font& f = currentFont();
    for (size_t i = 0; i < text.size(); ++i) {
        const Coord left = Coord(x) + Coord(i) * 8;
        if (left > clip.x2) break;
        if (left + 7 < clip.x1) continue;
        const uint8_t* glyph = f.data + size_t(uint8_t(text[i])) * 16;
        const int firstBit = int(std::max<Coord>(clip.x1 - left, 0));
        const int lastBit = int(std::min<Coord>(clip.x2 - left, 7));
        for (int row = 0; row < f.height; ++row) {
            const Coord py = Coord(y) + row;
            if (py < clip.y1 || py > clip.y2) continue;
            uint8_t* at = pixels.data() + size_t(py) * screenWidth + size_t(left + firstBit);
            for (int bit = firstBit; bit <= lastBit; ++bit, ++at) {
                const bool on = bit < f.width && (glyph[row] & (0x80 >> bit));
                const int colour = on ? foreground : background;
                *at = mode == xorMode ? uint8_t(*at ^ colour) : uint8_t(colour);
            }
        }
    }
}

void getBlock(int x1, int y1, int x2, int y2, RasterBlock* block) {
    if (!block) return;
    order(x1, x2);
    order(y1, y2);
    block->width = uint16_t(Coord(x2) - x1);
    block->height = uint16_t(Coord(y2) - y1);
    const Coord w = Coord(x2) - x1 + 1;
    // The part of each row on the screen is copied; the rest reads as 0.
    const Coord left = std::max<Coord>(x1, 0), right = std::min<Coord>(x2, maxX);
    uint8_t* out = block->pixels;
    for (Coord y = y1; y <= y2; ++y, out += w) {
        if (y < 0 || y > maxY || left > right) {
            std::memset(out, 0, size_t(w));
            continue;
        }
        std::memset(out, 0, size_t(left - x1));
        std::memcpy(out + (left - x1), pixels.data() + size_t(y) * screenWidth + size_t(left),
                    size_t(right - left + 1));
        std::memset(out + (right - x1 + 1), 0, size_t(x2 - right));
    }
}

void putBlock(int mode, int x, int y, const RasterBlock* block) {
    if (!block) return;
    const Coord w = Coord(block->width) + 1;
    const Coord left = std::max<Coord>(x, clip.x1),
                right = std::min<Coord>(Coord(x) + w - 1, clip.x2);
    if (left > right) return;
    for (Coord row = 0; row <= block->height; ++row) {
        const Coord py = Coord(y) + row;
        if (py < clip.y1 || py > clip.y2) continue;
        const uint8_t* in = block->pixels + size_t(row * w) + size_t(left - x);
        uint8_t* to = pixels.data() + size_t(py) * screenWidth + size_t(left);
        if (mode == xorMode)
            for (Coord k = 0; k <= right - left; ++k) to[k] = uint8_t(to[k] ^ in[k]);
        else std::memcpy(to, in, size_t(right - left + 1));
    }
}

// Blocks go to and from extended memory a row at a time, through one row
// of ordinary memory: no copy of the whole block is ever made.
int getBlockToXms(int x1, int y1, int x2, int y2) {
    order(x1, x2);
    order(y1, y2);
    if (Coord(x2) - x1 > 0xFFFF || Coord(y2) - y1 > 0xFFFF) return 0;
    const int handle = input::xmsAllocate(blockBytes(x2 - x1, y2 - y1));
    if (handle == 0) return 0;
    const uint16_t size[2] = {uint16_t(x2 - x1), uint16_t(y2 - y1)};
    const size_t w = size_t(size[0]) + 1;
    std::vector<uint8_t> row(w + sizeof size);
    bool stored = input::xmsStore(handle, 0, size, sizeof size);
    for (int y = y1; stored && y <= y2; ++y) {
        getBlock(x1, y, x2, y, reinterpret_cast<RasterBlock*>(row.data()));
        stored =
            input::xmsStore(handle, sizeof size + size_t(y - y1) * w, row.data() + sizeof size, w);
    }
    if (stored) return handle;
    input::xmsFree(handle);
    return 0;
}

void putBlockFromXms(int mode, int x, int y, int handle) {
    uint16_t size[2];
    if (!input::xmsFetch(handle, 0, size, sizeof size)) return;
    const size_t w = size_t(size[0]) + 1;
    if (input::xmsSize(handle) < blockBytes(size[0], size[1])) return;
    std::vector<uint8_t> row(w + sizeof size);
    std::memcpy(row.data(), &size[0], sizeof size[0]);
    const uint16_t oneRow = 0;
    std::memcpy(row.data() + sizeof size[0], &oneRow, sizeof oneRow);
    for (size_t r = 0; r <= size[1]; ++r) {
        const Coord py = Coord(y) + Coord(r);
        if (py < clip.y1 || py > clip.y2) continue;
        if (!input::xmsFetch(handle, sizeof size + r * w, row.data() + sizeof size, w)) return;
        putBlock(mode, x, int(py), reinterpret_cast<const RasterBlock*>(row.data()));
    }
}

int getScreenToXms() {
    const int handle = input::xmsAllocate(pixels.size());
    if (handle == 0 || input::xmsStore(handle, 0, pixels.data(), pixels.size())) return handle;
    input::xmsFree(handle);
    return 0;
}

void putScreenFromXms(int handle) {
    if (input::xmsSize(handle) == pixels.size())
        input::xmsFetch(handle, 0, pixels.data(), pixels.size());
}

void freeXms(int handle) { input::xmsFree(handle); }

void mouseStart() { input::mouseShow(false); }
void mouseStop() { input::mouseShow(false); }
void mouseHide() { input::mouseShow(false); }
void mouseShow() { input::mouseShow(true); }
void mouseStandardCursor() {}

void mouseStatus(int& x, int& y, int& buttons) { input::mouseStatus(x, y, buttons); }

void mouseRange(int x1, int y1, int x2, int y2) {
    order(x1, x2);
    order(y1, y2);
    input::mouseRange(x1, y1, x2, y2);
}

int mouseReleases(int button, int& x, int& y) { return input::mouseReleases(button, x, y); }

void retraceDelay(int count) { input::retraces(count); }

const uint8_t* screen() { return pixels.data(); }

}  // namespace pc::kit
