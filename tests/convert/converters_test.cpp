// The converters run as whole programs in a folder of their own.
#include <gtest/gtest.h>

#include <functional>

#include "formats/bytes.h"
#include "formats/codec.h"
#include "formats/cps.h"
#include "formats/indexed_png.h"
#include "formats/pcx.h"
#include "formats/shp.h"
#include "formats/tmp.h"
#include "run_support.h"
#include "tests/picture_fixtures/detailed_pictures.h"

namespace {

using namespace convert_test;

// Matches a program name to the first line that program prints. The last return serves northak and
// also any name not listed, so a new program needs a branch of its own or its tests will expect
// northak's banner.
const char* banner(const std::string& program) {
    if (program == "orvantis") return "ORVANTIS  SHP to Multiple PCX converter V1.0";
    if (program == "tessarin") return "TESSARIN  Multiple PCX to SHP converter V1.0";
    if (program == "caldrow") return "CALDROW   TMP to PCX converter V1.0";
    if (program == "vimbrel") return "VIMBREL PCX to CPS converter V1.0";
    return "NORTHAK   CPS to PCX converter V1.0";
}

// Gives an empty string when the run printed nothing, because back() on an empty vector is
// undefined. A silent program then shows up as an ordinary mismatch with the expected message.
std::string lastLine(const RunResult& r) {
    auto lines = r.lines();
    return lines.empty() ? std::string() : lines.back();
}

// Reads a converter's output back through the formats library, choosing the decoder by the file
// name's extension. A decoding error is recorded with EXPECT_EQ, so the caller still gets a
// picture and goes on to its own comparisons.
formats::IndexedPicture readPicture(const Folder& f, const std::string& name) {
    formats::IndexedPicture p;
    Bytes bytes = f.read(name);
    formats::PcxRules rules = formats::PcxRules::forShapes();
    // The limits of the shape rules are replaced by wider ones, 16,777,216 pixels and a width of
    // 65535, so that reading back does not refuse a picture on the limits meant for SHP frames.
    rules.maxPixels = 1u << 24;
    rules.maxWidth = 65535;
    auto e = formats::IsPngName(name) ? formats::DecodeIndexedPng(bytes, rules, p)
                                      : formats::DecodePcx(bytes, rules, p);
    EXPECT_EQ(e, formats::PictureError::none) << name;
    return p;
}

// Turns 6-bit palette values (0 to 63) into the 8-bit values a PCX or PNG holds: 63 becomes 252,
// not 255. Tests compare decoded palettes with this result, so the converters have to scale by
// exactly four.
Bytes times4(const Bytes& palette6) {
    Bytes p(palette6);
    for (uint8_t& c : p) c = uint8_t(c * 4);
    return p;
}

// ---- command lines -------------------------------------------------------

struct ArgumentCase {
    std::string program;
    std::vector<std::string> args;
    // The full third line of output, compared as a whole, including the space before the
    // exclamation mark where there is one.
    std::string message;
};

// Checks refused command lines. The output has to be the banner, an empty line, the message,
// another empty line and then the usage text, with exit code 2. Vimbrel and northak are tested in
// UsageScreens instead, because they answer a bad command line with the usage text and no message.
TEST(ConverterArguments, ErrorsShowMessageThenUsage) {
    // The rows fix the option syntax. A value may follow with or without a colon, '/' works like
    // '-', and letter case does not matter, so "-p:a" with "/Pb" counts as the same option twice.
    // The hex fields are limited by digits: five are too many for the word -u1, nine for the
    // longint -u3. For caldrow a width of -3 is invalid, while 0 counts as no width given.
    const ArgumentCase cases[] = {
        {"orvantis", {}, "Missing parameters !"},
        {"orvantis", {"-"}, "Invalid parameter : - !"},
        {"orvantis", {"-x", "a"}, "Invalid parameter : -x !"},
        {"orvantis", {"-p:", "a"}, "Invalid parameter : -p: !"},
        {"orvantis", {"-p:a", "/Pb", "a"}, "Too many parameters : /Pb !"},
        {"orvantis", {"a", "b", "c"}, "Too many parameters : c !"},
        {"orvantis", {"-s"}, "Missing parameter"},
        {"tessarin", {}, "Missing parameters !"},
        {"tessarin", {"-n:2", "-u4:1", "f"}, "Invalid parameter : -u4:1 !"},
        {"tessarin", {"-n:2", "-h:10", "f"}, "Invalid parameter : -h:10 !"},
        {"tessarin", {"-n:2", "-u1:12345", "f"}, "Invalid parameter : -u1:12345 !"},
        {"tessarin", {"-n:2", "-u3:123456789", "f"}, "Invalid parameter : -u3:123456789 !"},
        {"tessarin", {"-n:2", "-u2:12G4", "f"}, "Invalid parameter : -u2:12G4 !"},
        {"tessarin", {"-n:", "f"}, "Invalid parameter : -n: !"},
        {"tessarin", {"-n:x", "f"}, "Invalid parameter : -n:x !"},
        {"tessarin", {"-n:0", "f"}, "Invalid parameter : -n:0 !"},
        {"tessarin", {"-n:1", "-n2", "f"}, "Too many parameters : -n2 !"},
        {"tessarin", {"-n:1", "-u1:1", "-U1:2", "f"}, "Too many parameters : -U1:2 !"},
        {"tessarin", {"-n:1", "a", "b", "c"}, "Too many parameters : c !"},
        {"tessarin", {"-n:1"}, "Missing PCX Name !"},
        {"tessarin", {"f"}, "Number of images not specified !"},
        {"caldrow", {}, "Missing parameters !"},
        {"caldrow", {"-w:-3", "t"}, "Invalid parameter : -w:-3 !"},
        {"caldrow", {"-w:x", "t"}, "Invalid parameter : -w:x !"},
        {"caldrow", {"-w", "t"}, "Invalid parameter : -w !"},
        {"caldrow", {"-p", "-w:1", "t"}, "Invalid parameter : -p !"},
        {"caldrow", {"-q", "t"}, "Invalid parameter : -q !"},
        {"caldrow", {"-w:2", "-W3", "t"}, "Too many parameters : -W3 !"},
        {"caldrow", {"-e", "-e:x", "t"}, "Too many parameters : -e:x !"},
        {"caldrow", {"a", "b", "c"}, "Too many parameters : c !"},
        {"caldrow", {"-w:2"}, "Missing filename !"},
        {"caldrow", {"t"}, "Width not specified !"},
        {"caldrow", {"-w:0", "t"}, "Width not specified !"},
    };
    for (const ArgumentCase& c : cases) {
        // A fresh folder for each row, so nothing left by one run can change the next one or the
        // check for an empty folder below.
        Folder f;
        RunResult r = f.run(c.program, c.args);
        auto lines = r.lines();
        // Has to be an ASSERT: the checks below index up to lines[4], which would read past the
        // end of the vector if the program printed less.
        ASSERT_GE(lines.size(), 6u) << c.program << " " << c.message;
        EXPECT_EQ(lines[0], banner(c.program));
        EXPECT_EQ(lines[2], c.message);
        EXPECT_EQ(lines[3], "");
        EXPECT_EQ(lines[4], "Usage : ") << c.program << " " << c.message;
        EXPECT_EQ(r.exitCode, 2) << c.program << " " << c.message;
        // A refused command line must not create anything. The folder started empty, so a single
        // file here means the program began its work before it had checked its parameters.
        EXPECT_TRUE(f.files().empty());
    }
}

struct UsageCase {
    std::string program;
    std::vector<std::string> args;
    // 0 when help was asked for, 2 when the usage text is the answer to missing or wrong
    // parameters.
    int code;
    std::string text;  // everything after the banner and its empty line
};

// Compares the complete output of a usage screen, so each space, line break and spelling in the
// strings below is part of what the programs must print. Changing a program's help text means
// changing its string here too.
TEST(ConverterArguments, UsageScreens) {
    const std::string orvantis =
        "Usage : \nORVANTIS [options] source[.SHP] [dest[.PCX]]\n\n"
        "Only the first 5 character of the filename will be used. The last\nthree will contain the "
        "frame number.\n"
        "Options :\n -i              Display SHP info, do not convert.\n -s              Remove "
        "shadows\n"
        " -p:fname[.pal]  Use specified palette\n\n"
        "If the palette is not specified, TEMPERAT.PAL must be in current directory.\n\n";
    // The double slashes inside this text are printed characters, not C++ comments, and each group
    // of four backslashes in the source prints as two.
    const std::string tessarin =
        "Usage : \nTESSARIN options source[.PCX] [dest[.SHP]]\n\nConverters multiple PCX files to "
        "SHP.\n"
        "The last three chars of PCX filenames should be the frame number.\n"
        "Specify only the base name of the PCX files (max 5 chars)\n"
        "ALL PCX MUST BE OF THE SAME SIZE ! That will also be the SHPs size\nOptions :\n"
        " -n:<NumImg>    Number of frames\n// -w:<Width>     Width of each frame \\\\\n"
        "\\\\ -h:<Height>    Height of each frame// Not yet supported !\n"
        " -u1:<hhhh>     Unknown header field 1, Hex (word)\n -u2:<hhhh>     Unknown header field "
        "2, Hex (word)\n"
        " -u3:<hhhhhhhh> Unknown header filed 3, Hex (longint)\n\nYou must specify the number of "
        "frames.\n";
    const std::string caldrow =
        "Usage : \nCALDROW [options] source[.TMP] [dest[.PCX]]\n\nOptions :\n"
        " -w:<Cols>         Specifies number of tiles in each row\n -p:fname[.pal]    Use "
        "specified palette\n"
        " -e:[fname[.txt]]  File to write info on empty tiles\n\nIf -w option must be specified\n"
        "If the palette is not specified, TEMPERAT.PAL must be in current directory.\n\n";
    const std::string vimbrel =
        "Usage : VIMBREL [-f] source[.pcx] [dest[.cps]]\n -f : fix palette for title.pic\n\n";
    const std::string northak =
        "Usage : NORTHAK source[.CPS] [dest[.PCX]]\nIf CPS is without palette SETUP.PAL must be in "
        "current dir.\n";
    // A help switch wins over the other arguments wherever it stands: orvantis with "a" and "/H"
    // prints help and exits with 0 instead of looking for a file. Vimbrel shows both codes for the
    // same text, 2 for no arguments or "-x" and 0 for "-?".
    const UsageCase cases[] = {
        {"orvantis", {"-?"}, 0, orvantis},
        {"orvantis", {"a", "/H"}, 0, orvantis},
        {"tessarin", {"-?"}, 0, tessarin},
        {"caldrow", {"-h"}, 0, caldrow},
        {"caldrow", {"-?", "-w:3"}, 0, caldrow},
        {"vimbrel", {}, 2, vimbrel},
        {"vimbrel", {"-x", "a"}, 2, vimbrel},
        {"vimbrel", {"-"}, 2, vimbrel},
        {"vimbrel", {"-?"}, 0, vimbrel},
        {"vimbrel", {"p", "/?"}, 0, vimbrel},
        {"northak", {}, 2, northak},
        {"northak", {"-?"}, 0, northak},
        {"northak", {"/?"}, 0, northak},
        // The long form every program takes.
        {"orvantis", {"--help"}, 0, orvantis},
        {"tessarin", {"x", "--help"}, 0, tessarin},
        {"caldrow", {"--HELP"}, 0, caldrow},
        {"vimbrel", {"--help"}, 0, vimbrel},
        {"northak", {"--help"}, 0, northak},
    };
    for (const UsageCase& c : cases) {
        Folder f;
        RunResult r = f.run(c.program, c.args);
        EXPECT_EQ(r.out, std::string(banner(c.program)) + "\n\n" + c.text) << c.program;
        EXPECT_EQ(r.exitCode, c.code) << c.program;
    }
}

// ---- failures ------------------------------------------------------------

struct FailureCase {
    // Names the case in failure output, since several cases share a program and even a message.
    const char* what;
    std::string program;
    // Puts the input files in place before the run. It may be empty (nullptr) for cases that need
    // no files, so it has to be tested before it is called.
    std::function<void(const Folder&)> setup;
    std::vector<std::string> args;
    // Compared with the last line of output, because a program may report progress before it
    // fails.
    std::string message;
};

// Builds a bare 14-byte SHP header for 2x2 frames: the frame count goes in at offset 0 and the low
// bytes of width and height at 6 and 8. No frame table follows, so a reader that gets as far as
// the table finds the file at its end.
Bytes shpHeaderOnly(uint16_t frames) {
    Bytes b(14, 0);
    formats::SetU16(b, 0, frames);
    b[6] = 2;
    b[8] = 2;
    return b;
}

// Packs pixels and a 6-bit palette into a CPS file in memory. The result starts with a 10-byte
// header and 768 palette bytes, so the packed data begin at 778; cases below rely on these offsets
// when they damage the file. The palette must not be longer than Palette::rgb, as std::copy does
// not check.
Bytes cps(const Bytes& pixels, const Bytes& palette6) {
    formats::Palette p;
    std::copy(palette6.begin(), palette6.end(), p.rgb.begin());
    Bytes out;
    EXPECT_EQ(formats::WriteCps(pixels, p, out), formats::CpsError::none);
    return out;
}

// Builds a template from a list of cells and a number of 24x24 images, 576 bytes each. The two are
// independent, so a case can name an image that is not there. A cell holds an image number, or 255
// for an empty cell.
Bytes tmp(const Bytes& cells, size_t images) {
    return formats::WriteTmp(cells, Ramp(images * 576, 3));
}

// Runs each program into a failure and checks three things: the message, exit code 1 (2 is kept
// for command line errors) and an unchanged list of files. Each setup damages an otherwise good
// input in one place, so that the expected message can come from that place alone.
TEST(ConverterFailures, MessageAndExitCode) {
    const Bytes pal = GamePaletteBytes();
    // Orvantis and caldrow cases need this because the palette is loaded before the picture:
    // "short palette" names an SHP that does not exist and still gets the palette message. The
    // "-i" case does without, since showing the header needs no colours.
    auto withPalette = [pal](const Folder& f) { f.write("TEMPERAT.PAL", pal); };
    // Makes a valid PCX of a chosen size. The sizes sit just past the limits under test: a width
    // of 2049 is one over 2048, and 2048 x 33 is 67,584 pixels, one row more than the 65,536 that
    // 2048 x 32 gives.
    auto picture = [](int w, int h) {
        return PcxFile(w, h, Ramp(size_t(w * h)), times4(GamePaletteBytes()));
    };
    const FailureCase cases[] = {
        {"no palette",
         "orvantis",
         [](const Folder& f) { f.write("a.shp", ShpFile(2, 2, {Ramp(4)})); },
         {"a"},
         "Palette not found : TEMPERAT.PAL !"},
        {"short palette",
         "orvantis",
         [](const Folder& f) { f.write("x.pal", Bytes(767, 1)); },
         {"-p:x", "a"},
         "Error reading Palette !"},
        {"no SHP", "orvantis", withPalette, {"a"}, "Could not open SHP file !"},
        {"short SHP header",
         "orvantis",
         [&](const Folder& f) {
             withPalette(f);
             // One byte short of the 14-byte header. The expected message also shows that the
             // program found "a.SHP" when given just "a".
             f.write("a.SHP", Bytes(13, 0));
         },
         {"a"},
         "Error reading SHP file : a.SHP"},
        {"700 frames",
         "orvantis",
         [&](const Folder& f) { f.write("a.shp", shpHeaderOnly(700)); },
         {"-i", "a.shp"},
         "Too many images in SHP file !"},
        {"table cut short",
         "orvantis",
         [&](const Folder& f) {
             withPalette(f);
             // The header promises three frames, whose table would take 8 * (3 + 2) = 40 bytes,
             // but the file ends after the header.
             f.write("a.shp", shpHeaderOnly(3));
         },
         {"a.shp"},
         "Error reading SHP file : a.shp"},
        {"frame beyond 16-bit decoding",
         "orvantis",
         [&](const Folder& f) {
             withPalette(f);
             // 256 x 257 is 65,792 pixels, more than a 16-bit count can hold. The file is made
             // without frames, so the frame count is set by hand on the next line.
             Bytes b = ShpFile(256, 257, {});
             b[0] = 1;
             f.write("a.shp", b);
         },
         {"a.shp"},
         "Error reading SHP file : a.shp"},
        {"missing frame",
         "tessarin",
         [&](const Folder& f) { f.write("f000.pcx", picture(4, 3)); },
         {"-n:2", "f.pcx"},
         "Could not open PCX file : f001.pcx !"},
        {"699 frames", "tessarin", nullptr, {"-n:699", "f"}, "Too many images !"},
        {"frame size differs",
         "tessarin",
         [&](const Folder& f) {
             f.write("f000.PCX", picture(4, 3));
             // One pixel wider than frame 000. An SHP stores a single width and height for all its
             // frames, so the second file has to be refused and named.
             f.write("f001.PCX", picture(5, 3));
         },
         {"-n:2", "f"},
         "PCX image size differs from frame 000 : f001.PCX !"},
        {"frame too wide",
         "tessarin",
         [&](const Folder& f) { f.write("f000.PCX", picture(2049, 1)); },
         {"-n:1", "f"},
         "PCX image too large !"},
        {"frame beyond 16-bit packing",
         "tessarin",
         [&](const Folder& f) { f.write("f000.PCX", picture(2048, 33)); },
         {"-n:1", "f"},
         "PCX image too large !"},
        {"frame not 256 colours",
         "tessarin",
         [&](const Folder& f) {
             Bytes b = picture(4, 3);
             // Byte 3 of a PCX header is the number of bits per pixel; 256 colours need 8.
             b[3] = 4;
             f.write("f000.PCX", b);
         },
         {"-n:1", "f"},
         "This is not a 256 color PCX !"},
        {"frame data cut",
         "tessarin",
         [&](const Folder& f) {
             Bytes b = picture(40, 30);
             // Keeps the 128-byte header, 72 bytes of line data and the last 769 bytes, which are
             // the palette marker and the palette. With the tail intact the palette is still
             // found, and the failure has to come from running out of line data.
             b.erase(b.begin() + 200, b.end() - 769);
             f.write("f000.PCX", b);
         },
         {"-n:1", "f"},
         "PCX file too short !"},
        {"PNG not indexed",
         "tessarin",
         [&](const Folder& f) {
             // The first half of the eight-byte PNG signature and nothing more. The .png name
             // picks the PNG reader, and with it a message that names the file.
             f.write("f000.png", Bytes{0x89, 'P', 'N', 'G'});
         },
         {"-n:1", "f.png"},
         "Wrong PNG file format : f000.png !"},
        {"no TMP", "caldrow", withPalette, {"-w:1", "t"}, "Could not open TMP file !"},
        {"short TMP",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             f.write("t.tmp", Bytes(31, 0));
         },
         {"-w:1", "t.tmp"},
         "Error reading TMP file !"},
        {"markers swapped",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             Bytes b = tmp({0}, 1);
             // These two words are the only change to a good one-cell template, so the refusal has
             // to come from them.
             formats::SetU16(b, 20, 0x0D1A);
             formats::SetU16(b, 22, 0xFFFF);
             f.write("t.TMP", b);
         },
         {"-w:1", "t"},
         "Not a Template file !"},
        {"file size 64001",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             Bytes b = tmp({0}, 1);
             // 64001 is 0xFA01 and fits in 16 bits, so the mask leaves it as it is. The byte
             // cleared on the next line sits just above this word in the little-endian size and
             // would add 65,536 for each unit left in it.
             formats::SetU16(b, 8, 64001 & 0xFFFF);
             b[10] = 0;
             f.write("t.TMP", b);
         },
         {"-w:1", "t"},
         "File too large !"},
        {"tile size",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             Bytes b = tmp({0}, 1);
             // Changes the tile width from 24 to 16, leaving the height alone.
             b[0] = 16;
             f.write("t.TMP", b);
         },
         {"-w:1", "t"},
         "Wrong tile size !"},
        {"columns do not divide",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             // Six cells in rows of four would leave the last row half filled.
             f.write("t.TMP", tmp({0, 1, 2, 3, 4, 5}, 6));
         },
         {"-w:4", "t"},
         "Wrong number of columns !"},
        {"no cells",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             // Zero cells divide evenly by any number of columns, so the column check cannot catch
             // this and it needs a message of its own.
             f.write("t.TMP", tmp({}, 0));
         },
         {"-w:1", "t"},
         "Template has no tiles !"},
        {"picture wider than a PCX can say",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             // 2731 columns of 24 pixels are 65,544, just over the 65,535 a 16-bit PCX field can
             // express; 2730 columns would give 65,520. With all cells empty the template needs no
             // images.
             f.write("t.TMP", tmp(Bytes(2731, 255), 0));
         },
         {"-w:2731", "t"},
         "Wrong number of columns !"},
        {"image beyond the file",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             // Cell 1 asks for image 7 while the file holds one image. The message must come
             // before a picture is written.
             f.write("t.TMP", tmp({0, 7}, 1));
         },
         {"-w:2", "t"},
         "Tile image beyond end of file !"},
        {"frame cannot be created",
         "orvantis",
         [&](const Folder& f) {
             withPalette(f);
             // The SHP is good; the run fails because the folder in the destination does not exist
             // and the program does not create it.
             f.write("a.shp", ShpFile(2, 2, {Ramp(4)}));
         },
         {"a", "no/dir/b"},
         "Could not write PCX file !"},
        {"PNG frame cannot be created",
         "orvantis",
         [&](const Folder& f) {
             withPalette(f);
             // The same failure as for PCX, but the destination's extension has switched the
             // output format and so the wording of the message.
             f.write("a.shp", ShpFile(2, 2, {Ramp(4)}));
         },
         {"a", "no/b.png"},
         "Could not write PNG file !"},
        {"SHP cannot be created",
         "tessarin",
         [&](const Folder& f) { f.write("f000.PCX", picture(4, 3)); },
         {"-n:1", "f", "no/x"},
         "Error rwriting SHP file : no/x.SHP !"},
        {"TMP picture cannot be created",
         "caldrow",
         [&](const Folder& f) {
             withPalette(f);
             f.write("t.TMP", tmp({0}, 1));
         },
         {"-w:1", "t", "no/t"},
         "Could not write PCX file !"},
        {"CPS cannot be created",
         "vimbrel",
         [&](const Folder& f) {
             // A picture of one colour packs to very little, so the size limit of a CPS cannot be
             // what stops this run.
             f.write("p.PCX", PcxFile(320, 200, Bytes(64000, 5), times4(pal)));
         },
         {"p", "no/p"},
         "Could not rewrite CPS file !"},
        {"PCX from CPS cannot be created",
         "northak",
         [&](const Folder& f) { f.write("c.CPS", cps(Bytes(64000, 1), pal)); },
         {"c", "no/c"},
         "Could not write PCX file !"},
        {"no PCX", "vimbrel", nullptr, {"p"}, "Could not open PCX file !"},
        {"too small",
         "vimbrel",
         [&](const Folder& f) { f.write("p.PCX", Bytes(897, 10)); },
         {"p"},
         "Wrong file format !"},
        {"version 3",
         "vimbrel",
         [&](const Folder& f) {
             Bytes b = picture(320, 200);
             // Byte 1 of a PCX header is the version.
             b[1] = 3;
             f.write("p.PCX", b);
         },
         {"p"},
         "This is not a suitable PCX file !"},
        {"palette marker 10",
         "vimbrel",
         [&](const Folder& f) {
             Bytes b = picture(320, 200);
             // The marker stands 769 bytes before the end, right in front of the 768 palette
             // bytes. PCX uses 12 there, so any other value means that no 256-colour palette
             // follows.
             b[b.size() - 769] = 10;
             f.write("p.PCX", b);
         },
         {"p"},
         "Palette not found !"},
        {"321 wide",
         "vimbrel",
         [&](const Folder& f) { f.write("p.PCX", picture(321, 200)); },
         {"p"},
         "Only 320x200 images supported"},
        {"bytes per line",
         "vimbrel",
         [&](const Folder& f) {
             Bytes b = picture(320, 200);
             // The word at offset 66 is the number of bytes per line. The picture stays 320 wide,
             // so only this field disagrees.
             formats::SetU16(b, 66, 322);
             f.write("p.PCX", b);
         },
         {"p"},
         "Wrong number of bytes per line !"},
        {"PNG 320x199",
         "vimbrel",
         [&](const Folder& f) {
             // The palette may stay black, since the run is refused for its 199 rows.
             formats::Palette8 p{};
             f.write("p.png", formats::EncodeIndexedPng(320, 199, Ramp(320 * 199), p));
         },
         {"p.png"},
         "Only 320x200 images supported"},
        {"packed data too large",
         "vimbrel",
         [&](const Folder& f) {
             // A picture that does not fit even when vimbrel packs with copies, unlike the ones in
             // DetailedPicturesFitWithCopies.
             const Bytes px = picture_fixtures::DetailedPicture(picture_fixtures::Detail::noise);
             f.write("p.PCX", PcxFile(320, 200, px, times4(GamePaletteBytes())));
         },
         {"p"},
         "Image too complex, packed data do not fit a CPS file !"},
        {"no CPS", "northak", nullptr, {"c"}, "Could not open CPS file !"},
        {"short header",
         "northak",
         [&](const Folder& f) { f.write("c.CPS", Bytes(9, 0)); },
         {"c"},
         "Error reading CPS file !"},
        {"short palette",
         "northak",
         [&](const Folder& f) {
             Bytes b = cps(Bytes(64000, 1), pal);
             // Leaves the 10-byte header and 490 of the 768 palette bytes, although the header
             // still announces a full palette.
             b.resize(500);
             f.write("c.CPS", b);
         },
         {"c"},
         "Error reading CPS file !"},
        {"no SETUP.PAL",
         "northak",
         [&](const Folder& f) {
             Bytes b = cps(Bytes(64000, 1), pal);
             // The word at offset 8 is the palette size. Zero means the file brings no palette,
             // which sends northak to SETUP.PAL.
             formats::SetU16(b, 8, 0);
             f.write("c.CPS", b);
         },
         {"c"},
         "CPS without palette, SETUP.PAL not found !"},
        {"short SETUP.PAL",
         "northak",
         [&](const Folder& f) {
             Bytes b = cps(Bytes(64000, 1), pal);
             formats::SetU16(b, 8, 0);
             f.write("c.CPS", b);
             // Written in lower case and still found as SETUP.PAL, so the message is about its
             // length of 100 bytes and not about a missing file.
             f.write("setup.pal", Bytes(100, 0));
         },
         {"c"},
         "Error reading SETUP.PAL !"},
        {"wrong size",
         "northak",
         [&](const Folder& f) {
             Bytes b = cps(Bytes(64000, 1), pal);
             // The word at offset 4 is the unpacked size, which has to be 64,000 for a 320x200
             // picture.
             formats::SetU16(b, 4, 64001);
             f.write("c.CPS", b);
         },
         {"c"},
         "Wrong image size !"},
        {"unpacks short",
         "northak",
         [&](const Folder& f) {
             Bytes b = cps(Bytes(64000, 1), pal);
             // Cuts the file right after the header and palette, dropping the packed data so that
             // the bytes below take their place.
             b.resize(778);
             // FE starts a fill, 00 10 is its little-endian count 0x1000, 01 is the value and 80
             // ends the data. The stream is well formed but stops long before 64,000 pixels.
             for (uint8_t x : {0xFE, 0x00, 0x10, 0x01, 0x80}) b.push_back(x);  // 4,096 bytes only
             f.write("c.CPS", b);
         },
         {"c"},
         "Error converting image !"},
    };
    for (const FailureCase& c : cases) {
        Folder f;
        // Calling an empty std::function throws std::bad_function_call, so cases with nullptr skip
        // this step.
        if (c.setup) c.setup(f);
        // Taken after setup, so the input files count as present and any other name that appears
        // was left by the run. The list holds names, not contents;
        // ExistingDestinationStaysUntouched checks the contents.
        auto before = f.files();
        RunResult r = f.run(c.program, c.args);
        EXPECT_EQ(lastLine(r), c.message) << c.what << "\n" << r.out;
        EXPECT_EQ(r.exitCode, 1) << c.what;
        EXPECT_EQ(f.files(), before) << c.what << ": a failed run leaves the folder as it was";
    }
}

