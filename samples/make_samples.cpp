// Writes the archive manager's sample data, all drawn here from scratch:
//   OUT/BRAXEL.INI, OUT/BRAXEL.DAT   configuration and data file
//   OUT/samples/sample.mix           one entry of every identified type
//   OUT/samples/temperat.mix, desert.mix, winter.mix   template archives
//   OUT/samples/valley.ini, valley.bin  a scenario for the editor
//   OUT/samples/TEMPERAT.PAL         the converters' default palette
//   OUT/samples/...                  a few loose files for the directory browser
// Every entry is checked against the identification before it is written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "formats/cps.h"
#include "formats/palette.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "formats/wsa.h"
#include "identify.h"
#include "mixwrite.h"
#include "pc/dos.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr double pi = 3.14159265358979323846;

// Ends the program with code 1, so main returns 0 only when every step has succeeded.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "make_samples: %s\n", what.c_str());
    std::exit(1);
}

// Complete or not at all: a build that stops half way leaves no file that
// looks done.
void writeFile(const std::string& path, const Bytes& data) {
    pc::dos::ReplaceFile file;
    if (file.begin(path) != 0) fail("cannot create " + path);
    if (file.write(data.data(), data.size()) != 0 || file.commit() != 0) {
        // The abort must come before fail, which leaves through std::exit and so runs no
        // destructors of local objects.
        file.abort();
        fail("cannot write " + path);
    }
}

// Guards the promise that each sample is recognised as the type it is listed under. The
// identification gets the first identifySampleSize bytes at most, together with the full size.
void expectType(const std::string& name, const Bytes& data, const char* type) {
    const size_t n = std::min(data.size(), identifySampleSize);
    const std::string got = identifyBuffer({data.data(), n}, uint32_t(data.size()));
    if (got != type) fail(name + " identifies as " + got + ", not " + type);
}

// ---------------------------------------------------------------- palette
//   0-15 the sixteen text colours, 16-31 greys, 32-127 a hue wheel,
//   128-159 sky, 160-191 grass, 192-207 earth, 208-223 water,
//   224-239 sand, 240-247 snow, 248-255 fire.
enum : uint8_t {
    // Each value is the first index of a ramp laid down by makePalette. Whoever passes one to
    // shade must give that ramp's length too: 32 for sky and grass, 16 for earth, water and sand,
    // 8 for snow and fire.
    skyBase = 128,
    grassBase = 160,
    earthBase = 192,
    waterBase = 208,
    sandBase = 224,
    snowBase = 240,
    fireBase = 248,
};

// Steps evenly in whole numbers from one colour to the other and hits both ends exactly. For the
// greys, 4 to 60 in 16 steps, step 5 is 4 + 56 * 5 / 15 = 22. A count of 1 gives just the first
// colour, the max avoiding a division by zero. The clamp keeps values in the 0 to 63 range of a
// VGA palette.
void ramp(formats::Palette& p, int first, int count, const int from[3], const int to[3]) {
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c) {
            const int v = from[c] + (to[c] - from[c]) * i / std::max(1, count - 1);
            p.rgb[size_t((first + i) * 3 + c)] = uint8_t(std::clamp(v, 0, 63));
        }
}

// The tint is 0 for temperate, 1 for desert and 2 for winter. It touches the grass ramp only, so
// an index means the same kind of colour in all three palettes.
formats::Palette makePalette(int tint) {
    formats::Palette p;
    static const int text[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) p.rgb[size_t(i * 3 + c)] = uint8_t(text[i][c]);
    const int black[3] = {4, 4, 4}, white[3] = {60, 60, 60};
    ramp(p, 16, 16, black, white);
    // The three channels are cosines a third of a turn apart, each swinging between 0 and 63.
    // Entry 32 has hue 0: red is 63, while green and blue are 31.5 - 15.75, rounded to 16. The 96
    // steps end at index 127, just below the sky.
    for (int i = 0; i < 96; ++i) {
        const double h = i / 96.0 * 2 * pi;
        for (int c = 0; c < 3; ++c)
            p.rgb[size_t((32 + i) * 3 + c)] =
                uint8_t(std::lround(31.5 + 31.5 * std::cos(h - c * 2 * pi / 3)));
    }
    const int skyTop[3] = {8, 16, 40}, skyLow[3] = {44, 54, 63};
    ramp(p, skyBase, 32, skyTop, skyLow);
    int grassDark[3] = {4, 18, 4}, grassLight[3] = {30, 56, 20};
    // The desert gets more red and less green: the dark end goes from 4, 18, 4 to 20, 18, 4 and
    // the light end from 30, 56, 20 to 50, 48, 20.
    if (tint == 1) grassDark[0] = 20, grassLight[0] = 50, grassLight[1] = 48;  // dry
    if (tint == 2) grassDark[2] = 20, grassLight[2] = 50;                      // frosty
    ramp(p, grassBase, 32, grassDark, grassLight);
    const int earthDark[3] = {16, 8, 2}, earthLight[3] = {44, 30, 14};
    ramp(p, earthBase, 16, earthDark, earthLight);
    const int waterDeep[3] = {2, 8, 28}, waterLight[3] = {16, 36, 56};
    ramp(p, waterBase, 16, waterDeep, waterLight);
    const int sandDark[3] = {40, 32, 14}, sandLight[3] = {63, 58, 36};
    ramp(p, sandBase, 16, sandDark, sandLight);
    const int snowBlue[3] = {44, 50, 60}, snowWhite[3] = {63, 63, 63};
    ramp(p, snowBase, 8, snowBlue, snowWhite);
    const int fireRed[3] = {48, 6, 0}, fireYellow[3] = {63, 60, 20};
    ramp(p, fireBase, 8, fireRed, fireYellow);
    return p;
}

