/*
 * Gives the converters their shared command line parsing, file name handling, messages, input
 * loading and picture output. Errors mostly end the process: Fail prints a message and calls
 * Finish, which first aborts each output still in progress. Outputs go through OutputFile, which
 * enters itself in a shared list on begin and leaves it on commit or abort, so that Finish can
 * find it. ReadPicture and the picture writers choose between PNG and PCX by the file name, and
 * hand back error texts worded for that format instead of ending the process.
 */
#include "convert/common.h"

#include <algorithm>
#include <cstdio>

#include "formats/file.h"
#include "formats/indexed_png.h"
#include "pc/ascii.h"
#include "pc/process.h"

namespace convert {
namespace {

// Index just after the last slash or backslash, or 0 when the name has no directory part.
size_t nameStart(std::string_view name) {
    size_t p = name.find_last_of("/\\");
    return p == std::string_view::npos ? 0 : p + 1;
}

// Returns the length of the name when there is no extension, so callers can cut at the result in
// either case. A dot before the last slash belongs to a folder: in a.b/c there is no extension.
size_t extensionStart(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart(name)) return name.size();
    return dot;
}

// Outputs begun but neither committed nor aborted. The pointers do not own their objects;
// OutputFile adds and removes them itself.
std::vector<OutputFile*>& pendingOutputs() {
    static std::vector<OutputFile*> files;
    return files;
}

void abortPendingOutputs() {
    // Works on a copy, because abort erases each file from the shared list and would upset a loop
    // over the list itself.
    std::vector<OutputFile*> files = pendingOutputs();
    for (OutputFile* f : files) f->abort();
}

}  // namespace

void Line(std::string_view text) {
    std::string s(text);
    s += '\n';
    pc::console::print(s);
}

// Aborts pending outputs explicitly, so that this does not depend on destructors of objects still
// on the stack. Committed files have left the list and stay as they are.
void Finish(int code) {
    abortPendingOutputs();
    pc::exitProgram(code);
}

void Fail(std::string_view message) {
    Line(message);
    Finish(kFailure);
}

// A leading slash can start an option or an absolute path, so the file system decides. An existing
// file or folder is a name, and so is a path whose parent folder exists, such as a new output
// file. /w:5 has no further slash and counts as an option; /p:pal/x.pal is one too unless a folder
// /p:pal exists.
bool IsOption(std::string_view arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    if (pc::dos::fileExists(arg) || pc::dos::isDirectory(arg)) return false;
    size_t last = arg.find_last_of("/\\");
    if (last == 0) return true;
    return !pc::dos::isDirectory(arg.substr(0, last));
}

bool IsHelpRequest(std::string_view arg) { return pc::ascii::sameIgnoringCase(arg, "--help"); }

// The colon is optional: with letterEnd 2, both -w:5 and -w5 give 5. An argument that ends at its
// letter gives an empty string.
std::string OptionValue(std::string_view arg, size_t letterEnd) {
    std::string_view rest = arg.size() > letterEnd ? arg.substr(letterEnd) : std::string_view{};
    if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
    return std::string(rest);
}

CommandLine::CommandLine(void (*showUsage)(), std::string_view helpLetters)
    : showUsage_(showUsage), helpLetters_(helpLetters) {}

void CommandLine::error(const std::string& message) const {
    Line(message);
    Line();
    showUsage_();
    Finish(kArgumentError);
}

void CommandLine::invalid(const std::string& arg) const {
    error("Invalid parameter : " + arg + " !");
}

void CommandLine::tooMany(const std::string& arg) const {
    error("Too many parameters : " + arg + " !");
}

