// A generated archive for the batch forms: an entry of every type, known
// and unknown names, names that clash, a duplicate ID, a negative ID, an
// empty entry, and the data file (palette and known-entry list) that names
// it, installed in a sandbox.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "formats/cps.h"
#include "formats/palette.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "formats/wsa.h"
#include "mixwrite.h"
#include "program_runner.h"

namespace batch_fixture {

using Bytes = std::vector<uint8_t>;

inline formats::Palette testPalette() {
    formats::Palette p;
    for (int i = 0; i < 256; ++i) {
        p.rgb[size_t(i) * 3] = uint8_t(i % 64);
        p.rgb[size_t(i) * 3 + 1] = uint8_t(i * 3 % 64);
        p.rgb[size_t(i) * 3 + 2] = uint8_t(63 - i % 64);
    }
    return p;
}

inline Bytes pattern(size_t n, int seed) {
    Bytes v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(0x80 | ((i * 7 + size_t(seed) * 31 + i / 13) & 0x7F));
    return v;
}

inline Bytes cpsPicture(bool ownPalette) {
    Bytes pixels(formats::cpsPixels);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i / 320 / 4 * 3 + i % 320 / 40);
    Bytes out;
    formats::WriteCps(pixels, testPalette(), out);
    if (!ownPalette) {  // the header says no palette follows
        out.erase(out.begin() + 10, out.begin() + 10 + 768);
        formats::SetU16(out, 0, uint16_t(out.size() - 2));
        formats::SetU16(out, 8, 0);
    }
    return out;
}

// Three 8x6 frames: a key frame, a delta against it, a delta against the
// frame before.
inline Bytes shapeSet(int seed) {
    formats::ShpHeader h;
    h.width = 8;
    h.height = 6;
    formats::ShpWriter w(h);
    Bytes frame = pattern(48, seed);
    frame[0] = 0;  // transparent corner
    frame[1] = 4;  // a shadow, not shown by default
    w.addKeyFrame(frame);
    frame[5] ^= 0x11;
    w.addDeltaAgainstKey(frame, 0);
    frame[9] ^= 0x22;
    w.addDeltaAgainstPrevious(frame);
    return w.finish();
}

// 2x2 cells, the third one empty.
inline Bytes templateTiles() {
    Bytes images = pattern(3 * formats::tmpTileBytes, 5);
    const Bytes cells = {0, 1, formats::tmpEmptyCell, 2};
    return formats::WriteTmp(cells, images);
}

inline Bytes animation(bool loop) {
    formats::WsaHeader h;
    h.width = 10;
    h.height = 8;
    h.period = formats::wsaTicksPerSecond / 5;
    formats::WsaWriter w(h, testPalette());
    for (int f = 0; f < 3; ++f) w.addFrame(pattern(80, f + 20));
    return w.finish(loop);
}

inline Bytes text(const std::string& s) { return mixwrite::bytesOf(s); }

struct Entry {
    int32_t id;
    Bytes data;
    // The known-entry list's fields; an empty listType leaves the entry out.
    std::string listType, listName, listDescription;
    std::string type;  // as identified
    std::string file;  // as extracted
};

// Index order (ascending signed ID); the body holds them in reverse, so
// the empty entry, first in the index, ends the body.
inline std::vector<Entry> entries() {
    return {
        {int32_t(0x80000000), {}, "", "", "", "???", "80000000.bin"},
        {0x100, formats::WritePalette(testPalette()), "PAL", "GREY.PAL", "Grey ramp", "PAL",
         "GREY.PAL"},
        {0x200, cpsPicture(true), "CPS", "TITLE.CPS", "Caf\x82\tscreen", "CPS", "TITLE.CPS"},
        {0x300, shapeSet(1), "SHP", "UNIT.SHP", "One", "SHP", "00000300.shp"},
        {0x400, shapeSet(2), "SHP", "UNIT.SHP", "Two", "SHP", "00000400.shp"},
        {0x500, templateTiles(), "TMP", "index.tsv", "Not the listing", "TMP", "00000500.tmp"},
        {0x600, animation(true), "", "", "", "WSA", "00000600.wsa"},
        {0x700, text("Plain words.\r\n"), "TXT", "A/B.TXT", "Slash", "TXT", "00000700.txt"},
        {0x800, pattern(5, 1), "", "", "", "???", "00000800.bin"},
        {0x900, Bytes{0x22, 0x56, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18},
         "", "", "", "AUD", "00000900_010.aud"},
        {0x900, text("FORM\1\2\3\4\5VQA and more"), "", "", "", "VQA", "00000900_011.vqa"},
        {0xA00, text("[Basic]\r\nName=Sc\x8Ane\r\n"), "INI", "SCEN.INI", "Sc\x8Ane", "INI",
         "SCEN.INI"},
        {0xB00, mixwrite::buildMix({{7, text("inner")}}), "", "", "", "MIX", "00000B00.mix"},
        {0xC00, pattern(8192, 3), "BIN", "SCEN.BIN", "Map", "BIN", "SCEN.BIN"},
    };
}

// The index in list order, the data contiguous in reverse order.
inline Bytes archive(const std::vector<Entry>& list) {
    std::vector<mixwrite::Record> records(list.size());
    Bytes body;
    for (size_t i = list.size(); i-- > 0;) {
        records[i] = {list[i].id, int32_t(body.size()), uint32_t(list[i].data.size())};
        body.insert(body.end(), list[i].data.begin(), list[i].data.end());
    }
    return mixwrite::rawMix(uint16_t(list.size()), uint32_t(body.size()), records, body);
}

inline std::string knownList(const std::vector<Entry>& list) {
    std::string s = "; the test archive\r\n";
    for (size_t i = 0; i < list.size(); ++i)
        if (!list[i].listType.empty())
            s += std::to_string(i + 1) + "," + list[i].listType + "," + list[i].listName + "," +
                 list[i].listDescription + "\r\n";
    return s;
}

inline std::string iniText(const std::vector<Entry>& list) {
    char id[16];
    std::snprintf(id, sizeof id, "%08X", unsigned(list.back().id));
    return "[Options]\r\nExpert=FALSE\r\nLowRes=FALSE\r\nSinglePageVesa=FALSE\r\n"
           "[Mix]\r\nOrder=INDEX\r\nLastCol=OFFSET\r\n"
           "[Cps]\r\nZoom=OFF\r\nPalette=GREY\r\n[Map]\r\nZoom=4\r\n"
           "[Shp]\r\nAll=OFF\r\nShadows=OFF\r\nZoom=OFF\r\nPalette=GREY\r\n"
           "[Tmp]\r\nZoom=OFF\r\nPalette=GREY\r\n"
           "[Data]\r\nData=GAME\r\nGAMEEntry=2\r\nGAMEID=" +
           std::to_string(list.size()) + "," + id +
           ",GAM\r\nPaletteNum=1\r\nPaletteNames=GREY\r\nPaletteEntries=1\r\n";
}

// The program's INI and data file name the archive's entries.
inline void install(const Sandbox& box, const std::vector<Entry>& list) {
    box.setIni(iniText(list));
    box.writeFile(box.programDir() + "/BRAXEL.DAT",
                  mixwrite::buildMix(
                      {{1, formats::WritePalette(testPalette())}, {2, text(knownList(list))}}));
}

}  // namespace batch_fixture
