// CALDROW: all cells of a TMP template laid out in one PCX (or indexed PNG)
// picture, a given number of cells per row, with a report of empty cells.
#include <optional>
#include <string>
#include <vector>

#include "convert/common.h"
#include "formats/file.h"
#include "formats/tmp.h"
#include "pc/process.h"

using namespace convert;

namespace {

void showUsage() {
    Line("Usage : ");
    Line("CALDROW [options] source[.TMP] [dest[.PCX]]");
    Line();
    Line("Options :");
    Line(" -w:<Cols>         Specifies number of tiles in each row");
    Line(" -p:fname[.pal]    Use specified palette");
    Line(" -e:[fname[.txt]]  File to write info on empty tiles");
    Line();
    Line("If -w option must be specified");
    Line("If the palette is not specified, TEMPERAT.PAL must be in current directory.");
    Line();
}

// An unset emptyReport means -e was not given, while an empty string means it was given without a
// name. An empty palette or dest means that the default name is used.
struct Arguments {
    std::optional<uint32_t> columns;
    std::string palette;
    std::optional<std::string> emptyReport;  // value may be empty
    std::string source;
    std::string dest;
};

// Collects the options and file names, then checks what is required only after the whole line has
// been read, since options and names may come in any order. The calls to line.invalid,
// line.tooMany and line.error end the program, so the code after them can rely on good values.
Arguments parseArguments(int argc, char** argv) {
    const CommandLine line(showUsage, "?H");
    Arguments a;
    line.parse(argc, argv, a.source, a.dest, [&](char letter, const std::string& arg) {
        switch (letter) {
        case 'W': {
            std::optional<uint32_t> n = Decimal(OptionValue(arg));
            // Decimal refuses an empty value, a non-digit and more than nine digits. A zero passes
            // here and is refused after parsing, together with a missing -w.
            if (!n) line.invalid(arg);
            if (a.columns) line.tooMany(arg);
            a.columns = n;
            break;
        }
        case 'P': line.takePalette(arg, a.palette); break;
        case 'E':
            if (a.emptyReport) line.tooMany(arg);
            a.emptyReport = OptionValue(arg);
            break;
        default: line.invalid(arg);
        }
    });
    if (a.source.empty()) line.error("Missing filename !");
    if (!a.columns || *a.columns == 0) line.error("Width not specified !");
    return a;
}

// The file of -e; empty without it.
std::string reportName(const Arguments& args, const std::string& source) {
    // With the source A.TMP, a bare -e gives A.TXT, and -e:list gives list.TXT.
    if (!args.emptyReport) return {};
    return args.emptyReport->empty() ? WithoutExtension(source) + ".TXT"
                                     : WithExtension(*args.emptyReport, ".TXT");
}

}  // namespace

int main(int argc, char** argv) {
    pc::startProcess(argc, argv);
    Line("CALDROW   TMP to PCX converter V1.0");
    Line();
    Arguments args = parseArguments(argc, argv);
    const std::string source = WithExtension(args.source, ".TMP");
    const std::string dest =
        args.dest.empty() ? WithoutExtension(source) + ".PCX" : WithExtension(args.dest, ".PCX");

    const formats::Palette palette = LoadNamedPalette(args.palette);

    const std::vector<uint8_t> file =
        LoadSource(source, formats::tmpMaxReadBytes,
                   {"Could not open TMP file !", "Error reading TMP file !", "File too large !"});
    // Each failing case ends the program inside Fail, so no case runs on into the next.
    formats::TmpTemplate tmp;
    switch (formats::ReadTmp(file, tmp)) {
    case formats::TmpError::none: break;
    case formats::TmpError::truncated: Fail("Error reading TMP file !");
    case formats::TmpError::notTemplate: Fail("Not a Template file !");
    case formats::TmpError::tooLarge: Fail("File too large !");
    case formats::TmpError::wrongTileSize: Fail("Wrong tile size !");
    case formats::TmpError::imageBeyondFile: Fail("Tile image beyond end of file !");
    }

    const size_t side = formats::tmpTileSide;
    const size_t cells = tmp.cellCount();
    const size_t columns = *args.columns;
    // Zero cells would pass the remainder test below and give a picture with no rows.
    if (cells == 0) Fail("Template has no tiles !");
    // The picture's sides must fit the 16-bit fields of the PCX header.
    if (cells % columns != 0 || side * columns > 0xFFFF || side * (cells / columns) > 0xFFFF)
        Fail("Wrong number of columns !");
    // The division is exact after the test above: 20 cells in 5 columns make 4 rows, while 20
    // cells in 6 columns are refused.
    const size_t rows = cells / columns;

    // Both checks come before out.begin, so a clash of names ends the program before an output is
    // started. PaletteName puts the default palette among the protected inputs too.
    RefuseOutputsOverInputs({dest, reportName(args, source)}, {source, PaletteName(args.palette)});
    RefuseOneFileForTwoOutputs(dest, reportName(args, source));
    Line("Converting....");
    OutputFile out;
    if (!out.begin(dest)) Fail(PictureCreateError(dest));
    const size_t width = side * columns;
    // The zero fill is what shows for cells without an image, because the loop skips them.
    std::vector<uint8_t> pixels(width * side * rows, 0);
    for (size_t t = 0; t < cells; ++t) {
        std::span<const uint8_t> image = tmp.cellImage(t);
        if (image.empty()) continue;
        // Cells run left to right, then down: with 5 columns, cell 7 lands in column 2 of row 1,
        // so x is 2 * side and y is side.
        const size_t x = (t % columns) * side;
        const size_t y = (t / columns) * side;
        for (size_t row = 0; row < side; ++row)
            std::copy_n(image.data() + row * side, side, pixels.data() + (y + row) * width + x);
    }
    // This commits the picture, so a later failure with the report leaves the finished picture in
    // place.
    if (!FinishPicture(out, dest, int(width), int(side * rows), pixels, palette,
                       formats::PcxLineEncoder::variantA))
        Fail(PictureWriteError(dest));

    std::string report;
    // One letter per cell, X for an empty one: four cells with only the third empty give OOXO. The
    // text stops after 255 cells, though the picture holds them all.
    for (size_t t = 0; t < cells && t < 255; ++t) report += tmp.cellEmpty(t) ? 'X' : 'O';
    Line("Empty Tiles :");
    Line(report);

    if (args.emptyReport) {
        const std::string name = reportName(args, source);
        Line("Writing to file : " + name);
        OutputFile text;
        if (!text.begin(name)) Fail("Error opening file !");
        const std::string lineText = report + "\r\n";
        if (!text.write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(lineText.data()),
                                                 lineText.size())) ||
            !text.commit())
            Fail("Error writing file !");
    }
    Line("Done.");
    Finish();
}
