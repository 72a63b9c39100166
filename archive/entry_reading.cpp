/*
 * Checks an entry's bytes before they are shown and answers with a Refusal, which is empty when
 * the data can be used. The shape, template and animation readers fill the caller's structures on
 * the way, so these are only meant for use after an empty Refusal. The template helpers also find
 * the theater and table width that StartColumns uses for a first layout.
 */
#include "entry_reading.h"

#include <algorithm>
#include <cmath>

#include "datafile.h"
#include "errors.h"
#include "pc/dos.h"
#include "text.h"

namespace {

// The second line is the text for reading past the end, whatever kept the data from being read.
Refusal readError(std::string_view title) {
    return {"Error reading file : " + std::string(title), errorText(pc::dos::readPastEnd, opRead)};
}

}  // namespace

Refusal CpsRefusal(formats::CpsError error, std::string_view title) {
    switch (error) {
    case formats::CpsError::none: return {};
    case formats::CpsError::wrongSize: return {"Unkown variant !", ""};
    case formats::CpsError::truncated: return readError(title);
    default: return {"Error Converting file !", ""};
    }
}

Refusal ReadShapeSet(std::span<const uint8_t> data, formats::ShpHeader& header,
                     std::vector<formats::ShpEntry>& table) {
    // The header is read alone first, so that too many frames get their own message before the
    // table is read.
    if (!formats::ReadShpHeader(data, header)) return {"Not a SHP file !", ""};
    if (header.frames > shpMaxFrames)
        return {"Too many images in SHP file !", "It holds " + decimal(header.frames) +
                                                     ", at most " + decimal(int64_t(shpMaxFrames)) +
                                                     " can be shown."};
    if (!formats::ReadShpHeader(data, header, table) || header.frames == 0 ||
        header.frameBytes() == 0 || header.frameBytes() > 0xFFFF)
        return {"Not a SHP file !", ""};
    return {};
}

bool DecodeShownFrame(formats::ShpDecoder& decoder, size_t index, bool shadows, PixelBlock& frame) {
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0);
    const bool ok = decoder.DecodeFrame(index, frame.pixels);
    // Runs only after a successful decode; after a failure the frame keeps whatever the decoder
    // left in it.
    if (ok && !shadows) std::replace(frame.pixels.begin(), frame.pixels.end(), 4, 0);
    return ok;
}

Refusal CheckTemplateHeader(std::span<const uint8_t> data, std::string_view title) {
    formats::TmpHeader h;
    if (!formats::ReadTmpHeader(data, h)) return readError(title);
    if (!h.markersValid()) return {"Not a Template file !", ""};
    if (h.fileSize > formats::tmpMaxFileSize) return {"File too large !", ""};
    return {};
}

Refusal ReadTemplate(std::span<const uint8_t> data, std::string_view title,
                     formats::TmpTemplate& tmp) {
    // A Refusal converts to true when its first line is set, so this returns just when the header
    // was refused.
    if (Refusal why = CheckTemplateHeader(data, title)) return why;
    switch (formats::ReadTmp(data, tmp)) {
    case formats::TmpError::none:
    case formats::TmpError::imageBeyondFile: break;  // those cells show as empty
    case formats::TmpError::wrongTileSize: return {"Wrong tile size !", ""};
    default: return {"Not a Template file !", "The index table lies past the end."};
    }
    if (tmp.cellCount() == 0) return {"Not a Template file !", "It has no cells."};
    return {};
}

TemplateTheater TheaterOfTemplates(int knownArchive) {
    TemplateTheater t;
    // Archive numbers count from 1; any other number returns the defaults, with known false.
    if (knownArchive < 1 || knownArchive > int(knownArchives.size())) return t;
    static const char* const tags[] = {"DES", "TEM", "WIN"};
    static const char* const names[] = {"DESERT", "TEMPERAT", "WINTER"};
    const std::string& tag = knownArchives[size_t(knownArchive - 1)].tag;
    // The position in tags is the tag value TemplateTableColumns uses to pick its field, so both
    // arrays and that choice must keep one order.
    for (int i = 0; i < 3; ++i)
        if (sameText(tag, tags[i])) {
            t.tag = i;
            t.palette = paletteNumber(names[i]);
            t.known = loadTemplateTable();
        }
    return t;
}

int TemplateTableColumns(const TemplateTheater& theater, int entryIndex) {
    // Index 0 is turned away before the search, so it cannot match a record whose field is 0.
    if (!theater.known || entryIndex == 0) return 0;
    for (const ElDataRecord& e : elData) {
        const int entry = theater.tag == 0   ? e.desertEntry
                          : theater.tag == 1 ? e.temperateEntry
                                             : e.winterEntry;
        if (entry == entryIndex) return e.columns;
    }
    return 0;
}

int StartColumns(const TemplateLayout& l, int fromTable) {
    // Without a table width, 10 cells start at int(3.16) = 3 columns, and the loop lowers that to
    // 2, which divides 10. One column divides any count, so the loop ends there at the latest.
    int c = fromTable > 0 ? fromTable : int(std::sqrt(double(l.cells)));
    c = std::clamp(c, 1, std::max(1, l.areaWidth() / l.cellSize()));
    while (c > 1 && !l.divides(c)) --c;
    // Matters only for a layout without cells, which gives 0; otherwise a divisor of the cells is
    // never above them.
    return std::min(c, l.cells);
}

Refusal ReadAnimation(std::span<const uint8_t> data, std::string_view title,
                      formats::WsaFile& wsa) {
    if (formats::ReadWsa(data, wsa) != formats::WsaError::none) return readError(title);
    // The frame count is tested first and again for the message, so a file with no frames is
    // reported as such even if its frame size is also too large.
    if (wsa.header.frames == 0 || wsa.header.frameBytes() > formats::wsaWorkBytes)
        return {"Error reading file : " + std::string(title),
                wsa.header.frames == 0 ? "No frames !" : "Frames too large !"};
    return {};
}