// A cheap repeatable noise: 0..1 from integer coordinates.
double noise(int x, int y, int seed) {
    // Unsigned arithmetic wraps by definition, so the same coordinates and seed give the same
    // value on every machine and the samples come out identical from run to run.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Dividing 16 bits by 65535 makes 1.0 itself possible; shade relies on its clamp for that
    // case.
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Picks a colour of a ramp for v from 0 to 1. With 16 colours, 0.5 gives the ninth (offset 8), and
// 1.0 would give 16 but is held at 15. Values outside the range end at the first or last colour
// instead of running into the next ramp.
uint8_t shade(uint8_t base, int count, double v) {
    return uint8_t(base + std::clamp(int(v * count), 0, count - 1));
}

// ---------------------------------------------------------------- CPS

Bytes makeValley(const formats::Palette& palette) {
    Bytes px(formats::cpsPixels);
    // Gives a pixel by column and row of the 320 by 200 picture, stored row after row.
    auto at = [&](int x, int y) -> uint8_t& { return px[size_t(y * 320 + x)]; };
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            // The ridge stays between rows 47 and 113, as the two waves add at most 33 either way.
            // It is thus never zero, and the division for the sky is sound.
            const double mountain = 80 + 22 * std::sin(x / 37.0) + 11 * std::sin(x / 13.0 + 1.3);
            const double hill = 120 + 14 * std::sin(x / 53.0 + 2.0) + 6 * std::sin(x / 17.0);
            const double river = 160 + 25 * std::sin(x / 45.0);
            uint8_t c;
            // The order of the tests stacks the layers: sky down to the ridge, earth down to the
            // hill line, then the river where it is near, and grass for the rest. Where the river
            // would rise above the hill line, the earth hides it.
            if (y < mountain) c = shade(skyBase, 32, y / mountain);
            else if (y < hill)
                c = shade(earthBase, 16,
                          0.3 + 0.5 * (y - mountain) / 40 + 0.2 * noise(x / 6, y / 3, 1));
            else if (std::abs(y - river) < 6 + 2 * std::sin(x / 9.0))
                c = shade(waterBase, 16, 0.5 + 0.4 * noise(x / 8, y / 2, 2));
            else
                c = shade(grassBase, 32,
                          0.2 + 0.6 * (y - hill) / 80 + 0.15 * noise(x / 5, y / 3, 3));
            at(x, y) = c;
        }
    // Painted over the finished background: a disc of radius 14 around column 250, row 34,
    // brightest in the middle, where the clamp in shade gives index 255.
    for (int y = 0; y < 200; ++y)  // the sun
        for (int x = 0; x < 320; ++x) {
            const double d = std::hypot(x - 250.0, y - 34.0);
            if (d < 14) at(x, y) = shade(fireBase, 8, 1 - d / 14);
        }
    // With these numbers the trunks stand at columns 12 to 308 and rows 128 to 148, so each tree
    // fits in the picture. The bounds test matters once the numbers are changed.
    for (int t = 0; t < 14; ++t) {  // trees along the hills
        const int tx = 12 + t * 22 + int(noise(t, 0, 4) * 10);
        const int ty = 128 + int(noise(t, 1, 4) * 20);
        for (int y = -10; y <= 3; ++y)
            for (int x = -5; x <= 5; ++x) {
                if (ty + y < 0 || ty + y >= 200 || tx + x < 0 || tx + x >= 320) continue;
                // The trunk is three columns wide and runs down from row 0. The crown above it
                // widens by half a pixel a row on each side, from a single pixel at -10 to nine
                // pixels at -1.
                if (y >= 0 && std::abs(x) <= 1) at(tx + x, ty + y) = earthBase + 2;
                else if (y < 0 && std::abs(x) <= (10 + y) / 2)
                    at(tx + x, ty + y) = shade(grassBase, 32, 0.1 + 0.02 * (x + 5));
            }
    }
    Bytes out;
    if (formats::WriteCps(px, palette, out) != formats::CpsError::none)
        fail("CPS writer refused the picture");
    return out;
}

// ---------------------------------------------------------------- SHP

