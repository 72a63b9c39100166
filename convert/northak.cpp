// NORTHAK: a CPS picture to a 320x200 256-colour PCX (or indexed PNG). A CPS
// without its own palette takes SETUP.PAL from the current directory.
#include <string>
#include <string_view>
#include <vector>

#include "convert/common.h"
#include "formats/cps.h"
#include "formats/file.h"
#include "pc/process.h"

using namespace convert;

// Reads the whole CPS file into memory, checks its header and settles the palette, either from the
// bytes behind the header or from SETUP.PAL, before it unpacks the pixels. The input files used
// are collected on the way, so that the destination can be compared with them just before it is
// written. Each failure ends the run through Fail, so a later step can rely on the earlier ones,
// and the destination is not touched until the picture has been decoded in full.
int main(int argc, char** argv) {
    pc::startProcess(argc, argv);
    Line("NORTHAK   CPS to PCX converter V1.0");
    Line();
    // NORTHAK has no options, but "-?" and "--help" ask for the usage as with
    // the others.
    const bool helpAsked =
        argc == 2 && (std::string_view(argv[1]) == "-?" || std::string_view(argv[1]) == "/?" ||
                      IsHelpRequest(argv[1]));
    // Both cases print the same text; only the exit code tells a request for help from a missing
    // source name.
    if (argc < 2 || helpAsked) {
        Line("Usage : NORTHAK source[.CPS] [dest[.PCX]]");
        Line("If CPS is without palette SETUP.PAL must be in current dir.");
        Finish(helpAsked ? kSuccess : kArgumentError);
    }
    const std::string source = WithExtension(argv[1], ".CPS");
    const std::string dest =
        argc > 2 ? WithExtension(argv[2], ".PCX") : WithoutExtension(source) + ".PCX";

    Line("Loading " + source);
    const std::vector<uint8_t> file =
        LoadSource(source, formats::cpsMaxFileBytes,
                   {"Could not open CPS file !", "Error reading CPS file !",
                    "File too large : " + source + " !"});
    std::vector<std::string> inputs = {source};
    formats::CpsHeader header;
    // The length check must come first: the subspan at dataOffset() further down is undefined when
    // the offset lies past the end.
    if (!formats::ReadCpsHeader(file, header) || file.size() < header.dataOffset())
        Fail("Error reading CPS file !");

    formats::Palette palette;
    if (header.hasPalette()) {
        formats::ReadPalette(std::span<const uint8_t>(file).subspan(formats::cpsHeaderBytes),
                             palette);
    } else {
        // The failing cases need no break, because Fail does not return.
        switch (LoadGamePalette("SETUP.PAL", palette)) {
        case PaletteLoad::ok: break;
        case PaletteLoad::cannotOpen: Fail("CPS without palette, SETUP.PAL not found !");
        case PaletteLoad::notRegularFile: Fail(NotRegularFileText("SETUP.PAL"));
        case PaletteLoad::tooShort: Fail("Error reading SETUP.PAL !");
        }
        // SETUP.PAL counts as an input only when it was read; a CPS with its own palette does not
        // protect it.
        inputs.push_back("SETUP.PAL");
    }
    if (!header.sizeIsValid()) Fail("Wrong image size !");
    std::vector<uint8_t> pixels(formats::cpsPixels);
    if (!formats::UnpackCpsPicture(std::span<const uint8_t>(file).subspan(header.dataOffset()),
                                   pixels))
        Fail("Error converting image !");

    RefuseOutputsOverInputs({dest}, inputs);
    Line("Saving " + dest);
    std::string message;
    if (!WritePicture(dest, int(formats::cpsWidth), int(formats::cpsHeight), pixels, palette,
                      formats::PcxLineEncoder::variantB, message))
        Fail(message);
    Line("Done.");
    Finish();
}
