// Build-time tool: reads gzip'd PC screen fonts (PSF 1 or 2, 8 pixels wide)
// and writes C++ tables of the code page 437 glyphs, looked up through each
// font's Unicode table. Usage:
//   psf2cpp OUT.cpp NAME:HEIGHT:FONT[,FONT...] ...
// The first font that has a glyph for a character wins; a character no font
// has gets a box.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "pc/bytes.h"

namespace {

// Code page 437 as Unicode, with the graphic symbols of the control codes.
constexpr char32_t cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642,
    0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2,
    0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566,
    0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0,
    0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Shapes some fonts list only under a near-synonym.
char32_t alias(char32_t c) {
    switch (c) {
    case 0x25BA: return 0x25B6;  // pointer right -> triangle right
    case 0x25C4: return 0x25C0;
    default: return c;
    }
}

struct Font {
    int height = 0;
    std::vector<std::vector<uint8_t>> glyphs;
    std::map<char32_t, size_t> byCode;  // Unicode -> glyph number
};

bool readGzip(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    const bool ok = n == 0 && out.size() <= (16u << 20);
    gzclose(f);
    return ok;
}

// One UTF-8 sequence starting at b[i] (bounded by end); 0xFFFFFFFF if bad.
char32_t utf8(const std::vector<uint8_t>& b, size_t& i, size_t end) {
    const uint8_t lead = b[i++];
    int more = lead < 0x80             ? 0
               : (lead & 0xE0) == 0xC0 ? 1
               : (lead & 0xF0) == 0xE0 ? 2
               : (lead & 0xF8) == 0xF0 ? 3
                                       : -1;
    if (more < 0) return 0xFFFFFFFF;
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0; --more) {
        if (i >= end || (b[i] & 0xC0) != 0x80) return 0xFFFFFFFF;
        c = c << 6 | (b[i++] & 0x3F);
    }
    return c;
}

bool parse(const std::vector<uint8_t>& b, Font& font) {
    size_t count, charSize, glyphsAt, tableAt;
    bool hasTable;
    bool psf2 = false;
    if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
        count = (b[2] & 1) ? 512 : 256;
        hasTable = (b[2] & 6) != 0;
        charSize = b[3];
        font.height = b[3];
        glyphsAt = 4;
    } else if (b.size() >= 32 && pc::bytes::readU32(b, 0) == 0x864AB572) {
        psf2 = true;
        glyphsAt = pc::bytes::readU32(b, 8);
        hasTable = pc::bytes::readU32(b, 12) & 1;
        count = pc::bytes::readU32(b, 16);
        charSize = pc::bytes::readU32(b, 20);
        font.height = int(pc::bytes::readU32(b, 24));
        if (pc::bytes::readU32(b, 28) != 8) return false;
    } else {
        return false;
    }
    if (charSize != size_t(font.height) || font.height <= 0 || font.height > 32 || count > 65536)
        return false;
    if (glyphsAt > b.size() || count * charSize > b.size() - glyphsAt) return false;
    for (size_t g = 0; g < count; ++g)
        font.glyphs.emplace_back(b.begin() + long(glyphsAt + g * charSize),
                                 b.begin() + long(glyphsAt + (g + 1) * charSize));
    tableAt = glyphsAt + count * charSize;
    if (!hasTable) return false;
    size_t i = tableAt;
    for (size_t g = 0; g < count && i < b.size(); ++g) {
        bool inSequence = false;  // sequences of combining characters are skipped
        if (psf2) {
            while (i < b.size() && b[i] != 0xFF) {
                if (b[i] == 0xFE) {
                    inSequence = true;
                    ++i;
                    continue;
                }
                const char32_t c = utf8(b, i, b.size());
                if (!inSequence && c != 0xFFFFFFFF) font.byCode.emplace(c, g);
            }
            ++i;
        } else {
            while (i + 1 < b.size()) {
                const char32_t c = pc::bytes::readU16(b, i);
                i += 2;
                if (c == 0xFFFF) break;
                if (c == 0xFFFE) {
                    inSequence = true;
                    continue;
                }
                if (!inSequence) font.byCode.emplace(c, g);
            }
        }
    }
    return true;
}