Bytes drawRover(int frame, int width, int height) {
    // Index 0 stays wherever no part of the rover is drawn.
    Bytes px(size_t(width * height), 0);
    // Each frame turns the rover by 45 degrees. Rows grow downwards, so the turn is clockwise on
    // the screen: the barrel points right in frame 0 and down in frame 2.
    const double a = frame * 2 * pi / 8;
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Measures from the middle of the pixel, which keeps the shape symmetrical about the
            // centre. The offset is then turned into the rover's own axes, u along the barrel and
            // v across it.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            // body: a rounded square turned with the frame
            const double u = dx * std::cos(a) + dy * std::sin(a);
            const double v = -dx * std::sin(a) + dy * std::cos(a);
            // Later parts overwrite earlier ones, so the order is body, tracks, turret, barrel.
            // The barrel ends 14 pixels from the centre, inside the 16 that a 32 pixel frame
            // leaves.
            if (std::abs(u) < 9 && std::abs(v) < 7)
                px[size_t(y * width + x)] = shade(earthBase, 16, 0.4 + u / 30);
            if (std::abs(v) > 5 && std::abs(v) < 8 && std::abs(u) < 10)
                px[size_t(y * width + x)] = 8;  // tracks
            if (std::hypot(dx, dy) < 4.5) px[size_t(y * width + x)] = shade(grassBase, 32, 0.5);
            if (u > 0 && u < 14 && std::abs(v) < 1.2) px[size_t(y * width + x)] = 7;  // barrel
        }
    return px;
}

Bytes makeRover() {
    formats::ShpHeader h;
    h.width = 32;
    h.height = 32;
    formats::ShpWriter w(h);
    // Mixes both kinds of delta frame. Frames 1 to 3 each refer to key frame 0, so any of them
    // needs that one alone; frames 5 to 7 form a chain from key frame 4, so frame 7 needs 4, 5 and
    // 6 before it. The calls must follow the frame order.
    w.addKeyFrame(drawRover(0, 32, 32));
    for (int f = 1; f < 4; ++f) w.addDeltaAgainstKey(drawRover(f, 32, 32), 0);
    w.addKeyFrame(drawRover(4, 32, 32));
    for (int f = 5; f < 8; ++f) w.addDeltaAgainstPrevious(drawRover(f, 32, 32));
    return w.finish();
}

// ---------------------------------------------------------------- TMP

// Template kinds: 0 clear ground of 4x4 cells (the map's default terrain),
// 1 a pond of 3x2 cells, 2 rocks of 2x2, 3 a road of 1x1.
struct TemplateShape {
    // Size in cells, each of 24 by 24 pixels.
    int columns, rows;
};
// Indexed by the kinds below, so the two lists must keep the same order.
const TemplateShape shapes[] = {{4, 4}, {3, 2}, {2, 2}, {1, 1}};
enum : int { clearKind = 0, pondKind = 1, rocksKind = 2, roadKind = 3 };

// Template numbers: 0 the clear ground, then ponds, rocks and roads in turn,
// each number drawn with a noise of its own. The desert archive holds the
// first desertTemplates of them, the other two all of them.
constexpr int templateCount = 61;
// The desert thus has templates 0 to 24.
constexpr int desertTemplates = 25;
// Any replacement must be 25 or more, to be absent from the desert, and of the road kind: here (30
// - 1) % 3 + 1 = 3.
constexpr int bridgeTemplate = 30;  // a road the desert lacks
// Numbers 1, 2 and 3 give pond, rocks and road, and 4 is a pond again. For 0 to 3 the kind equals
// the number, which makeMap depends on.
int kindOf(int number) { return number == 0 ? clearKind : (number - 1) % 3 + 1; }

Bytes makeTemplate(int kind, int theater, int seed) {
    const TemplateShape s = shapes[kind];
    const int w = s.columns * 24, h = s.rows * 24;
    // The ground ramp and its length are chosen by the same theater number and must be changed
    // together, or shade would reach into a neighbouring ramp.
    const uint8_t ground = theater == 1 ? sandBase : theater == 2 ? snowBase : grassBase;
    const int groundCount = theater == 1 ? 16 : theater == 2 ? 8 : 32;
    Bytes images;
    Bytes cells;
    // The pixels are stored cell by cell, 576 bytes each, and not in rows across the whole
    // template.
    for (int cell = 0; cell < s.columns * s.rows; ++cell) {
        const int cx = cell % s.columns, cy = cell / s.columns;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) {
                // Position in the whole template, so that shapes and noise run on across cell
                // borders. In the pond, cell 4 is in column 1, row 1, and starts at 24, 24.
                const int gx = cx * 24 + x, gy = cy * 24 + y;
                // Since the theater is 0 to 2 and the seed is multiplied by 3, each pair of
                // theater and seed gets a noise of its own.
                uint8_t c =
                    shade(ground, groundCount, 0.3 + 0.4 * noise(gx, gy, 10 + theater + 3 * seed));
                if (kind == clearKind) {
                    // ground only
                } else if (kind == pondKind) {
                    // An ellipse measure: 0 in the middle and 1 at the shore. The water runs from
                    // light in the middle to dark at the edge, and a band of earth up to 1.25
                    // forms the bank.
                    const double e = std::pow((gx - w / 2.0) / (w / 2.2), 2) +
                                     std::pow((gy - h / 2.0) / (h / 2.4), 2);
                    if (e < 1) c = shade(waterBase, 16, 0.9 - e * 0.8);
                    else if (e < 1.25) c = shade(earthBase, 16, 0.6);
                } else if (kind == rocksKind) {
                    // The sine makes five bulges around the edge, the radius going from 14 to 22.
                    // That stays within the 24 pixels from the centre to the side of a 2 by 2
                    // template.
                    const double r = std::hypot(gx - w / 2.0, gy - h / 2.0);
                    if (r < 18 + 4 * std::sin(std::atan2(gy - h / 2.0, gx - w / 2.0) * 5))
                        c = shade(16, 16, 0.3 + 0.5 * noise(gx / 2, gy / 2, 20));
                } else if (std::abs(gx - 12) < 6) {
                    // The road covers columns 7 to 17 over the full height, so road cells placed
                    // above each other join without a gap.
                    c = shade(earthBase, 16, 0.5 + 0.3 * noise(gx, gy, 30));
                }
                images.push_back(c);
            }
        // Cells are numbered in the order of their images, each with an image of its own even if
        // two should look alike.
        cells.push_back(uint8_t(cell));
    }
    return formats::WriteTmp(cells, images);
}

