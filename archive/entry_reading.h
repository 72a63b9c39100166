// What the picture viewers check and decode in an entry's bytes before they
// show it, apart from the screen: a viewer shows a refusal in message
// boxes, the batch export names it as the reason an entry is damaged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/cps.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "formats/wsa.h"
#include "graphics.h"

// The lines of a message box; no first line: nothing refused.
struct Refusal {
    std::string first;
    std::string second;
    explicit operator bool() const { return !first.empty(); }
    // Both lines as one.
    std::string text() const { return second.empty() ? first : first + " " + second; }
};

// The most bytes each viewer reads of its data.
constexpr size_t cpsReadLimit = 0x10000 + formats::cpsHeaderBytes;
constexpr size_t shpReadLimit = 0x1000000;                      // 24-bit offsets reach 16 MB
constexpr size_t wsaReadLimit = 0x4000000;                      // 64 MB: far beyond any animation
constexpr size_t shpMaxFrames = formats::shpTableCapacity - 1;  // 699

// The message for a CPS that does not read (title names the data).
Refusal CpsRefusal(formats::CpsError error, std::string_view title);

// The header and table of a shape set that the SHP viewer shows: at most
// 699 frames, at least one, of at most 65,535 bytes each.
Refusal ReadShapeSet(std::span<const uint8_t> data, formats::ShpHeader& header,
                     std::vector<formats::ShpEntry>& table);
// A frame as the SHP viewer shows it: decoded from a cleared frame (so it
// never shows what an earlier one left), the shadow colour 4 cleared unless
// shadows are shown. False when it does not decode.
bool DecodeShownFrame(formats::ShpDecoder& decoder, size_t index, bool shadows, PixelBlock& frame);

// The header of a template the TMP viewer reads on: it is there, its markers
// are right and it claims at most 64,000 bytes.
Refusal CheckTemplateHeader(std::span<const uint8_t> data, std::string_view title);
// A template the TMP viewer shows: the header as above, cells whose image is
// missing show as empty; no cells at all is refused.
Refusal ReadTemplate(std::span<const uint8_t> data, std::string_view title,
                     formats::TmpTemplate& tmp);

// The theater a template of a known archive belongs to (its tag DES, TEM or
// WIN), with the palette of that name and the template table.
struct TemplateTheater {
    bool known = false;  // a theater archive and its template table
    int palette = 0;     // its palette number, 0 for none
    int tag = 0;         // 0 desert, 1 temperate, 2 winter
};
TemplateTheater TheaterOfTemplates(int knownArchive);
// The template's width in cells from the template table, 0 when unknown.
int TemplateTableColumns(const TemplateTheater& theater, int entryIndex);

// The TMP viewer's layout of the cells: its columns divide the cells and
// fit the picture area.
struct TemplateLayout {
    int cells = 0;
    int columns = 1;
    bool zoom = false;
    bool high = true;  // 640x480, else 320x200
    int cellSize() const { return zoom ? 48 : 24; }
    int areaWidth() const { return high ? 384 : 144; }
    int screenHeight() const { return high ? 480 : 200; }
    bool divides(int c) const { return c >= 1 && cells % c == 0; }
    bool fitsWidth(int c) const { return c * cellSize() <= areaWidth(); }
    bool fitsHeight(int c) const { return (cells + c - 1) / c * cellSize() <= screenHeight(); }
};
// The columns the viewer starts with: the table's width, else the square
// root of the cells, at most what fits, lowered until it divides the cells.
int StartColumns(const TemplateLayout& layout, int fromTable);

// An animation the WSA player shows: it reads, it has frames, and a frame
// fits the work buffer.
Refusal ReadAnimation(std::span<const uint8_t> data, std::string_view title, formats::WsaFile& wsa);
