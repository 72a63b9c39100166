// The data every braxel fuzz target that draws pictures starts from: a data
// file with one palette and a template table of two templates, and the three
// theater archives, all in one folder, loaded as the start-up loads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "datafile.h"
#include "formats/palette.h"
#include "formats/tmp.h"
#include "inifile.h"
#include "mixwrite.h"
#include "pc/dos.h"
#include "settings.h"

namespace fuzzdata {

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::create(path, h) != 0) return;
    pc::dos::write(h, bytes.data(), bytes.size());
    pc::dos::close(h);
}

inline std::vector<uint8_t> Template(int cells) {
    std::vector<uint8_t> table, images;
    for (int c = 0; c < cells; ++c) {
        table.push_back(uint8_t(c));
        images.insert(images.end(), 576, uint8_t(20 + c));
    }
    return formats::WriteTmp(table, images);
}

inline void MakeViewerData(const std::string& folder) {
    formats::Palette palette;
    for (size_t i = 0; i < palette.rgb.size(); ++i) palette.rgb[i] = uint8_t(i % 64);
    const std::string table = " 00      1     1     1    4 4\r\n 01      2     2   x      2 1\r\n";
    WriteFile(folder + "/BRAXEL.DAT", mixwrite::buildMix({{1, formats::WritePalette(palette)},
                                                          {2, mixwrite::bytesOf(table)}}));
    for (const char* name : {"desert.mix", "temperat.mix", "winter.mix"}) {
        std::vector<mixwrite::Entry> entries = {{1, Template(16)}, {2, Template(2)}};
        for (int i = 3; i <= 62; ++i) entries.push_back({i, formats::WritePalette(palette)});
        WriteFile(folder + "/" + name, mixwrite::buildMix(entries));
    }
    IniFile ini;
    parseIni("[Data]\nDataFile=" + folder +
                 "/BRAXEL.DAT\nTmpDataEntry=2\nPaletteNum=1\n"
                 "PaletteNames=ONE\nPaletteEntries=1\n",
             ini);
    loadDataFile(ini);
    settings.theaterDir = folder + "/";
    settings.theaterFound = true;
}

}  // namespace fuzzdata