// ---------------------------------------------------------------- WSA

Bytes makeSpinner(const formats::Palette& palette) {
    // With this position and size the animation is centred on a 320 by 200 screen: 128 + 32 = 160
    // and 76 + 24 = 100.
    formats::WsaHeader h;
    h.x = 128;
    h.y = 76;
    h.width = 64;
    h.height = 48;
    // A tenth of a second in the format's ticks, so ten frames a second.
    h.period = formats::wsaTicksPerSecond / 10;
    formats::WsaWriter w(h, palette);
    // The phase moves by a twelfth of a turn per frame, so a frame 12 would equal frame 0 and the
    // motion repeats without a jump.
    for (int f = 0; f < 12; ++f) {
        Bytes px(size_t(h.width * h.height));
        for (int y = 0; y < h.height; ++y)
            for (int x = 0; x < h.width; ++x) {
                // The centre lies between pixels, as both sizes are even. Stretching the vertical
                // distance by 1.3 flattens the rings.
                const double dx = x - 31.5, dy = (y - 23.5) * 1.3;
                const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
                const double wave = std::sin(r / 3.0 - f * pi / 6) + std::sin(a * 3 + f * pi / 6);
                // The wave lies between -2 and 2, so the scaled value runs from 0 to 95 and lands
                // on the hue wheel, indices 32 to 127. The remainder only holds that range.
                px[size_t(y * h.width + x)] =
                    uint8_t(32 + (int(std::lround((wave + 2) * 23.75)) % 96));
            }
        w.addFrame(px);
    }
    return w.finish(true);
}

// ---------------------------------------------------------------- BIN map

Bytes makeMap() {
    // Two bytes for each of the 64 by 64 cells: the template number, then the cell within that
    // template.
    Bytes map(8192);
    for (int cell = 0; cell < 4096; ++cell) {
        // Each cell starts as 255, 0, which is none of the template numbers 0 to 60; place
        // overwrites the cells it covers.
        map[size_t(cell * 2)] = 255;
        map[size_t(cell * 2 + 1)] = 0;
    }
    // Templates 0 to 3 are of the kinds of their numbers.
    auto place = [&](int kind, int col, int row) {
        const TemplateShape s = shapes[kind];
        for (int y = 0; y < s.rows; ++y)
            for (int x = 0; x < s.columns; ++x) {
                const int c = (row + y) * 64 + col + x;
                // The column needs its own test: column 64 would otherwise come out as column 0 of
                // the next row. Parts beyond the edge are left out.
                if (row + y < 64 && col + x < 64) {
                    map[size_t(c * 2)] = uint8_t(kind);
                    map[size_t(c * 2 + 1)] = uint8_t(y * s.columns + x);
                }
            }
    };
    for (int row = 4; row < 60; ++row) place(roadKind, 31, row);  // a road north to south
    // The ranges keep the road free: ponds start at columns 4 to 26 and reach 28 at most, the road
    // is at 31, and rocks start at 36 or later. Ponds or rocks may overlap their own kind, in
    // which case the later one wins.
    for (int i = 0; i < 12; ++i) {
        place(pondKind, 4 + int(noise(i, 0, 40) * 22), 4 + int(noise(i, 1, 40) * 54));
        place(rocksKind, 36 + int(noise(i, 2, 40) * 24), 4 + int(noise(i, 3, 40) * 54));
    }
    // Comes after the random pieces, so that none of them can cover its cells in rows 56 to 59.
    place(clearKind, 8, 56);  // the clear ground itself, once
    // A bridge on the road, of a template that the desert lacks: the map
    // opens in the temperate theater.
    const int bridge = 30 * 64 + 31;
    // Replaces the road cell already placed at row 30, so it has to follow the road loop. The
    // index, 1951, is also the first cell in the [CELLTRIGGERS] section of valleyScenario; move
    // both together.
    map[size_t(bridge * 2)] = uint8_t(bridgeTemplate);
    map[size_t(bridge * 2 + 1)] = 0;
    return map;
}

// ---------------------------------------------------------------- texts

