// Writes seed inputs for the archive fuzz targets into the folder given; the
// folder's name says which target they are for.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "mixwrite.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

void write(const fs::path& dir, int n, const Bytes& bytes) {
    std::ofstream out(dir / ("seed" + std::to_string(n)), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Takes and returns the buffer by value so that calls can be nested. A buffer too short for the
// two bytes is extended with zeros, and only the low 16 bits of v are kept.
Bytes le16(Bytes b, size_t at, uint32_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    formats::SetU16(b, at, uint16_t(v));
    return b;
}

std::vector<Bytes> typedSamples() {
    // 62 is the buffer's 64 bytes less the two bytes of the word that holds it, so a change of
    // length must change both.
    Bytes cps = le16(le16(Bytes(64, 0x80), 0, 62), 2, 4);
    Bytes shp = le16(le16(Bytes(60, 0x90), 0, 2), 30, 60);
    Bytes tmp(40, 0xA0);
    tmp = le16(le16(le16(tmp, 8, 40), 20, 0xFFFF), 22, 0x0D1A);
    // One frame means three 4-byte offset entries, at 14, 18 and 22. Entry 1 is set to 32, and 32
    // + 768 palette bytes gives 800, exactly the buffer's length.
    Bytes wsa = le16(Bytes(800, 0xB0), 0, 1);
    wsa = le16(le16(wsa, 18, 32), 20, 0);
    return {mixwrite::buildMix({{1, mixwrite::bytesOf("[A]\nk=v\n")}, {-4, Bytes(30, 7)}}),
            mixwrite::bytesOf("[Basic]\r\nName=Sample\r\n"),
            mixwrite::bytesOf("plain words\r\nand more\r\n"),
            cps,
            shp,
            tmp,
            wsa,
            Bytes(768, 0xC0),
            Bytes(8192, 0xC1)};
}

// Wraps each sample as entry 7 beside an empty entry 8, then adds two archives with unusual
// directories.
std::vector<Bytes> archives() {
    std::vector<Bytes> out;
    for (const Bytes& b : typedSamples()) out.push_back(mixwrite::buildMix({{7, b}, {8, {}}}));
    // With 20 data bytes, entry 2 starts at 5 but claims 100, and entry 3 starts at -8, so both
    // reach outside the data; entry 1 fits.
    out.push_back(mixwrite::rawMix(3, 20, {{1, 0, 10}, {2, 5, 100}, {3, -8, 4}}, Bytes(20, 1)));
    out.push_back(mixwrite::rawMix(0, 0, {}, {}));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    // The argument must end in the target's name without a trailing slash; otherwise filename() is
    // empty, no branch matches and no seed is written.
    const std::string kind = dir.filename().string();
    std::vector<Bytes> seeds;
    if (kind == "fuzz_open_archive") {
        seeds = archives();
    } else if (kind == "fuzz_identify_buffer") {
        seeds = typedSamples();
    } else if (kind == "fuzz_ini_reader") {
        seeds = {mixwrite::bytesOf("[Options]\r\nExpert = TRUE ; c\r\n[Data]\r\nData=A,B\r\n"
                                   "=bad\r\n[bad]x\r\nno equals\r\n[options]\r\nx=1\r\n"),
                 mixwrite::bytesOf("top=1\n[]\nk=\n\x1a")};
    } else if (kind == "fuzz_known_list") {
        Bytes list = {5, 0};
        const Bytes text = mixwrite::bytesOf(
            "1,SHP,A.SHP,Shapes\r\n2,Only text\n\r; c\n"
            "0,x\nx,y\nnone\n5,CPS,B,C,D\n");
        list.insert(list.end(), text.begin(), text.end());
        seeds = {list};
    } else if (kind == "fuzz_data_file") {
        const std::string data =
            "Data=GAME,X\nGAMEEntry=1\nGAMEID=2,B,DAT\nTmpDataEntry=2\nPaletteNum=2\n"
            "PaletteNames=A,B\nPaletteEntries=3,3\n";
        Bytes seed;
        // The length prefix tells the target where the section text stops and the data file
        // begins, so it must be taken from the final text.
        formats::PutU16(seed, uint16_t(data.size()));
        seed.insert(seed.end(), data.begin(), data.end());
        // The ids match the settings above: list 1, template table 2, and palette 3, which both
        // palette names share.
        const Bytes file = mixwrite::buildMix(
            {{1, mixwrite::bytesOf("1,SHP,A.SHP,Shapes\r\n2,TXT,B.TXT,Text\r\n")},
             {2, mixwrite::bytesOf(" 00    1    2    x    1 1\r\n")},
             {3, Bytes(768, 9)}});
        seed.insert(seed.end(), file.begin(), file.end());
        seeds = {seed};
    } else if (kind == "fuzz_listing") {
        // Rows 1 and 2 share an id, and row 3 is named index.tsv, a file name the target aborts on
        // if it is handed out.
        seeds = {
            mixwrite::bytesOf("index\tposition\toffset\tsize\ttype\tid\tname\tdescription\n"
                              "1\t2\t30\t4\tSHP\t0000ABCD\tA.SHP\tShapes\n"
                              "2\t1\t30\t0\t???\t0000ABCD\t\t\r\n"
                              "3\t3\t-1\t9\tTXT\tFFFFFFFF\tindex.tsv\tx\n")};
    } else if (kind == "fuzz_template_table") {
        // The third line's number skips from 01 to 05, while the target requires each stored
        // number to equal its index.
        seeds = {
            mixwrite::bytesOf(" 00      1     2   x     2 2\r\n 01    250   x     7     1 1\n"
                              " 05\n\n zz\n")};
    }
    for (size_t i = 0; i < seeds.size(); ++i) write(dir, int(i), seeds[i]);
    return 0;
}
