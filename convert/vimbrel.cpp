// VIMBREL: a 320x200 256-colour picture (PCX or indexed PNG) to a CPS
// picture with its palette, optionally moving the title colours into place.
#include <array>
#include <string>
#include <vector>

#include "convert/common.h"
#include "formats/cps.h"
#include "pc/ascii.h"
#include "pc/process.h"

using namespace convert;

namespace {

// Turns a screen picture into palette indices and a game palette, optionally rearranges both so
// that certain colours sit at fixed indices, and packs the result as a CPS file. main reads its
// arguments without CommandLine, calls fixTitleColours only for -f, and packs in memory before the
// output is begun. fixTitleColours walks the colour table in order, looks for exact matches with
// colourIs and finds substitutes with nearestColour. Pixels are only indices, so pixels and
// palette have to change together.
struct TitleColour {
    uint8_t index;
    uint8_t red, green, blue;
};

// Applied in this order; every index but the last one's is reserved.
constexpr std::array<TitleColour, 27> kTitleColours = {{
    {159, 15, 38, 14}, {12, 0, 0, 0},     {154, 16, 16, 16}, {13, 21, 21, 21},  {134, 29, 25, 25},
    {196, 27, 27, 27}, {133, 36, 32, 29}, {195, 33, 33, 33}, {194, 40, 40, 40}, {14, 42, 42, 42},
    {169, 18, 18, 18}, {193, 47, 47, 47}, {142, 15, 25, 14}, {143, 18, 30, 17}, {155, 40, 36, 31},
    {112, 1, 1, 2},    {41, 21, 44, 9},   {167, 35, 50, 2},  {198, 13, 13, 13}, {3, 0, 42, 0},
    {114, 9, 11, 13},  {197, 20, 20, 20}, {140, 10, 17, 9},  {4, 21, 63, 21},   {15, 63, 63, 63},
    {141, 12, 21, 11}, {0, 0, 0, 0},
}};

// -? asks for this screen; a missing source or another option earns it.
void usage(int code = kArgumentError) {
    Line("Usage : VIMBREL [-f] source[.pcx] [dest[.cps]]");
    Line(" -f : fix palette for title.pic");
    Line();
    Finish(code);
}

bool colourIs(const formats::Palette& p, size_t index, const TitleColour& c) {
    return p.rgb[index * 3] == c.red && p.rgb[index * 3 + 1] == c.green &&
           p.rgb[index * 3 + 2] == c.blue;
}

// Compares squared distances, which order the same as real ones without a root. The -1 marks that
// nothing has been measured yet, and the strict comparison keeps the lowest index on a tie.
size_t nearestColour(const formats::Palette& p, const uint8_t* rgb) {
    size_t best = 0;
    long bestDistance = -1;
    for (size_t i = 0; i < 256; ++i) {
        long d = 0;
        for (size_t k = 0; k < 3; ++k) {
            long diff = long(p.rgb[i * 3 + k]) - long(rgb[k]);
            d += diff * diff;
        }
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

void fixTitleColours(std::vector<uint8_t>& pixels, formats::Palette& palette) {
    std::array<bool, 256> free{};
    free.fill(true);
    // The bound stops one short of the end, so index 0, the last entry, stays free and may give
    // its colour to an earlier one.
    for (size_t e = 0; e + 1 < kTitleColours.size(); ++e) free[kTitleColours[e].index] = false;

    for (const TitleColour& c : kTitleColours) {
        const size_t at = c.index;
        if (colourIs(palette, at, c)) continue;
        size_t found = 256;
        // Only free slots are searched: a reserved slot may already hold its own title colour, and
        // swapping that away would undo an earlier entry.
        for (size_t i = 0; i < 256 && found == 256; ++i)
            if (free[i] && colourIs(palette, i, c)) found = i;
        if (found < 256) {
            // Swapping indices and colours together leaves the picture looking the same. The else
            // matters: without it a pixel just moved from at to found would be moved straight
            // back.
            for (uint8_t& px : pixels) {
                if (px == at) px = uint8_t(found);
                else if (px == found) px = uint8_t(at);
            }
            for (size_t k = 0; k < 3; ++k)
                std::swap(palette.rgb[at * 3 + k], palette.rgb[found * 3 + k]);
            continue;
        }
        const uint8_t old[3] = {palette.rgb[at * 3], palette.rgb[at * 3 + 1],
                                palette.rgb[at * 3 + 2]};
        palette.rgb[at * 3] = c.red;
        palette.rgb[at * 3 + 1] = c.green;
        palette.rgb[at * 3 + 2] = c.blue;
        // The slot is overwritten before the search; otherwise the old colour would find itself at
        // distance 0. If 159 held (10,10,10), its new (15,38,14) is 825 away, so a slot with
        // (12,12,12), at 12, wins and takes the pixels.
        const uint8_t to = uint8_t(nearestColour(palette, old));
        for (uint8_t& px : pixels)
            if (px == at) px = to;
    }
}

}  // namespace

int main(int argc, char** argv) {
    pc::startProcess(argc, argv);
    Line("VIMBREL PCX to CPS converter V1.0");
    Line();

    bool fix = false;
    std::string source, dest;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (IsOption(arg)) {
            // The size tests keep a lone "-" from being indexed past its end; it gets the usage as
            // an error.
            if (IsHelpRequest(arg) || (arg.size() >= 2 && arg[1] == '?')) usage(kSuccess);
            if (arg.size() < 2 || pc::ascii::upper(arg[1]) != 'F') usage();
            fix = true;
        } else if (source.empty()) {
            source = arg;
        } else if (dest.empty()) {
            dest = arg;
        }
    }
    if (source.empty()) usage();
    source = WithExtension(source, ".PCX");
    dest = dest.empty() ? WithoutExtension(source) + ".CPS" : WithExtension(dest, ".CPS");

    Line("Loading " + source);
    formats::IndexedPicture picture;
    std::string message;
    if (!ReadPicture(source, PictureUse::screenPicture, picture, message)) Fail(message);
    formats::Palette palette = formats::PaletteFromPcx(picture.palette);
    // The matching is exact, so it works on the converted palette, the one that WriteCps receives.
    if (fix) fixTitleColours(picture.pixels, palette);

    RefuseOutputsOverInputs({dest}, {source});
    Line("Saving " + dest);
    // The packing rules first, so that a picture they fit gives the same
    // file as ever; copies as well only for a picture they cannot fit.
    std::vector<uint8_t> cps;
    formats::CpsError packed = formats::WriteCps(picture.pixels, palette, cps);
    // Only tooLarge earns a second try. Its result replaces the first, so the one check below
    // covers both.
    if (packed == formats::CpsError::tooLarge)
        packed = formats::WriteCps(picture.pixels, palette, cps, formats::CpsPacking::compact);
    if (packed != formats::CpsError::none)
        Fail("Image too complex, packed data do not fit a CPS file !");
    OutputFile out;
    if (!out.begin(dest)) Fail("Could not rewrite CPS file !");
    if (!out.write(cps) || !out.commit()) Fail("Error writing CPS file !");
    Line("Done.");
    Line();
    Finish();
}