// Sorts arguments into source, dest and options; the first plain name is the source, the second
// the destination, and a third ends the program. Options reach onOption in the order given, with
// the letter in upper case, so the handler's cases and helpLetters must be upper case as well.
void CommandLine::parse(
    int argc, char** argv, std::string& source, std::string& dest,
    const std::function<void(char letter, const std::string& arg)>& onOption) const {
    if (argc < 2) error("Missing parameters !");
    bool haveDest = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!IsOption(arg)) {
            if (source.empty()) source = arg;
            else if (!haveDest) dest = arg, haveDest = true;
            else tooMany(arg);
            continue;
        }
        // A lone dash counts as an option but has no letter to look up.
        if (arg.size() < 2) invalid(arg);
        const char letter = pc::ascii::upper(arg[1]);
        // The long form needs its own test, because its second character is a dash and not a help
        // letter. Help ends the program at once, so later arguments are not looked at.
        if (IsHelpRequest(arg) || helpLetters_.find(letter) != std::string_view::npos) {
            showUsage_();
            Finish(kSuccess);
        }
        onOption(letter, arg);
    }
}

// An empty value is refused first, so a palette that is not empty proves that the option was given
// before.
void CommandLine::takePalette(const std::string& arg, std::string& palette) const {
    const std::string name = OptionValue(arg);
    if (name.empty()) invalid(arg);
    if (!palette.empty()) tooMany(arg);
    palette = WithExtension(name, ".PAL");
}

bool HasExtension(std::string_view name) { return extensionStart(name) < name.size(); }

// Adds the extension only where there is none: map with .TMP becomes map.TMP, while map.dat stays
// unchanged.
std::string WithExtension(std::string_view name, std::string_view extension) {
    std::string s(name);
    if (!HasExtension(name)) s += extension;
    return s;
}

std::string ExtensionOf(std::string_view name) {
    return std::string(name.substr(extensionStart(name)));
}

std::string DirectoryPart(std::string_view name) {
    return std::string(name.substr(0, nameStart(name)));
}

std::string StemOf(std::string_view name) {
    size_t start = nameStart(name);
    return std::string(name.substr(start, extensionStart(name) - start));
}

std::string WithoutExtension(std::string_view name) {
    return std::string(name.substr(0, extensionStart(name)));
}

// Pads to at least three digits: base one, frame 7 and .PCX give one007.PCX. Frame 1000 simply
// takes four digits.
std::string FrameName(std::string_view base, int frame, std::string_view extension) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%03d", frame);
    return std::string(base) + digits + std::string(extension);
}

// Nine digits at most keep the value at or below 999,999,999, so the 32-bit sum cannot overflow.
// Signs, spaces and an empty text give no value, and leading zeros count towards the nine.
std::optional<uint32_t> Decimal(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    uint32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + uint32_t(c - '0');
    }
    return v;
}