const char* scenarioText =
    "; A small scenario for the sample archive\r\n"
    "[Basic]\r\n"
    "Name=Valley Crossing\r\n"
    "Player=GoodGuy\r\n"
    "Intro=x\r\n"
    "\r\n"
    "[Map]\r\n"
    "Theater=TEMPERATE\r\n"
    "X=2\r\n"
    "Y=2\r\n"
    "Width=60\r\n"
    "Height=60\r\n"
    "\r\n"
    "[Waypoints]\r\n"
    "0=1987\r\n"
    "1=2050\r\n"
    "25=2031\r\n"
    "\r\n"
    "[UNITS]\r\n"
    "000=GoodGuy,JEEP,256,1986,0,Guard,None\r\n"
    "001=BadGuy,LTNK,256,2115,128,Hunt,None\r\n";

// The sample scenario beside the archive, for the editor: every kind of
// data it edits, on the sample map. Written in the editor's own saved form
// (headers in capitals, records numbered in cell order), so that opening and
// saving it unchanged gives the same bytes.
const char* valleyScenario =
    "[BASIC]\r\n"
    "Name=Valley Crossing\r\n"
    "Player=GoodGuy\r\n"
    "Intro=x\r\n"
    "\r\n"
    "[MAP]\r\n"
    "Theater=TEMPERATE\r\n"
    "X=2\r\n"
    "Y=2\r\n"
    "Width=60\r\n"
    "Height=60\r\n"
    "\r\n"
    "[GOODGUY]\r\n"
    "Allies=GoodGuy\r\n"
    "Credits=50\r\n"
    "\r\n"
    "[BADGUY]\r\n"
    "Allies=BadGuy\r\n"
    "Credits=80\r\n"
    "\r\n"
    "[TEAMTYPES]\r\n"
    "raiders=BadGuy,1,0,0,0,0,15,0,0,0,2,LTNK:1,E1:2,0,0,0,0\r\n"
    "escort=BadGuy,0,0,0,0,0,7,0,0,0,1,E3:3,0,0,0,0\r\n"
    "\r\n"
    "[TRIGGERS]\r\n"
    "win=Destroyed,Win,0,GoodGuy,None,0\r\n"
    "lose=All Destr.,Lose,0,GoodGuy,None,0\r\n"
    "raid=Time,Create Team,30,BadGuy,raiders,0\r\n"
    "ambush=Player Enters,Reinforce.,0,BadGuy,escort,0\r\n"
    "\r\n"
    "[UNITS]\r\n"
    "000=GoodGuy,JEEP,256,670,64,Guard,None\r\n"
    "001=GoodGuy,MTNK,256,800,0,Guard,None\r\n"
    "002=BadGuy,LTNK,200,3044,128,Hunt,None\r\n"
    "003=BadGuy,HARV,256,3242,192,Harvest,None\r\n"
    "\r\n"
    "[INFANTRY]\r\n"
    "000=GoodGuy,E1,256,733,0,Guard,0,None\r\n"
    "001=GoodGuy,E1,256,733,1,Guard,0,None\r\n"
    "002=GoodGuy,E2,256,733,2,Guard,32,None\r\n"
    "003=BadGuy,E3,256,2979,0,Ambush,128,None\r\n"
    "004=BadGuy,E1,160,2979,3,Hunt,128,None\r\n"
    "\r\n"
    "[STRUCTURES]\r\n"
    "000=GoodGuy,FACT,256,522,0,None\r\n"
    "001=GoodGuy,PROC,256,524,0,None\r\n"
    "002=GoodGuy,GTWR,256,924,0,None\r\n"
    "003=BadGuy,GUN,256,3108,64,None\r\n"
    "004=BadGuy,HAND,256,3496,0,None\r\n"
    "005=BadGuy,FACT,256,3564,0,win\r\n"
    "\r\n"
    "[BASE]\r\n"
    "003=HAND,905979904\r\n"
    "002=FACT,922758144\r\n"
    "001=PROC,922758656\r\n"
    "000=SILO,956312576\r\n"
    "Count=4\r\n"
    "\r\n"
    "[OVERLAY]\r\n"
    "1050=SBAG\r\n"
    "1051=SBAG\r\n"
    "1052=SBAG\r\n"
    "1330=WCRATE\r\n"
    "1940=TI1\r\n"
    "1941=TI1\r\n"
    "2004=TI2\r\n"
    "2005=TI3\r\n"
    "\r\n"
    "[SMUDGE]\r\n"
    "2590=CR1,2590,0\r\n"
    "2655=SC2,2655,0\r\n"
    "\r\n"
    "[CELLTRIGGERS]\r\n"
    "1951=ambush\r\n"
    "1952=ambush\r\n"
    "\r\n"
    "[WAYPOINTS]\r\n"
    "26=280\r\n"
    "25=-1\r\n"
    "24=-1\r\n"
    "23=-1\r\n"
    "22=-1\r\n"
    "21=-1\r\n"
    "20=-1\r\n"
    "19=-1\r\n"
    "18=-1\r\n"
    "17=-1\r\n"
    "16=-1\r\n"
    "15=-1\r\n"
    "14=-1\r\n"
    "13=-1\r\n"
    "12=-1\r\n"
    "11=-1\r\n"
    "10=-1\r\n"
    "9=-1\r\n"
    "8=-1\r\n"
    "7=-1\r\n"
    "6=-1\r\n"
    "5=-1\r\n"
    "4=-1\r\n"
    "3=650\r\n"
    "2=3372\r\n"
    "1=3743\r\n"
    "0=351\r\n"
    "\r\n"
    "[BRIEFING]\r\n"
    "1=Hold the valley road. Destroy the enemy construction yard in the south east.\r\n";

