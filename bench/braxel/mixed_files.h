// A folder of 1,000 files of mixed types (text, configuration, palettes,
// maps, archives, pictures, large unknown files), as a modder's folder
// holds, for the listing benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "mixwrite.h"

namespace bench {

inline std::vector<uint8_t> FileOfKind(int i) {
    std::vector<uint8_t> data;
    switch (i % 8) {
    case 0: {  // text
        std::string t;
        for (int l = 0; l < 40; ++l)
            t += "line " + std::to_string(l) + " of file " + std::to_string(i) + "\r\n";
        data.assign(t.begin(), t.end());
        break;
    }
    case 1: {  // configuration
        const std::string t = "[Basic]\r\nName=File " + std::to_string(i) + "\r\n[Map]\r\nX=1\r\n";
        data.assign(t.begin(), t.end());
        break;
    }
    case 2: data.assign(768, uint8_t(i)); break;  // palette-sized
    case 3: data.assign(8192, 0xFF); break;       // map-sized
    case 4:                                       // archive
        data = mixwrite::buildMix(
            {{1, std::vector<uint8_t>(100, 1)}, {2, std::vector<uint8_t>(2000, 2)}});
        break;
    case 5: {  // picture header
        data.assign(20000, 0x80);
        const uint16_t sizeField = uint16_t(data.size() - 2);
        formats::SetU16(data, 0, sizeField);
        formats::SetU16(data, 2, 4);
        break;
    }
    case 6: data.assign(100000, uint8_t(0x90 + i % 16)); break;  // large, unknown
    default:
        for (int b = 0; b < 3000; ++b) data.push_back(uint8_t((b * 131 + i) & 0xFF));
        break;
    }
    return data;
}

// Writes F0.DAT ... F999.DAT into dir.
inline void WriteMixedFiles(const std::filesystem::path& dir, int count = 1000) {
    for (int i = 0; i < count; ++i) {
        const auto data = FileOfKind(i);
        std::ofstream(dir / ("F" + std::to_string(i) + ".DAT"), std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    }
}

}  // namespace bench
