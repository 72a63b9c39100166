// ORVANTIS: every frame of an SHP shape set to a PCX (or indexed PNG) file
// of its own, numbered by frame, in the colours of a game palette.
#include <string>
#include <vector>

#include "convert/common.h"
#include "formats/pcx.h"
#include "formats/shp.h"
#include "pc/process.h"

using namespace convert;

namespace {

// Decodes the frames of a shape set one after another into a shared buffer and writes each as a
// picture under its own numbered name. main works in stages: arguments, palette, source and
// header, after which it either stops with the printed info or goes on to the frame table and the
// conversion. All output names are worked out and checked before the first file is begun. The
// pictures pass through one ReplacementSet, with begin, write and finish for each frame and a
// single commit at the end or at a failure.
void showUsage() {
    Line("Usage : ");
    Line("ORVANTIS [options] source[.SHP] [dest[.PCX]]");
    Line();
    Line("Only the first 5 character of the filename will be used. The last");
    Line("three will contain the frame number.");
    Line("Options :");
    Line(" -i              Display SHP info, do not convert.");
    Line(" -s              Remove shadows");
    Line(" -p:fname[.pal]  Use specified palette");
    Line();
    Line("If the palette is not specified, TEMPERAT.PAL must be in current directory.");
    Line();
}

// An empty palette or dest means that none was given; main then falls back to TEMPERAT.PAL and to
// names built from the source.
struct Arguments {
    bool infoOnly = false;
    bool removeShadows = false;
    std::string palette;
    std::string source;
    std::string dest;
};

Arguments parseArguments(int argc, char** argv) {
    const CommandLine line(showUsage, "?H");
    Arguments a;
    // parse fills source and dest itself and passes on only the options that are not help letters,
    // so -h shows the usage here and never reaches the switch.
    line.parse(argc, argv, a.source, a.dest, [&](char letter, const std::string& arg) {
        switch (letter) {
        case 'I': a.infoOnly = true; break;
        case 'S': a.removeShadows = true; break;
        case 'P': line.takePalette(arg, a.palette); break;
        default: line.invalid(arg);
        }
    });
    if (a.source.empty()) line.error("Missing parameter");
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    pc::startProcess(argc, argv);
    Line("ORVANTIS  SHP to Multiple PCX converter V1.0");
    Line();
    Arguments args = parseArguments(argc, argv);
    const std::string source = WithExtension(args.source, ".SHP");
    // Outputs: the destination's directory, five characters of its name, the
    // frame number and its extension.
    const std::string& named = args.dest.empty() ? source : args.dest;
    // OUT/INFANTRY.PNG gives the base OUT/INFAN, and so OUT/INFAN000.PNG for frame 0. A stem
    // shorter than five characters is used whole.
    const std::string base = DirectoryPart(named) + StemOf(named).substr(0, 5);
    // Only the destination's extension counts, since the source's would name the pictures .SHP. It
    // also picks the format: .png gives PNG, anything else PCX.
    const std::string extension =
        args.dest.empty() || !HasExtension(args.dest) ? ".PCX" : ExtensionOf(args.dest);

    formats::Palette palette;
    // Showing the info needs no colours, so -i works without a palette file.
    if (!args.infoOnly) palette = LoadNamedPalette(args.palette);

    const std::vector<uint8_t> file =
        LoadSource(source, formats::shpMaxFileBytes,
                   {"Could not open SHP file !", "Error reading SHP file : " + source,
                    "File too large : " + source + " !"});
    formats::ShpHeader header;
    if (!formats::ReadShpHeader(file, header)) Fail("Error reading SHP file : " + source);
    if (header.frames >= formats::shpTableCapacity) Fail("Too many images in SHP file !");

    Line("SHP Info :");
    Line(" -Number of frames : " + std::to_string(header.frames));
    Line(" -Frame Width      : " + std::to_string(header.width));
    Line(" -Frame Height     : " + std::to_string(header.height));
    Line(" -Unknown Field 1  : " + Hex(header.extra1, 4) + "h");
    Line(" -Unknown Field 2  : " + Hex(header.extra2, 4) + "h");
    Line(" -Unknown Field 3  : " + Hex(header.extra3, 8) + "h");
    Line();
    if (args.infoOnly) Finish();

    Line("Converting....");
    // The table is read only now, after the info has been printed, so -i does not depend on it. A
    // set without frames skips the frame size test.
    std::vector<formats::ShpEntry> table;
    // Frames are back-copy streams of at most 65,535 bytes.
    if (!formats::ReadShpHeader(file, header, table) ||
        (header.frames > 0 && (header.frameBytes() == 0 || header.frameBytes() > 0xFFFF)))
        Fail("Error reading SHP file : " + source);
    std::vector<std::string> names;
    for (size_t i = 0; i < header.frames; ++i) names.push_back(FrameName(base, int(i), extension));
    // PaletteName turns an empty name into TEMPERAT.PAL, so the default palette is guarded like a
    // named one.
    RefuseOutputsOverInputs(names, {source, PaletteName(args.palette)});

    // The frames are made durable together; a failure keeps those finished.
    pc::dos::ReplacementSet outputs;
    auto failKeepingFinished = [&](const std::string& message) {
        outputs.commit();
        Fail(message);
    };
    std::vector<uint8_t> frame(header.frameBytes());
    formats::ShpDecoder decoder(file, header, table);
    for (size_t i = 0; i < header.frames; ++i) {
        const std::string& name = names[i];
        if (outputs.begin(name) != pc::dos::ok) failKeepingFinished(PictureCreateError(name));
        Line("Frame " + std::to_string(i));
        // The buffer is reused, so it is cleared to keep pixels of the previous frame out of this
        // one.
        std::fill(frame.begin(), frame.end(), uint8_t(0));
        if (!decoder.DecodeFrame(i, frame)) failKeepingFinished("Error reading image in SHP !");
        // Shadow pixels have index 4; they become 0, the value the buffer is cleared to. This must
        // follow decoding and precede encoding.
        if (args.removeShadows)
            for (uint8_t& px : frame)
                if (px == 4) px = 0;
        const std::vector<uint8_t> bytes = EncodePicture(
            name, header.width, header.height, frame, palette, formats::PcxLineEncoder::variantA);
        if (bytes.empty() || outputs.write(bytes.data(), bytes.size()) != pc::dos::ok ||
            outputs.finish() != pc::dos::ok)
            failKeepingFinished(PictureWriteError(name));
    }
    if (outputs.commit() != pc::dos::ok) Fail(PictureWriteError(outputs.failedDestination()));
    Line("Done.");
    Finish();
}