std::string readmeText() {
    std::string t =
        "SAMPLE ARCHIVE\r\n"
        "==============\r\n"
        "\r\n"
        "This archive was drawn by the tool set's own sample generator. It holds one\r\n"
        "entry of every type the archive manager recognises: a palette, a picture,\r\n"
        "a shape set with key and delta frames, templates, an animation, a map, a\r\n"
        "scenario, this text, a nested archive, a movie header and a sound.\r\n"
        "\r\n"
        "Keys in the text viewer: Up, Down, PgUp, PgDn, Home, End; Left and Right scroll a long "
        "line sideways.\r\n"
        "W switches the wrapping of long lines, H shows the data as hex, Esc returns.\r\n"
        "\r\n";
    for (int i = 1; i <= 40; ++i) {
        t += "Line " + std::to_string(i) + ": ";
        for (int j = 0; j < i % 3 + 1; ++j) t += "the rover crosses the valley. ";
        t += "\r\n";
    }
    t += "A very long last line follows, to be wrapped with W:";
    // Adds 8 times 32 characters to one line without a break, far more than a text screen is wide.
    for (int i = 0; i < 8; ++i) t += " and on and on across the screen";
    t += "\r\n";
    return t;
}

Bytes makeVqaHeader() {
    Bytes v = mixwrite::bytesOf("FORM");
    // The value is written with its bytes swapped. The 54 covers what follows: 4 for WVQA, 8 for
    // the name and size of VQHD, and 42 for its body.
    formats::PutU32(v, 0x36000000);  // chunk sizes are big-endian: 54
    const std::string rest = "WVQAVQHD";
    v.insert(v.end(), rest.begin(), rest.end());
    // The same swap for the size of the body, 42 or 0x2A.
    formats::PutU32(v, 0x2A000000);
    // The body is all zeros, which brings the whole to 62 bytes; no frames follow.
    v.resize(v.size() + 42, 0);
    return v;
}

Bytes makeTone() {
    Bytes a;
    // Half a second at the rate of 22050 samples a second.
    const int samples = 11025;
    formats::PutU16(a, 22050);
    // Both sizes are the same, because each sample is stored as one byte without compression.
    formats::PutU32(a, samples);
    formats::PutU32(a, samples);
    a.push_back(0);
    a.push_back(0);
    // A 440 Hz sine around the middle value 128. The swing starts at 100 and fades to about 6 by
    // the end, so the values stay between 28 and 228 and fit a byte.
    for (int i = 0; i < samples; ++i)
        a.push_back(uint8_t(
            std::lround(128 + 100 * std::sin(i * 2 * pi * 440 / 22050.0) * std::exp(-i / 4000.0))));
    return a;
}

// ---------------------------------------------------------------- archives

struct SampleEntry {
    // The three texts are only pointed to, so they must outlive the entry: literals, or strings
    // kept in the names list in main.
    const char* type;
    const char* name;
    const char* description;
    Bytes data;
};

// Gives one line per entry after a comment line, counted from 1, such as "1,PAL,VALLEY.PAL,Palette
// of the valley". The numbers match the archive only while both come from the same vector in the
// same order.
std::string knownList(const std::vector<SampleEntry>& entries, const char* heading) {
    std::string t = std::string("; ") + heading + "\r\n";
    for (size_t i = 0; i < entries.size(); ++i)
        t += std::to_string(i + 1) + "," + entries[i].type + "," + entries[i].name + "," +
             entries[i].description + "\r\n";
    return t;
}

// IDs rise with the entry order, so that index i is entry i; the data is
// stored in another order so that position and index differ.
Bytes buildArchive(const std::vector<SampleEntry>& entries, int32_t firstId, int32_t step,
                   bool shuffle) {
    std::vector<mixwrite::Entry> list;
    // The ID is fixed here, before any reordering: with first ID 0x10A00001 and step 0x111, entry
    // 1 gets 0x10A00112 wherever its data ends up.
    for (size_t i = 0; i < entries.size(); ++i)
        list.push_back({firstId + int32_t(i) * step, entries[i].data});
    if (shuffle) std::reverse(list.begin(), list.end());
    return mixwrite::buildMix(list);
}