std::vector<uint8_t> boxGlyph(int height) {
    std::vector<uint8_t> g(size_t(height), 0);
    for (int r = 1; r < height - 1; ++r) g[size_t(r)] = 0x42;
    g[1] = g[size_t(height - 2)] = 0x7E;
    return g;
}

struct Table {
    std::string name;
    int height = 0;
    std::vector<uint8_t> bytes;  // 256 * height
};

bool build(const std::string& spec, Table& table) {
    const size_t c1 = spec.find(':'), c2 = spec.find(':', c1 + 1);
    if (c1 == std::string::npos || c2 == std::string::npos) return false;
    table.name = spec.substr(0, c1);
    table.height = std::stoi(spec.substr(c1 + 1, c2 - c1 - 1));
    std::vector<Font> fonts;
    std::stringstream list(spec.substr(c2 + 1));
    for (std::string path; std::getline(list, path, ',');) {
        std::vector<uint8_t> raw;
        Font f;
        if (!readGzip(path, raw) || !parse(raw, f)) {
            std::fprintf(stderr, "psf2cpp: cannot use %s\n", path.c_str());
            continue;
        }
        if (f.height != table.height && f.height != 2 * table.height) {
            std::fprintf(stderr, "psf2cpp: %s is %d rows high, not %d\n", path.c_str(), f.height,
                         table.height);
            continue;
        }
        fonts.push_back(std::move(f));
    }
    if (fonts.empty()) return false;
    std::string missing;
    for (int c = 0; c < 256; ++c) {
        std::vector<uint8_t> glyph(size_t(table.height), 0);
        bool found = c == 0;  // NUL shows as blank
        for (const Font& f : fonts) {
            if (found) break;
            auto it = f.byCode.find(cp437[c]);
            if (it == f.byCode.end()) it = f.byCode.find(alias(cp437[c]));
            if (it == f.byCode.end()) continue;
            const std::vector<uint8_t>& g = f.glyphs[it->second];
            const size_t step = size_t(f.height / table.height);
            for (size_t r = 0; r < glyph.size(); ++r)
                glyph[r] = uint8_t(g[r * step] | g[r * step + step - 1]);
            found = true;
        }
        if (!found) {
            glyph = boxGlyph(table.height);
            missing += " " + std::to_string(c);
        }
        table.bytes.insert(table.bytes.end(), glyph.begin(), glyph.end());
    }
    if (!missing.empty())
        std::fprintf(stderr, "psf2cpp: %s has no glyph for%s\n", table.name.c_str(),
                     missing.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: psf2cpp OUT.cpp NAME:HEIGHT:FONT[,FONT...]...\n");
        return 2;
    }
    std::ostringstream out;
    out << "// Generated at build time from packaged console fonts; do not edit.\n"
           "#include \"pc/fonts.h\"\n\nnamespace pc::fonts {\nnamespace {\n";
    std::vector<Table> tables;
    for (int a = 2; a < argc; ++a) {
        Table t;
        if (!build(argv[a], t)) {
            std::fprintf(stderr, "psf2cpp: no usable font for %s\n", argv[a]);
            return 1;
        }
        out << "const uint8_t " << t.name << "Glyphs[" << t.bytes.size() << "] = {";
        for (size_t i = 0; i < t.bytes.size(); ++i)
            out << (i % 16 ? " " : "\n    ") << int(t.bytes[i]) << ",";
        out << "\n};\n";
        tables.push_back(std::move(t));
    }
    out << "const char32_t unicode[256] = {";
    for (int c = 0; c < 256; ++c)
        out << (c % 12 ? " " : "\n    ") << uint32_t(c == 0 ? 0x20 : cp437[c]) << ",";
    out << "\n};\n";
    out << "}  // namespace\n\n";
    out << "char32_t cp437ToUnicode(uint8_t code) { return unicode[code]; }\n";
    for (const Table& t : tables)
        out << "const uint8_t* " << t.name << "() { return " << t.name << "Glyphs; }\n";
    out << "\n}  // namespace pc::fonts\n";

    std::ofstream cpp(argv[1], std::ios::binary);
    cpp << out.str();
    return cpp ? 0 : 1;
}