// Fills from the right, one digit for each four bits: 10 in four digits is 000A. Higher digits
// that do not fit are dropped, so 0x1AB in two digits is AB.
std::string Hex(uint32_t value, int digits) {
    std::string s(size_t(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        s[size_t(i)] = "0123456789ABCDEF"[value & 15];
    return s;
}

std::string NotRegularFileText(std::string_view name) {
    return "Not a regular file : " + std::string(name) + " !";
}

void RefuseOutputsOverInputs(const std::vector<std::string>& outputs,
                             const std::vector<std::string>& inputs) {
    for (const std::string& out : outputs)
        for (const std::string& in : inputs)
            if (pc::dos::sameFile(out, in)) Fail("Output would replace input file : " + out + " !");
}

// An empty name stands for an output that is not wanted and clashes with nothing.
void RefuseOneFileForTwoOutputs(const std::string& first, const std::string& second) {
    if (!first.empty() && !second.empty() && pc::dos::sameDestination(first, second))
        Fail("Outputs would be the same file : " + second + " !");
}

// Returns only after a successful load; every failure ends the program in Fail, so the cases do
// not run on.
std::vector<uint8_t> LoadSource(std::string_view name, uint64_t maxBytes,
                                const SourceMessages& messages) {
    std::vector<uint8_t> file;
    switch (formats::LoadInput(name, maxBytes, file)) {
    case formats::LoadFailure::none: break;
    case formats::LoadFailure::cannotOpen: Fail(messages.cannotOpen);
    case formats::LoadFailure::notRegularFile: Fail(NotRegularFileText(name));
    case formats::LoadFailure::tooLarge: Fail(messages.tooLarge);
    case formats::LoadFailure::readError: Fail(messages.readError);
    }
    return file;
}

// Reports failures to the caller instead of ending the program. Exactly the size of out.rgb is
// read, and any failure of that read is reported as tooShort.
PaletteLoad LoadGamePalette(std::string_view name, formats::Palette& out) {
    pc::dos::Handle h = pc::dos::noHandle;
    if (int rc = pc::dos::open(name, pc::dos::Access::read, h))
        return formats::IsSpecialFile(name, rc) ? PaletteLoad::notRegularFile
                                                : PaletteLoad::cannotOpen;
    int rc = pc::dos::readExact(h, out.rgb.data(), out.rgb.size());
    // Closed before the result is examined, so the handle is released on both paths.
    pc::dos::close(h);
    return rc == pc::dos::ok ? PaletteLoad::ok : PaletteLoad::tooShort;
}

std::string PaletteName(const std::string& named) { return named.empty() ? "TEMPERAT.PAL" : named; }

// The loading line appears only once the file could be opened, so a read error follows it, while a
// missing palette is reported without it.
formats::Palette LoadNamedPalette(const std::string& named) {
    const std::string name = PaletteName(named);
    formats::Palette palette;
    PaletteLoad load = LoadGamePalette(name, palette);
    if (load == PaletteLoad::cannotOpen) Fail("Palette not found : " + name + " !");
    if (load == PaletteLoad::notRegularFile) Fail(NotRegularFileText(name));
    Line("Loading palette : " + name);
    if (load != PaletteLoad::ok) Fail("Error reading Palette !");
    return palette;
}

OutputFile::OutputFile() = default;

// Drops an output that was never committed; after a commit the abort does nothing.
OutputFile::~OutputFile() { abort(); }

// The list keeps the address of this object, so it must stay where it is until commit, abort or
// its destructor. After a failed begin, write and commit return false.
bool OutputFile::begin(std::string_view name) {
    if (file_.begin(name) != pc::dos::ok) return false;
    active_ = true;
    pendingOutputs().push_back(this);
    return true;
}

bool OutputFile::write(std::span<const uint8_t> bytes) {
    return active_ && file_.write(bytes.data(), bytes.size()) == pc::dos::ok;
}

// Ends the output whether or not it succeeds: a failed commit aborts the file, and a second call
// returns false.
bool OutputFile::commit() {
    if (!active_) return false;
    bool ok = file_.commit() == pc::dos::ok;
    if (!ok) file_.abort();
    active_ = false;
    std::erase(pendingOutputs(), this);
    return ok;
}

void OutputFile::abort() {
    if (!active_) return;
    file_.abort();
    active_ = false;
    std::erase(pendingOutputs(), this);
}

namespace {

// For shape frames the open and read errors name the file, and the wrong format text differs as
// well; the other texts are the same for both uses.
std::string pcxErrorText(formats::PictureError error, bool shapes, const std::string& n) {
    using formats::PictureError;
    switch (error) {
    case PictureError::none: return {};
    case PictureError::cannotOpen:
        return shapes ? "Could not open PCX file : " + n + " !" : "Could not open PCX file !";
    case PictureError::notRegularFile: return NotRegularFileText(n);
    case PictureError::readError:
        return shapes ? "Error reading PCX file : " + n + " !" : "Error reading PCX file !";
    case PictureError::wrongFormat:
        return shapes ? "Wrong PCX file format !" : "Wrong file format !";
    case PictureError::notSuitable: return "This is not a suitable PCX file !";
    case PictureError::not256Colours: return "This is not a 256 color PCX !";
    case PictureError::notIndexed: return "This is not a 256 color PCX !";
    case PictureError::noPalette: return "Palette not found !";
    case PictureError::wrongSize: return "Only 320x200 images supported";
    case PictureError::tooLarge: return "PCX image too large !";
    case PictureError::bytesPerLine: return "Wrong number of bytes per line !";
    case PictureError::tooShort: return "PCX file too short !";
    case PictureError::cannotCreate: return "Could not write PCX file !";
    case PictureError::writeError: return "Error writing PCX file !";
    }
    return {};
}

std::string pngErrorText(formats::PictureError error, bool shapes, const std::string& n) {
    using formats::PictureError;
    switch (error) {
    case PictureError::cannotOpen:
        return shapes ? "Could not open PNG file : " + n + " !" : "Could not open PNG file !";
    case PictureError::readError:
        return shapes ? "Error reading PNG file : " + n + " !" : "Error reading PNG file !";
    case PictureError::wrongFormat:
    case PictureError::notSuitable:
    case PictureError::tooShort:
        return shapes ? "Wrong PNG file format : " + n + " !" : "Wrong PNG file format !";
    case PictureError::not256Colours:
    case PictureError::notIndexed:
        return shapes ? "Not an indexed color PNG : " + n + " !" : "Not an indexed color PNG !";
    case PictureError::tooLarge: return "PNG image too large !";
    case PictureError::cannotCreate: return "Could not write PNG file !";
    case PictureError::writeError: return "Error writing PNG file !";
    // Errors without a PNG wording of their own, such as wrongSize or notRegularFile, share the
    // texts used for PCX.
    default: return pcxErrorText(error, shapes, n);
    }
}

}  // namespace

formats::PcxRules RulesFor(PictureUse use) {
    return use == PictureUse::shapeFrame ? formats::PcxRules::forShapes()
                                         : formats::PcxRules::forPicture();
}

std::string PictureErrorText(formats::PictureError error, PictureUse use, std::string_view name) {
    const bool shapes = use == PictureUse::shapeFrame;
    return formats::IsPngName(name) ? pngErrorText(error, shapes, std::string(name))
                                    : pcxErrorText(error, shapes, std::string(name));
}

// Fills message only on failure, and leaves it to the caller whether to go on.
bool ReadPicture(std::string_view name, PictureUse use, formats::IndexedPicture& out,
                 std::string& message) {
    const formats::PcxRules rules = RulesFor(use);
    formats::PictureError e = formats::IsPngName(name)
                                  ? formats::ReadIndexedPngFile(name, rules, out)
                                  : formats::ReadPcxFile(name, rules, out);
    if (e == formats::PictureError::none) return true;
    message = PictureErrorText(e, use, name);
    return false;
}

// The encoder choice matters only for PCX; the PNG branch ignores it.
std::vector<uint8_t> EncodePicture(std::string_view name, int width, int height,
                                   std::span<const uint8_t> pixels, const formats::Palette& palette,
                                   formats::PcxLineEncoder encoder) {
    const formats::Palette8 colours = formats::PaletteToPcx(palette);
    return formats::IsPngName(name) ? formats::EncodeIndexedPng(width, height, pixels, colours)
                                    : formats::EncodePcx(width, height, pixels, colours, encoder);
}

// The use passed here makes no difference, since the texts for creating and writing are the same
// for both uses.
std::string PictureCreateError(std::string_view name) {
    return PictureErrorText(formats::PictureError::cannotCreate, PictureUse::shapeFrame, name);
}

std::string PictureWriteError(std::string_view name) {
    return PictureErrorText(formats::PictureError::writeError, PictureUse::shapeFrame, name);
}

// Needs a file already begun. An empty encoding counts as failure, and the file is committed only
// after a complete write. If encoding or writing fails, the output stays pending, and the caller
// has to abort it or end through Fail.
bool FinishPicture(OutputFile& file, std::string_view name, int width, int height,
                   std::span<const uint8_t> pixels, const formats::Palette& palette,
                   formats::PcxLineEncoder encoder) {
    std::vector<uint8_t> bytes = EncodePicture(name, width, height, pixels, palette, encoder);
    return !bytes.empty() && file.write(bytes) && file.commit();
}

bool WritePicture(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                  const formats::Palette& palette, formats::PcxLineEncoder encoder,
                  std::string& message) {
    OutputFile file;
    if (!file.begin(name)) {
        message = PictureCreateError(name);
        return false;
    }
    if (!FinishPicture(file, name, width, height, pixels, palette, encoder)) {
        // Needed when encoding or writing failed; after a failed commit the file is already
        // inactive and this does nothing.
        file.abort();
        message = PictureWriteError(name);
        return false;
    }
    return true;
}

}  // namespace convert
