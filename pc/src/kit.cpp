// The editor's 800x600 graphics kit. Every primitive gathers its pixels so
// that none is touched twice in one call: drawing in xor mode twice gives
// back the picture exactly.
#include "pc/kit.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "display_state.h"
#include "pc/fonts.h"
#include "pc/video.h"
#include "kit_input.h"

namespace pc::kit {
namespace {

struct Clip {
    int x1 = 0, y1 = 0, x2 = maxX, y2 = maxY;
};

std::vector<uint8_t> pixels(size_t(screenWidth) * screenHeight, 0);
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

bool inClip(int x, int y) { return x >= clip.x1 && x <= clip.x2 && y >= clip.y1 && y <= clip.y2; }

void plot(int mode, int colour, int x, int y) {
    if (!inClip(x, y)) return;
    uint8_t& p = pixels[size_t(y) * screenWidth + size_t(x)];
    p = mode == xorMode ? uint8_t(p ^ colour) : uint8_t(colour);
}

// A run of pixels on one row, x1 <= x2.
void span(int mode, int colour, int y, int x1, int x2) {
    if (y < clip.y1 || y > clip.y2) return;
    x1 = std::max(x1, clip.x1);
    x2 = std::min(x2, clip.x2);
    for (int x = x1; x <= x2; ++x) plot(mode, colour, x, y);
}

void order(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// The points of a midpoint circle, each once, with the row extents that a
// filled circle spans.
struct CirclePoints {
    std::vector<std::pair<int, int>> points;  // (dy, dx), sorted, unique
};

CirclePoints circlePoints(int radius) {
    CirclePoints c;
    int x = radius, y = 0, error = 1 - radius;
    while (x >= y) {
        const int octant[8][2] = {{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : octant) c.points.emplace_back(p[1], p[0]);
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
    std::sort(c.points.begin(), c.points.end());
    c.points.erase(std::unique(c.points.begin(), c.points.end()), c.points.end());
    return c;
}

}  // namespace

int detectAdapter() { return 1; }

int detectMouse() { return input::mouseButtons(); }

bool enter800() {
    std::fill(pixels.begin(), pixels.end(), 0);
    clip = Clip{};
    display::setCurrentMode(video::modeKit800);
    display::modeChanged(screenWidth, screenHeight);
    return true;
}

void returnToText() { video::setMode(video::modeText); }

bool detectExtendedMemory(int& kilobytes, int& handles) { return input::xmsInfo(kilobytes, handles); }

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

void drawLine(int mode, int colour, int x1, int y1, int x2, int y2) {
    const long dx = std::labs(long(x2) - x1), dy = -std::labs(long(y2) - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    long error = dx + dy;
    long x = x1, y = y1;
    for (;;) {
        if (x >= 0 && x <= maxX && y >= 0 && y <= maxY) plot(mode, colour, int(x), int(y));
        if (x == x2 && y == y2) break;
        const long e2 = 2 * error;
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
    for (int y = std::max(y1 + 1, clip.y1); y <= std::min(y2 - 1, clip.y2); ++y) {
        plot(mode, colour, x1, y);
        if (x2 != x1) plot(mode, colour, x2, y);
    }
}

void fillBox(int mode, int colour, int x1, int y1, int x2, int y2) {
    order(x1, x2);
    order(y1, y2);
    for (int y = std::max(y1, clip.y1); y <= std::min(y2, clip.y2); ++y) span(mode, colour, y, x1, x2);
}

void drawCircle(int mode, int colour, int cx, int cy, int radius) {
    if (radius < 0) return;
    for (const auto& [dy, dx] : circlePoints(radius).points) plot(mode, colour, cx + dx, cy + dy);
}

void fillCircle(int mode, int colour, int cx, int cy, int radius) {
    if (radius < 0) return;
    const auto points = circlePoints(radius).points;
    // Sorted by row: the first and last point of a row bound its span.
    for (size_t i = 0; i < points.size();) {
        size_t j = i;
        while (j + 1 < points.size() && points[j + 1].first == points[i].first) ++j;
        span(mode, colour, cy + points[i].first, cx + points[i].second, cx + points[j].second);
        i = j + 1;
    }
}

void drawString(int mode, int foreground, int background, std::string_view text, int x, int y) {
    const Font& f = currentFont();
    for (size_t i = 0; i < text.size(); ++i) {
        const uint8_t* glyph = f.data + size_t(uint8_t(text[i])) * 16;
        const long left = long(x) + long(i) * 8;
        if (left > maxX) break;
        for (int row = 0; row < f.height; ++row) {
            for (int bit = 0; bit < 8; ++bit) {
                const long px = left + bit;
                if (px < 0 || px > maxX) continue;
                const bool on = bit < f.width && (glyph[row] & (0x80 >> bit));
                plot(mode, on ? foreground : background, int(px), y + row);
            }
        }
    }
}

void getBlock(int x1, int y1, int x2, int y2, RasterBlock* block) {
    if (!block) return;
    order(x1, x2);
    order(y1, y2);
    block->width = uint16_t(x2 - x1);
    block->height = uint16_t(y2 - y1);
    uint8_t* out = block->pixels;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) *out++ = uint8_t(readPoint(x, y));
}

void putBlock(int mode, int x, int y, const RasterBlock* block) {
    if (!block) return;
    const uint8_t* in = block->pixels;
    for (int row = 0; row <= block->height; ++row)
        for (int column = 0; column <= block->width; ++column) {
            const long px = long(x) + column, py = long(y) + row;
            const uint8_t value = *in++;
            if (px >= 0 && px <= maxX && py >= 0 && py <= maxY) plot(mode, value, int(px), int(py));
        }
}

int getBlockToXms(int x1, int y1, int x2, int y2) {
    order(x1, x2);
    order(y1, y2);
    std::vector<uint8_t> bytes(blockBytes(x2 - x1, y2 - y1));
    getBlock(x1, y1, x2, y2, reinterpret_cast<RasterBlock*>(bytes.data()));
    return input::xmsSave(bytes);
}

void putBlockFromXms(int mode, int x, int y, int handle) {
    std::vector<uint8_t> bytes;
    if (!input::xmsLoad(handle, bytes) || bytes.size() < 4) return;
    uint16_t w, h;
    std::memcpy(&w, bytes.data(), 2);
    std::memcpy(&h, bytes.data() + 2, 2);
    if (bytes.size() < blockBytes(w, h)) return;
    putBlock(mode, x, y, reinterpret_cast<const RasterBlock*>(bytes.data()));
}

int getScreenToXms() { return input::xmsSave(pixels); }

void putScreenFromXms(int handle) {
    std::vector<uint8_t> bytes;
    if (!input::xmsLoad(handle, bytes) || bytes.size() != pixels.size()) return;
    pixels = std::move(bytes);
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
