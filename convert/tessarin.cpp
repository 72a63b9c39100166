// TESSARIN: a numbered series of 256-colour PCX (or indexed PNG) frames of
// one size to an SHP shape set of key frames.
#include <optional>
#include <string>
#include <vector>

#include "convert/common.h"
#include "formats/pcx.h"
#include "formats/shp.h"
#include "pc/ascii.h"
#include "pc/process.h"

using namespace convert;

namespace {

// Reads a numbered run of pictures, starting with frame 0, and packs each as a key frame into one
// shape set. parseArguments collects the names, the frame count and the optional header fields,
// with parseHex for the latter. main takes the size of the set from frame 0, then hands the
// pictures to a ShpWriter in order. The finished set is built in memory and written to an output
// begun before the loop; a Fail on the way removes that temporary, so an existing destination
// stays as it was.
void showUsage() {
    Line("Usage : ");
    Line("TESSARIN options source[.PCX] [dest[.SHP]]");
    Line();
    Line("Converters multiple PCX files to SHP.");
    Line("The last three chars of PCX filenames should be the frame number.");
    Line("Specify only the base name of the PCX files (max 5 chars)");
    Line("ALL PCX MUST BE OF THE SAME SIZE ! That will also be the SHPs size");
    Line("Options :");
    Line(" -n:<NumImg>    Number of frames");
    Line("// -w:<Width>     Width of each frame \\\\");
    Line("\\\\ -h:<Height>    Height of each frame// Not yet supported !");
    Line(" -u1:<hhhh>     Unknown header field 1, Hex (word)");
    Line(" -u2:<hhhh>     Unknown header field 2, Hex (word)");
    Line(" -u3:<hhhhhhhh> Unknown header filed 3, Hex (longint)");
    Line();
    Line("You must specify the number of frames.");
}

// Up to maxDigits hexadecimal digits, optionally followed by h.
std::optional<uint32_t> parseHex(std::string text, size_t maxDigits) {
    // The h goes before the length test, so 1234h still counts as four digits.
    if (!text.empty() && pc::ascii::upper(text.back()) == 'H') text.pop_back();
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    uint32_t v = 0;
    for (char c : text) {
        char u = pc::ascii::upper(c);
        int d = u >= '0' && u <= '9' ? u - '0' : u >= 'A' && u <= 'F' ? u - 'A' + 10 : -1;
        if (d < 0) return std::nullopt;
        // For 1F4 v runs 1, 31, 500. Callers allow at most eight digits, which just fill 32 bits,
        // so nothing overflows.
        v = v * 16 + uint32_t(d);
    }
    return v;
}

// The optionals keep "not given" apart from a given 0, so a repeated -u1:0 is still noticed as a
// repeat.
struct Arguments {
    std::optional<uint32_t> frames;
    std::optional<uint32_t> extra[3];
    std::string pcx;
    std::string shp;
};

Arguments parseArguments(int argc, char** argv) {
    // Only ? is a help letter here, so -h and -w end as invalid parameters.
    const CommandLine line(showUsage, "?");
    Arguments a;
    line.parse(argc, argv, a.pcx, a.shp, [&](char letter, const std::string& arg) {
        switch (letter) {
        case 'N': {
            std::optional<uint32_t> n = Decimal(OptionValue(arg));
            // invalid does not return, so n holds a number from here on.
            if (!n || *n == 0) line.invalid(arg);
            if (a.frames) line.tooMany(arg);
            a.frames = n;
            break;
        }
        case 'U': {
            if (arg.size() < 3 || arg[2] < '1' || arg[2] > '3') line.invalid(arg);
            // The digits 1 to 3 become the indices 0 to 2. The third field is 32 bits wide and
            // takes eight digits, the other two are words and take four.
            const size_t field = size_t(arg[2] - '1');
            std::optional<uint32_t> v = parseHex(OptionValue(arg, 3), field == 2 ? 8 : 4);
            if (!v) line.invalid(arg);
            if (a.extra[field]) line.tooMany(arg);
            a.extra[field] = v;
            break;
        }
        default: line.invalid(arg);
        }
    });
    if (a.pcx.empty()) line.error("Missing PCX Name !");
    if (!a.frames) line.error("Number of images not specified !");
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    pc::startProcess(argc, argv);
    Line("TESSARIN  Multiple PCX to SHP converter V1.0");
    Line();
    Arguments args = parseArguments(argc, argv);
    const uint32_t frames = *args.frames;
    if (frames >= formats::shpTableCapacity - 1) Fail("Too many images !");

    const std::string extension = HasExtension(args.pcx) ? ExtensionOf(args.pcx) : ".PCX";
    const std::string base = WithoutExtension(args.pcx);
    const std::string shpName = !args.shp.empty() ? WithExtension(args.shp, ".SHP") : base + ".SHP";

    std::vector<std::string> frameNames;
    for (uint32_t i = 0; i < frames; ++i) frameNames.push_back(FrameName(base, int(i), extension));
    // Every frame name is checked, as the frames are still being read after the output has been
    // begun.
    RefuseOutputsOverInputs({shpName}, frameNames);

    std::string message;
    formats::IndexedPicture picture;
    // Frame 0 is read ahead of the loop because the writer needs the width and height in its
    // header before any frame is added.
    if (!ReadPicture(FrameName(base, 0, extension), PictureUse::shapeFrame, picture, message))
        Fail(message);
    formats::ShpHeader header;
    header.frames = uint16_t(frames);
    header.extra1 = uint16_t(args.extra[0].value_or(0));
    header.extra2 = uint16_t(args.extra[1].value_or(0));
    header.extra3 = args.extra[2].value_or(0);
    header.width = uint16_t(picture.width);
    header.height = uint16_t(picture.height);

    Line("Converting...");
    OutputFile out;
    if (!out.begin(shpName)) Fail("Error rwriting SHP file : " + shpName + " !");
    formats::ShpWriter writer(header);
    for (uint32_t i = 0; i < frames; ++i) {
        const std::string name = FrameName(base, int(i), extension);
        // Frame 0 is still in picture from the read above, so reading starts again at frame 1;
        // message is filled when a read fails.
        if (i > 0 && !ReadPicture(name, PictureUse::shapeFrame, picture, message)) Fail(message);
        if (picture.width != header.width || picture.height != header.height)
            Fail("PCX image size differs from frame 000 : " + name + " !");
        writer.addKeyFrame(picture.pixels);
    }
    // The limit below is tested on the whole file: at no more than 16,777,215 bytes, every offset
    // into it fits the table.
    std::vector<uint8_t> shp = writer.finish();
    // The table's offsets are 24 bits wide.
    if (shp.size() > 0xFFFFFF || !out.write(shp) || !out.commit())
        Fail("Error writing SHP file : " + shpName + " !");
    Line("Done.");
    Finish();
}