// Template k is entry k + 1 of each theater archive that holds it.
std::string templateTable() {
    std::string t;
    char line[64];
    for (int k = 0; k < templateCount; ++k) {
        // The mark stays for templates that the desert archive does not hold; otherwise it is
        // replaced by the entry number there.
        char desert[8] = " x ";
        if (k < desertTemplates) std::snprintf(desert, sizeof desert, "%3d", k + 1);
        const TemplateShape s = shapes[kindOf(k)];
        // One row is the number in hex, the desert entry, the entry in each of the other two
        // archives, then columns and rows. Template 30 gives 1E, x, 31, 31, 1 1.
        std::snprintf(line, sizeof line, " %02X    %s   %3d   %3d    %d %d\r\n", k, desert, k + 1,
                      k + 1, s.columns, s.rows);
        t += line;
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) fail("usage: make_samples OUTDIR");
    const std::string out = argv[1];
    const std::string samples = pc::dos::joinPath(out, "samples");
    // The outer folder comes first, as the inner one is made inside it. Folders that exist are
    // accepted, so the tool can be run again into the same place.
    for (const std::string& dir : {out, samples})
        if (!pc::dos::isDirectory(dir) && pc::dos::makeDirectory(dir) != 0)
            fail("cannot make " + dir);

    const formats::Palette temperate = makePalette(0), desert = makePalette(1),
                           winter = makePalette(2);
    const int32_t sampleFirstId = 0x10A00001;
    // The order counts: it sets the IDs and the known list, and the loose files written at the end
    // are taken by index (1, 2, 7 and 8). New entries belong after these.
    std::vector<SampleEntry> entries = {
        {"PAL", "VALLEY.PAL", "Palette of the valley", formats::WritePalette(temperate)},
        {"CPS", "VALLEY.CPS", "Title picture: the valley", makeValley(temperate)},
        {"SHP", "ROVER.SHP", "Rover, 8 facings", makeRover()},
        {"TMP", "POND.TEM", "Pond, 3x2 cells", makeTemplate(pondKind, 0, 1)},
        {"TMP", "ROCKS.TEM", "Rocks, 2x2 cells", makeTemplate(rocksKind, 0, 2)},
        {"WSA", "SPINNER.WSA", "Spinning rings", makeSpinner(temperate)},
        {"BIN", "SCG01EA.BIN", "Valley Crossing", makeMap()},
        {"INI", "SCG01EA.INI", "Valley Crossing", mixwrite::bytesOf(scenarioText)},
        {"TXT", "README.TXT", "About this archive", mixwrite::bytesOf(readmeText())},
        {"VQA", "INTRO.VQA", "Movie header only", makeVqaHeader()},
        {"AUD", "TONE.AUD", "A short tone", makeTone()},
    };
    {
        std::vector<SampleEntry> inner = {
            {"TXT", "NOTE.TXT", "A note", mixwrite::bytesOf("An archive inside an archive.\r\n")},
            {"PAL", "DESERT.PAL", "Desert palette", formats::WritePalette(desert)},
        };
        // Added last, because the inner archive has to be built before it can be an entry itself.
        entries.push_back(
            {"MIX", "INNER.MIX", "An archive inside", buildArchive(inner, 0x200, 1, false)});
    }
    // Runs before the first file is written, so a wrongly identified sample stops the program with
    // no output files made.
    for (const SampleEntry& e : entries) expectType(e.name, e.data, e.type);
    const Bytes sampleMix = buildArchive(entries, sampleFirstId, 0x111, true);
    expectType("sample.mix", sampleMix, "MIX");
    // The ID of the last entry, not of the last data stored. With 12 entries it is 0x10A00001 + 11
    // * 0x111 = 0x10A00BBC.
    const int32_t sampleLastId = sampleFirstId + int32_t(entries.size() - 1) * 0x111;

    // The theater archives hold the templates, tinted for each, and the
    // theater's palette where the map viewer reads it: entry 26 of the
    // desert, entry 62 of the others.
    std::vector<SampleEntry> theaterEntries[3];
    // This and the arrays beside it share one index, the theater number that makeTemplate also
    // takes: 0 temperate, 1 desert, 2 winter.
    const char* theaterNames[3] = {"temperat.mix", "desert.mix", "winter.mix"};
    const char* extensions[3] = {".TEM", ".DES", ".WIN"};
    const char* paletteNames[3] = {"TEMPERAT.PAL", "DESERT.PAL", "WINTER.PAL"};
    const formats::Palette* theaterPalettes[3] = {&temperate, &desert, &winter};
    const char* kinds[4] = {"CLEAR", "POND", "ROCKS", "ROAD"};
    const char* kindText[4] = {"Clear ground, 4x4", "Pond, 3x2", "Rocks, 2x2", "Road, 1x1"};
    // A deque does not move its elements when it grows at the end. In a vector the strings would
    // move, and the pointers already taken from short ones would dangle.
    static std::deque<std::string> names;  // the entries keep pointers into it
    int32_t theaterLastIds[3] = {};
    for (int t = 0; t < 3; ++t) {
        const int count = t == 1 ? desertTemplates : templateCount;
        for (int k = 0; k < count; ++k) {
            char number[8];
            std::snprintf(number, sizeof number, "%02d", k);
            // Number 0 has no digits, giving CLEAR.TEM; number 4 in the desert is a pond and gives
            // POND04.DES.
            names.push_back(std::string(kinds[kindOf(k)]) + (k == 0 ? "" : number) + extensions[t]);
            theaterEntries[t].push_back(
                {"TMP", names.back().c_str(), kindText[kindOf(k)], makeTemplate(kindOf(k), t, k)});
        }
        // Must follow the templates: a palette placed earlier would shift their entry numbers away
        // from the table that templateTable writes.
        theaterEntries[t].push_back({"PAL", paletteNames[t], "Theater palette",
                                     formats::WritePalette(*theaterPalettes[t])});
        for (const SampleEntry& e : theaterEntries[t]) expectType(e.name, e.data, e.type);
        // The ranges start at 0x3000, 0x3100 and 0x3200. With at most 62 entries each, they do not
        // meet.
        const int32_t firstId = 0x3000 + t * 0x100;
        theaterLastIds[t] = firstId + int32_t(theaterEntries[t].size()) - 1;
        writeFile(pc::dos::joinPath(samples, theaterNames[t]),
                  buildArchive(theaterEntries[t], firstId, 1, false));
    }
    // Gives the entry count and the last ID, as the configuration lists them: "62,0000303D" for
    // temperate and "26,00003119" for the desert.
    auto theaterId = [&](int t) {
        char text[32];
        std::snprintf(text, sizeof text, "%zu,%08X", theaterEntries[t].size(),
                      uint32_t(theaterLastIds[t]));
        return std::string(text);
    };

    // The data file: palettes, the known-entry lists, the template table.
    std::vector<mixwrite::Entry> dat = {
        {1, formats::WritePalette(temperate)},
        {2, formats::WritePalette(desert)},
        {3, formats::WritePalette(winter)},
        {4, mixwrite::bytesOf(knownList(entries, "sample.mix"))},
        {5, mixwrite::bytesOf(knownList(theaterEntries[0], "temperat.mix"))},
        {6, mixwrite::bytesOf(knownList(theaterEntries[1], "desert.mix"))},
        {7, mixwrite::bytesOf(knownList(theaterEntries[2], "winter.mix"))},
        {8, mixwrite::bytesOf(templateTable())},
    };
    // The configuration below names these entries by number: 1 to 3 as palettes, 4 to 7 as the
    // known lists and 8 as the template table. Renumbering one here means changing it there.
    writeFile(pc::dos::joinPath(out, "BRAXEL.DAT"), mixwrite::buildMix(dat));

    char id[16];
    std::snprintf(id, sizeof id, "%08X", uint32_t(sampleLastId));
    // The counts and IDs are put in from the archives just built, so they keep in step when
    // samples are added. The entry numbers are fixed text and do not.
    std::string ini =
        "; Configuration of the archive manager\r\n"
        "[Options]\r\n"
        "Expert=FALSE\r\n"
        "LowRes=FALSE\r\n"
        "SinglePageVesa=FALSE\r\n"
        "\r\n"
        "[Directories]\r\n"
        "Theater=samples\r\n"
        "Conquer=\r\n"
        "\r\n"
        "[Mix]\r\n"
        "Order=INDEX\r\n"
        "LastCol=OFFSET\r\n"
        "\r\n"
        "[Cps]\r\n"
        "Zoom=OFF\r\n"
        "Palette=TEMPERAT\r\n"
        "\r\n"
        "[Map]\r\n"
        "Zoom=4\r\n"
        "\r\n"
        "[Shp]\r\n"
        "All=OFF\r\n"
        "Shadows=OFF\r\n"
        "Zoom=OFF\r\n"
        "Palette=TEMPERAT\r\n"
        "\r\n"
        "[Tmp]\r\n"
        "Zoom=OFF\r\n"
        "Palette=TEMPERAT\r\n"
        "\r\n"
        "[Data]\r\n"
        "DataFile=\r\n"
        "Data=SAMPLE,TEMPERAT,DESERT,WINTER\r\n"
        "SAMPLEEntry=4\r\n"
        "SAMPLEID=" +
        std::to_string(entries.size()) + "," + id +
        ",DAT\r\n"
        "TEMPERATEntry=5\r\n"
        "TEMPERATID=" +
        theaterId(0) +
        ",TEM\r\n"
        "DESERTEntry=6\r\n"
        "DESERTID=" +
        theaterId(1) +
        ",DES\r\n"
        "WINTEREntry=7\r\n"
        "WINTERID=" +
        theaterId(2) +
        ",WIN\r\n"
        "TmpDataEntry=8\r\n"
        "PaletteNum=3\r\n"
        "PaletteNames=TEMPERAT,DESERT,WINTER\r\n"
        "PaletteEntries=1,2,3\r\n";
    writeFile(pc::dos::joinPath(out, "BRAXEL.INI"), mixwrite::bytesOf(ini));

    writeFile(pc::dos::joinPath(samples, "sample.mix"), sampleMix);
    // These loose files are byte for byte the entries of the same kind in the archive.
    writeFile(pc::dos::joinPath(samples, "valley.cps"), entries[1].data);
    writeFile(pc::dos::joinPath(samples, "rover.shp"), entries[2].data);
    writeFile(pc::dos::joinPath(samples, "readme.txt"), entries[8].data);
    writeFile(pc::dos::joinPath(samples, "valley.ini"), mixwrite::bytesOf(valleyScenario));
    // makeMap uses no changing input, so this map equals the one inside the archive, and
    // valley.ini refers to its cells.
    writeFile(pc::dos::joinPath(samples, "valley.bin"), makeMap());
    // The palette orvantis and caldrow take from the current directory.
    writeFile(pc::dos::joinPath(samples, "TEMPERAT.PAL"), formats::WritePalette(temperate));
    // Holds the small scenario from the archive, not the fuller valley.ini, under a name with
    // spaces that does not fit the DOS 8.3 form.
    writeFile(pc::dos::joinPath(samples, "A long lower-case file name.ini"), entries[7].data);
    return 0;
}