// An output file that existed before a failed run must keep its bytes. If vimbrel opened the
// destination before checking the source, the old file would already be emptied when the error
// came.
TEST(ConverterFailures, ExistingDestinationStaysUntouched) {
    Folder f;
    // One row too few, so the run fails after the source has been found and read.
    f.write("p.PCX", PcxFile(320, 199, Ramp(320 * 199), Bytes(768, 0)));
    // The run gets just "p", and p.CPS is the name vimbrel derives for its output.
    f.write("p.CPS", std::string("keep me"));
    RunResult r = f.run("vimbrel", {"p"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(f.read("p.CPS"), Bytes({'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

// The exception to the rule that a failed run leaves nothing behind: orvantis writes one file per
// frame as it goes, so frames finished before the bad one remain and no a002.PCX appears.
TEST(ConverterFailures, OrvantisKeepsFramesWrittenBeforeABadOne) {
    Folder f;
    f.write("TEMPERAT.PAL", GamePaletteBytes());
    Bytes shp = ShpFile(2, 2, {Ramp(4), Ramp(4, 2), Ramp(4, 3)});
    // The table starts at 14 with 8 bytes per frame, and byte 3 of an entry is the frame format.
    // For frame 2 that is 14 + 16 + 3 = 33.
    shp[14 + 8 * 2 + 3] = 0x10;  // frame 2 of no known format
    f.write("a.shp", shp);
    RunResult r = f.run("orvantis", {"a.shp"});
    EXPECT_EQ(lastLine(r), "Error reading image in SHP !");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(f.files(),
              (std::vector<std::string>{"TEMPERAT.PAL", "a.shp", "a000.PCX", "a001.PCX"}));
}

// ---- conversions ---------------------------------------------------------

TEST(Orvantis, InfoWithoutPalette) {
    Folder f;
    Bytes shp = ShpFile(3, 2, {Ramp(6), Ramp(6)});
    formats::SetU16(shp, 2, 0x00AB);
    formats::SetU16(shp, 4, 0xF00D);
    // The four bytes at 10 to 13 are little-endian, so 78 56 34 12 has to print as 12345678h. The
    // two words set above print with leading zeros, as 00ABh.
    shp[10] = 0x78;
    shp[11] = 0x56;
    shp[12] = 0x34;
    shp[13] = 0x12;
    f.write("unit.SHP", shp);
    RunResult r = f.run("orvantis", {"-i", "unit"});
    EXPECT_EQ(r.out, std::string(banner("orvantis")) +
                         "\n\nSHP Info :\n -Number of frames : 2\n -Frame Width      : 3\n "
                         "-Frame Height     : 2\n"
                         " -Unknown Field 1  : 00ABh\n -Unknown Field 2  : F00Dh\n -Unknown "
                         "Field 3  : 12345678h\n\n");
    EXPECT_EQ(r.exitCode, 0);
    // Just the SHP itself remains: with -i no picture is written, and the missing palette is no
    // error.
    EXPECT_EQ(f.files().size(), 1u);
}

// Checks naming and decoding together. The middle and last frames are deltas against the one
// before, so frame 2 comes out right only if frame 1 was decoded on top of frame 0.
TEST(Orvantis, FramesNamedAndDecodedInFull) {
    const Bytes pal = GamePaletteBytes(3);
    Bytes a = Ramp(12), b = Ramp(12, 5), c = Ramp(12, 7);
    // Index 4 is the shadow colour, which -s turns into 0. Setting it here makes sure that at
    // least one frame has such a pixel.
    b[3] = 4;  // a shadow pixel
    formats::ShpHeader h;
    h.width = 4;
    h.height = 3;
    formats::ShpWriter w(h);
    // The order of these calls is the frame order, and each delta is built on the frame added just
    // before it. The first frame has to be a key frame because there is nothing earlier to build
    // on.
    w.addKeyFrame(a);
    w.addDeltaAgainstPrevious(b);
    w.addDeltaAgainstPrevious(c);
    const Bytes shp = w.finish();
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> outputs;
    } cases[] = {
        {{"-p:game", "units/tank.shp"},
         {"units/tank000.PCX", "units/tank001.PCX", "units/tank002.PCX"}},
        {{"units/tank", "out/tank.pcx", "/Pgame.pal"},
         {"out/tank000.pcx", "out/tank001.pcx", "out/tank002.pcx"}},
        {{"-pgame", "units/tank", "out/longname"},
         {"out/longn000.PCX", "out/longn001.PCX", "out/longn002.PCX"}},
        {{"-s", "-p:game", "units/tank", "out/x.png"},
         {"out/x000.png", "out/x001.png", "out/x002.png"}},
    };
    for (const Case& k : cases) {
        Folder f;
        f.write("game.pal", pal);
        f.write("units/tank.shp", shp);
        // Creates the "out" folder, since orvantis does not create folders itself.
        f.write("out/.keep", Bytes{});
        RunResult r = f.run("orvantis", k.args);
        ASSERT_EQ(r.exitCode, 0) << r.out;
        auto lines = r.lines();
        EXPECT_EQ(
            std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"Converting....", "Frame 0", "Frame 1", "Frame 2", "Done."}));
        // Relies on -s being the first argument in the one row that uses it; a new row with -s
        // elsewhere would be compared with the wrong pixels.
        const bool shadows = k.args[0] == "-s";
        // Shadow removal is applied to all three expected frames, since any of them may hold index
        // 4.
        Bytes expected[3] = {a, b, c};
        if (shadows)
            for (Bytes& e : expected) std::replace(e.begin(), e.end(), uint8_t(4), uint8_t(0));
        for (size_t i = 0; i < 3; ++i) {
            formats::IndexedPicture p = readPicture(f, k.outputs[i]);
            EXPECT_EQ(p.width, 4);
            EXPECT_EQ(p.height, 3);
            EXPECT_EQ(p.pixels, expected[i]) << k.outputs[i];
            // The palette file holds 6-bit values, so the written pictures must carry them times
            // four, with shadows removed or not.
            EXPECT_EQ(Bytes(p.palette.begin(), p.palette.end()), times4(pal));
        }
    }
}

// An SHP with no frames is not an error: the run ends with "Done." and the folder holds just the
// palette and the source.
TEST(Orvantis, NoFramesNoFiles) {
    Folder f;
    f.write("TEMPERAT.PAL", GamePaletteBytes());
    f.write("e.SHP", ShpFile(2, 2, {}));
    RunResult r = f.run("orvantis", {"e"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(lastLine(r), "Done.");
    EXPECT_EQ(f.files().size(), 2u);
}

TEST(Tessarin, TableOffsetsAndHeaderFields) {
    Folder f;
    // The middle frame is a single colour, so the frames pack to different lengths and a wrong
    // offset cannot match by chance.
    std::vector<Bytes> frames = {Ramp(20), Bytes(20, 9), Ramp(20, 3)};
    for (size_t i = 0; i < frames.size(); ++i)
        f.write("F00" + std::to_string(i) + ".PCX", PcxFile(5, 4, frames[i], Bytes(768, 0)));
    // Mixes the accepted spellings: a trailing h on the hex value, a value without a colon, and
    // '/' in place of '-'. Both 00ffh and FF have to give 0x00FF.
    RunResult r = f.run("tessarin", {"-n:3", "-u1:00ffh", "-u2FF", "/u3:DEADBEEF", "F"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.lines().back(), "Done.");
    Bytes shp = f.read("F.SHP");
    formats::ShpHeader h;
    std::vector<formats::ShpEntry> table;
    // Has to stop the test on failure, because the table is indexed up to entry 3 below.
    ASSERT_TRUE(formats::ReadShpHeader(shp, h, table));
    EXPECT_EQ(h.frames, 3);
    EXPECT_EQ(h.extra1, 0x00FF);
    EXPECT_EQ(h.extra2, 0x00FF);
    EXPECT_EQ(h.extra3, 0xDEADBEEFu);
    EXPECT_EQ(h.width, 5);
    EXPECT_EQ(h.height, 4);
    // The first frame starts after the 14-byte header and a table of 3 + 2 entries of 8 bytes: 14
    // + 40 = 54.
    uint32_t at = 54;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table[i].offset, at);
        EXPECT_EQ(table[i].format, formats::shpKeyFrame);
        // Frames lie back to back, so the next offset is this one plus the packed size of the
        // frame just checked.
        at += uint32_t(formats::EncodeBackCopy(frames[i]).size());
    }
    // The entry after the last frame holds the end of the data, which is also the file size. A
    // reader can get the length of any frame from the offset that follows it.
    EXPECT_EQ(table[3].offset, at);
    EXPECT_EQ(shp.size(), at);
    // The second extra entry, bytes 46 to 53, has to be zero.
    EXPECT_TRUE(
        std::all_of(shp.begin() + 14 + 8 * 4, shp.begin() + 54, [](uint8_t b) { return b == 0; }));
}

// Packs four frames with tessarin, unpacks them with orvantis and expects the same pixels, for
// both picture formats and for an upper-case extension.
TEST(RoundTrips, FramesThroughShp) {
    const Bytes pal = GamePaletteBytes(5);
    std::vector<Bytes> frames;
    for (unsigned i = 0; i < 4; ++i) {
        // 37 x 11 are odd sizes, so a mistake in line length or padding would shift the pixels.
        // Each seventh pixel is 200 + i and the others are the row number times i + 1: in frame 1,
        // pixel 38 lies in row 1 and gets 2. The frames therefore differ from each other while
        // still having short runs.
        Bytes px(37 * 11);
        for (size_t k = 0; k < px.size(); ++k)
            px[k] = uint8_t(k % 7 == 0 ? 200 + i : (k / 37) * (i + 1));
        frames.push_back(px);
    }
    for (std::string ext : {".pcx", ".png", ".PNG"}) {
        Folder f;
        f.write("TEMPERAT.PAL", pal);
        for (size_t i = 0; i < frames.size(); ++i) {
            const std::string name = "walk00" + std::to_string(i) + ext;
            if (ext == ".pcx") {
                f.write(name, PcxFile(37, 11, frames[i], times4(pal)));
            } else {
                // The PNG frames carry a black palette on purpose. An SHP stores no colours, so
                // the pictures that come back must have those of TEMPERAT.PAL whatever the input
                // had.
                formats::Palette8 p{};
                f.write(name, formats::EncodeIndexedPng(37, 11, frames[i], p));
            }
        }
        // Only the base name is passed; tessarin adds the three-digit frame number and reads
        // walk000 to walk003.
        ASSERT_EQ(f.run("tessarin", {"-n4", "walk" + ext, "walk"}).exitCode, 0);
        RunResult r = f.run("orvantis", {"walk", "back" + ext});
        ASSERT_EQ(r.exitCode, 0) << r.out;
        for (size_t i = 0; i < frames.size(); ++i) {
            formats::IndexedPicture p = readPicture(f, "back00" + std::to_string(i) + ext);
            EXPECT_EQ(p.pixels, frames[i]) << ext << " frame " << i;
            EXPECT_EQ(Bytes(p.palette.begin(), p.palette.end()), times4(pal));
        }
    }
}

// Takes a picture through vimbrel and northak and expects pixels and palette back, with the input
// and output format chosen independently by file name.
TEST(RoundTrips, PictureThroughCps) {
    // Each row runs from 0 to 63 in steps five pixels wide, and each third row is raised by 190,
    // to at most 253. Short runs and both low and high indices occur.
    Bytes px(64000);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t((i % 320) / 5 + ((i / 320) % 3 == 0 ? 190 : 0));
    const Bytes pal6 = GamePaletteBytes(7);
    for (auto [in, out] : {std::pair{"title.pcx", "again.pcx"}, std::pair{"title.png", "again.png"},
                           std::pair{"title.pcx", "again.png"}}) {
        Folder f;
        if (formats::IsPngName(in)) {
            formats::Palette8 p{};
            Bytes p8 = times4(pal6);
            // A CPS holds 6-bit colours, so 40 and 43 both become 10 and come back as 40. The
            // result is compared with times4(pal6), not with the PNG's own palette.
            for (size_t i = 0; i < 768; ++i) p[i] = uint8_t(p8[i] | 3);  // low bits are dropped
            f.write(in, formats::EncodeIndexedPng(320, 200, px, p));
        } else {
            f.write(in, PcxFile(320, 200, px, times4(pal6)));
        }
        RunResult v = f.run("vimbrel", {in, "mid"});
        ASSERT_EQ(v.exitCode, 0) << v.out;
        // Vimbrel ends with an extra empty line after "Done." and northak does not, which is why
        // the two expected texts differ at the end.
        EXPECT_EQ(v.out, std::string(banner("vimbrel")) + "\n\nLoading " + in +
                             "\nSaving mid.CPS\nDone.\n\n");
        RunResult n = f.run("northak", {"mid", out});
        ASSERT_EQ(n.exitCode, 0) << n.out;
        EXPECT_EQ(n.out, std::string(banner("northak")) + "\n\nLoading mid.CPS\nSaving " + out +
                             "\nDone.\n");
        formats::IndexedPicture p = readPicture(f, out);
        EXPECT_EQ(p.pixels, px);
        EXPECT_EQ(Bytes(p.palette.begin(), p.palette.end()), times4(pal6));
    }
}

// Runs vimbrel on a picture, then northak on its CPS; returns the CPS.
Bytes ThroughCps(const Bytes& pixels, const Bytes& pal6) {
    Folder f;
    f.write("pic.pcx", PcxFile(320, 200, pixels, times4(pal6)));
    RunResult v = f.run("vimbrel", {"pic.pcx"});
    EXPECT_EQ(v.exitCode, 0) << v.out;
    EXPECT_EQ(v.out,
              std::string(banner("vimbrel")) + "\n\nLoading pic.pcx\nSaving pic.CPS\nDone.\n\n");
    RunResult n = f.run("northak", {"pic.CPS", "back"});
    EXPECT_EQ(n.exitCode, 0) << n.out;
    formats::IndexedPicture p = readPicture(f, "back.PCX");
    EXPECT_EQ(p.pixels, pixels);
    EXPECT_EQ(Bytes(p.palette.begin(), p.palette.end()), times4(pal6));
    // An empty result stands for a CPS that was not written, so callers fail on its size.
    return f.has("pic.CPS") ? f.read("pic.CPS") : Bytes{};
}

TEST(Vimbrel, DetailedPicturesFitWithCopies) {
    const Bytes pal6 = GamePaletteBytes(5);
    for (picture_fixtures::Detail d : picture_fixtures::kFitting) {
        SCOPED_TRACE(picture_fixtures::DetailName(d));
        const Bytes file = ThroughCps(picture_fixtures::DetailedPicture(d), pal6);
        // 778 is the 10-byte header plus the 768-byte palette. Stopping here keeps the subtraction
        // and the indexing below within the file.
        ASSERT_GE(file.size(), 778u);
        // The first word of a CPS is the file size without that word itself, stored low byte
        // first.
        EXPECT_EQ(size_t(file[0] | file[1] << 8), file.size() - 2);
        EXPECT_LE(file.size() - 778, formats::cpsMaxPacked);
    }
}

// Distinct neighbours after a run of zeros: the longer the run, the
// shorter the picture packs by the rules.
Bytes ZerosThenDistinct(size_t zeros) {
    Bytes px(64000);
    for (size_t i = 0; i < px.size(); ++i) px[i] = i < zeros ? 0 : uint8_t(i * 37 + i / 320);
    return px;
}

// Vimbrel must give the same bytes as WriteCps whenever that result fits, and may turn to copies
// only when it does not. The test looks for the exact border and checks one picture on each side
// of it.
TEST(Vimbrel, PicturesTheRulesFitKeepTheirBytes) {
    // The shortest run with which the rules still fit the picture in a CPS.
    size_t zeros = 0;
    // Encodes the whole picture again for each length. The search ends because longer runs of
    // zeros pack shorter and a picture of nothing but zeros is tiny.
    while (formats::EncodeBackCopy(ZerosThenDistinct(zeros)).size() > formats::cpsMaxPacked)
        ++zeros;
    // Without this, zeros - 1 below would wrap around to the largest size_t and give a picture of
    // zeros alone, which fits easily and tests nothing.
    ASSERT_GT(zeros, 0u);
    const Bytes pal6 = GamePaletteBytes(6);
    formats::Palette palette;
    std::copy(pal6.begin(), pal6.end(), palette.rgb.begin());
    Bytes stripes(64000);
    // Stripes five pixels wide whose values rise by one each 20 rows, an ordinary picture well
    // inside the limit.
    for (size_t i = 0; i < stripes.size(); ++i) stripes[i] = uint8_t((i % 320) / 5 + i / 6400);
    for (const Bytes& px : {ZerosThenDistinct(zeros), Bytes(64000, 0), stripes}) {
        Bytes byRules;
        ASSERT_EQ(formats::WriteCps(px, palette, byRules), formats::CpsError::none);
        EXPECT_EQ(ThroughCps(px, pal6), byRules);
    }
    // One zero less and the rules cannot: copies pack it far smaller.
    const Bytes over = ThroughCps(ZerosThenDistinct(zeros - 1), pal6);
    // Half the limit is far below what a packer without copies could reach here, since this
    // picture was just over the full limit.
    EXPECT_LT(over.size(), 778 + formats::cpsMaxPacked / 2);
}

// Checks where northak takes its palette from and the exact bytes of its line encoder.
TEST(Northak, PaletteSourcesAndVariantB) {
    const Bytes pal6 = GamePaletteBytes(2);
    Bytes px(64000, 3);
    // 0xC8 has the two top bits that mark a run count in PCX, so even a single pixel of it must be
    // written with a count byte, as C1 C8.
    px[0] = 0xC8;
    Bytes withPalette = cps(px, pal6);
    Bytes without = withPalette;
    // Removes the 768 palette bytes after the 10-byte header. The palette size has to be set to
    // zero as well, or the packed data would be read as colours.
    without.erase(without.begin() + 10, without.begin() + 778);
    formats::SetU16(without, 8, 0);
    Bytes setup(768, 63);

    Folder f;
    f.write("a.cps", withPalette);
    f.write("b.cps", without);
    ASSERT_EQ(f.run("northak", {"a.cps"}).exitCode, 0);  // no SETUP.PAL needed
    // Written after the first run, so that run could not have used it.
    f.write("SETUP.PAL", setup);
    ASSERT_EQ(f.run("northak", {"b.cps", "b"}).exitCode, 0);
    EXPECT_EQ(readPicture(f, "a.PCX").palette[5], pal6[5] * 4);
    formats::IndexedPicture b = readPicture(f, "b.PCX");
    // 63 from SETUP.PAL times four. It proves that the fallback palette was used.
    EXPECT_EQ(b.palette[0], 252);
    EXPECT_EQ(b.pixels, px);
    // Line encoder B: the first line is C1 C8, then 319 threes as a run of
    // 63 (FF 03) five times, then a run of 3 and the last byte alone.
    Bytes file = f.read("b.PCX");
    // The line data follow the 128-byte header. The first line takes 15 bytes; the sixteenth, FF,
    // already starts the run of 63 in the second line, which shows that runs do not cross from one
    // line to the next.
    Bytes first(file.begin() + 128, file.begin() + 128 + 16);
    EXPECT_EQ(first, (Bytes{0xC1, 0xC8, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03, 0xFF, 0x03,
                            0xC3, 0x03, 0x03, 0xFF}));
}

TEST(Caldrow, LayoutAndEmptyCells) {
    Folder f;
    const Bytes pal = GamePaletteBytes(4);
    f.write("TEMPERAT.PAL", pal);
    // Six cells for two images: 255 marks the empty ones, and image 1 is used twice.
    f.write("maps/clear.tmp", tmp({255, 0, 255, 1, 1, 255}, 2));
    // With -e but no name, the list goes next to the source under its base name, as
    // maps/clear.TXT.
    RunResult r = f.run("caldrow", {"-w:3", "-e", "maps/clear.tmp"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    auto lines = r.lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"Loading palette : TEMPERAT.PAL", "Converting....",
                                        "Empty Tiles :", "XOXOOX",
                                        "Writing to file : maps/clear.TXT", "Done."}));
    // One letter per cell, X for empty and O for filled, on a single line whatever the number of
    // columns, ended by CR LF.
    EXPECT_EQ(f.read("maps/clear.TXT"), (Bytes{'X', 'O', 'X', 'O', 'O', 'X', '\r', '\n'}));
    formats::IndexedPicture p = readPicture(f, "maps/clear.PCX");
    // Three columns and two rows of 24-pixel tiles. The size has to be right before the pixels
    // below are read, as the lookup uses a fixed row length of 72.
    ASSERT_EQ(p.width, 72);
    ASSERT_EQ(p.height, 48);
    const Bytes images = Ramp(2 * 576, 3);
    auto pixel = [&](size_t x, size_t y) { return p.pixels[y * 72 + x]; };
    EXPECT_EQ(pixel(0, 0), 0);                              // empty cell 0
    // Cell 1 starts at x = 24. Pixel (5, 7) inside it is byte 7 * 24 + 5 = 173 of image 0.
    EXPECT_EQ(pixel(24 + 5, 7), images[7 * 24 + 5]);        // cell 1 shows image 0
    // Cell 3 opens the second row, at y = 24. Its image starts 576 bytes in, after the whole of
    // image 0.
    EXPECT_EQ(pixel(5, 24 + 7), images[576 + 7 * 24 + 5]);  // cell 3 shows image 1
    EXPECT_EQ(pixel(71, 47), 0);                            // empty cell 5
    EXPECT_EQ(Bytes(p.palette.begin(), p.palette.end()), times4(pal));

    ASSERT_EQ(
        f.run("caldrow", {"-w:6", "-p:TEMPERAT", "maps/clear", "wide.png", "-e:cells"}).exitCode,
        0);
    // Six columns of 24 pixels. The .png destination also shows that the format follows the name.
    EXPECT_EQ(readPicture(f, "wide.png").width, 144);
    // Six letters and CR LF.
    EXPECT_EQ(f.read("cells.TXT").size(), 8u);
}

struct FixCase {
    const char* what;
    // Changes the palette and, if a case needs it, the pixels before the picture is written.
    std::function<void(Bytes& palette6, Bytes& pixels)> setup;
    // Receives what was read back from the CPS, with the palette in 6-bit values.
    std::function<void(const Bytes& palette6, const Bytes& pixels)> check;
};

// Checks how -f moves the title colours to their fixed indices. When a colour changes its index
// the pixels must follow, or the picture would look different. The cases are a colour already in
// place, one at a free index, one at an index the table itself uses, and one that is missing.
TEST(Vimbrel, TitleColours) {
    // The table's colours, set at their indices.
    auto titled = [](Bytes& pal) {
        // Each row is an index followed by 6-bit red, green and blue. Index 0 stands last, and the
        // "found only at index 0" case depends on it being handled after 15.
        const int table[27][4] = {
            {159, 15, 38, 14}, {12, 0, 0, 0},     {154, 16, 16, 16}, {13, 21, 21, 21},
            {134, 29, 25, 25}, {196, 27, 27, 27}, {133, 36, 32, 29}, {195, 33, 33, 33},
            {194, 40, 40, 40}, {14, 42, 42, 42},  {169, 18, 18, 18}, {193, 47, 47, 47},
            {142, 15, 25, 14}, {143, 18, 30, 17}, {155, 40, 36, 31}, {112, 1, 1, 2},
            {41, 21, 44, 9},   {167, 35, 50, 2},  {198, 13, 13, 13}, {3, 0, 42, 0},
            {114, 9, 11, 13},  {197, 20, 20, 20}, {140, 10, 17, 9},  {4, 21, 63, 21},
            {15, 63, 63, 63},  {141, 12, 21, 11}, {0, 0, 0, 0}};
        for (auto& e : table)
            for (int k = 0; k < 3; ++k) pal[size_t(e[0] * 3 + k)] = uint8_t(e[k + 1]);
    };
    auto setColour = [](Bytes& pal, size_t i, uint8_t r, uint8_t g, uint8_t b) {
        pal[i * 3] = r;
        pal[i * 3 + 1] = g;
        pal[i * 3 + 2] = b;
    };
    // Pixel value v first stands at v * 8; runs of eight keep the packed
    // picture small.
    Bytes ramp(64000);
    // Index v covers pixels v * 8 to v * 8 + 7, and the pattern starts over after 2048 pixels. One
    // look at v * 8 therefore tells where index v went.
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = uint8_t(i / 8);
    auto at = [](const Bytes& px, size_t v) { return px[v * 8]; };
    const FixCase cases[] = {
        {"already in place", [&](Bytes& pal, Bytes&) { titled(pal); },
         [&](const Bytes& pal, const Bytes& px) {
             Bytes want = GamePaletteBytes(9);
             titled(want);
             EXPECT_EQ(pal, want);
             EXPECT_EQ(px, ramp);
         }},
        {"found at a free index: exchanged",
         [&](Bytes& pal, Bytes&) {
             titled(pal);
             // Takes white away from its place at 15. The odd colour (1, 2, 3) can be recognised
             // later at the index it is moved to.
             setColour(pal, 15, 1, 2, 3);
             setColour(pal, 200, 63, 63, 63);  // white waits at 200
         },
         [&](const Bytes& pal, const Bytes& px) {
             EXPECT_EQ(pal[15 * 3], 63);
             // The blue part of (1, 2, 3): the colour that stood at 15 is kept at 200, not lost.
             EXPECT_EQ(pal[200 * 3 + 2], 3);
             EXPECT_EQ(at(px, 15), 200);
             EXPECT_EQ(at(px, 200), 15);
             // An index that took no part in the exchange keeps its pixels.
             EXPECT_EQ(at(px, 16), 16);
         }},
        {"found only at index 0",
         [&](Bytes& pal, Bytes&) {
             titled(pal);
             setColour(pal, 15, 5, 6, 7);
             // An exact copy of the colour at 15, so the nearest match for the pixels that get
             // displaced is not in doubt.
             setColour(pal, 99, 5, 6, 7);
             setColour(pal, 0, 63, 63, 63);
         },
         [&](const Bytes& pal, const Bytes& px) {
             // White comes in from index 0; the last entry then makes 0
             // black again and moves its pixels (formerly 15) to the colour
             // nearest the one index 0 had, the copy at 99.
             EXPECT_EQ(pal[15 * 3], 63);
             EXPECT_EQ(pal[0], 0);
             EXPECT_EQ(at(px, 0), 15);
             EXPECT_EQ(at(px, 15), 99);
         }},
        {"not found: nearest colour",
         [&](Bytes& pal, Bytes&) {
             titled(pal);
             setColour(pal, 15, 30, 30, 31);
             // One step of blue away from the colour at 15, which makes 77 the nearest match once
             // 15 becomes white.
             setColour(pal, 77, 30, 30, 30);
             // Replaces any other white in the generated palette. If one were left, the program
             // would find it and exchange the two instead of falling back to the nearest colour.
             for (size_t i = 0; i < 256; ++i)
                 if (pal[i * 3] == 63 && pal[i * 3 + 1] == 63 && pal[i * 3 + 2] == 63 && i != 15)
                     setColour(pal, i, 1, 60, 1);
         },
         [&](const Bytes& pal, const Bytes& px) {
             EXPECT_EQ(pal[15 * 3], 63);
             // The pixels that used 15 now use 77, as their own colour has been overwritten by
             // white.
             EXPECT_EQ(at(px, 15), 77);
         }},
    };
    for (const FixCase& c : cases) {
        // Fresh copies for each case, because setup changes them in place and ramp has to stay as
        // it was for the comparison.
        Bytes pal = GamePaletteBytes(9), px = ramp;
        c.setup(pal, px);
        Folder f;
        f.write("title.pcx", PcxFile(320, 200, px, times4(pal)));
        // "-fix" is accepted as the -f switch.
        RunResult r = f.run("vimbrel", {"-fix", "title.pcx", "title.cps"});
        ASSERT_EQ(r.exitCode, 0) << c.what << r.out;
        formats::CpsPicture picture;
        // Reads the CPS with the library instead of running northak, so the 6-bit palette can be
        // compared directly.
        ASSERT_EQ(formats::ReadCps(f.read("title.cps"), picture), formats::CpsError::none);
        c.check(Bytes(picture.palette.rgb.begin(), picture.palette.rgb.end()), picture.pixels);
    }
}

}  // namespace

namespace {

// '/' starts options as well as absolute paths: names that exist, or lie in
// a folder that exists, are names.
TEST(ConverterArguments, AbsolutePathsAreNames) {
    Folder f;
    const Bytes pal = GamePaletteBytes(6);
    f.write("TEMPERAT.PAL", pal);
    // Both corner pixels have the shadow index 4, so they become 0 only if "/s" was taken as an
    // option and the two paths after it as names.
    f.write("unit.shp", ShpFile(2, 2, {Bytes{4, 1, 2, 4}}));
    const std::string dir = f.path().string();
    RunResult r = f.run("orvantis", {"/s", dir + "/unit.shp", dir + "/out.pcx"});
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(readPicture(f, "out000.pcx").pixels, (Bytes{0, 1, 2, 0}));

    // The file does not exist but its folder does, so the argument counts as a name: the error is
    // about opening it, not about a parameter.
    r = f.run("northak", {dir + "/missing.cps"});
    EXPECT_EQ(lastLine(r), "Could not open CPS file !");
    r = f.run("orvantis", {"/q", "unit"});
    // The message stands on the third line, after the banner and an empty line, since the usage
    // text follows it.
    EXPECT_EQ(r.lines()[2], "Invalid parameter : /q !");
}

}  // namespace
