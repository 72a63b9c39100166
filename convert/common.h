// What the five converters share: console lines and the ways out, command
// line and file name handling, game palettes, output files that appear only
// when complete, and the pictures they exchange with painting programs (PCX,
// or indexed PNG when the name says so).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/palette.h"
#include "formats/pcx.h"
#include "pc/dos.h"

namespace convert {

// Exit codes.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kArgumentError = 2;

void Line(std::string_view text = {});
// Ends the program; output files not yet committed are removed first.
[[noreturn]] void Finish(int code = kSuccess);
// One message line, then the end with the failure code.
[[noreturn]] void Fail(std::string_view message);

// An argument starting with '-' or '/' is an option. On this system '/' also
// starts absolute paths, so an argument that names an existing file or lies
// in an existing directory other than the root is taken as a name.
bool IsOption(std::string_view arg);
// "--help" (any case): every converter shows its usage for it, as for -?.
bool IsHelpRequest(std::string_view arg);
// The text after an option letter, without the colon that may follow it.
std::string OptionValue(std::string_view arg, size_t letterEnd = 2);

// The command line of a converter with options: options anywhere among a
// source name and an optional destination name. Every error shows its
// message, a blank line and the usage, and ends with kArgumentError.
class CommandLine {
public:
    // helpLetters: the option letters that show the usage and end the run.
    CommandLine(void (*showUsage)(), std::string_view helpLetters);

    [[noreturn]] void error(const std::string& message) const;
    [[noreturn]] void invalid(const std::string& arg) const;  // "Invalid parameter : arg !"
    [[noreturn]] void tooMany(const std::string& arg) const;  // "Too many parameters : arg !"

    // No argument at all is "Missing parameters !". Names fill source, then
    // dest; any further name is one too many. A help letter shows the usage
    // and ends with kSuccess; every other option goes to onOption with its
    // letter in upper case.
    void parse(int argc, char** argv, std::string& source, std::string& dest,
               const std::function<void(char letter, const std::string& arg)>& onOption) const;
    // -p:name, once: the palette's name, ".PAL" added when it has no extension.
    void takePalette(const std::string& arg, std::string& palette) const;

private:
    void (*showUsage_)();
    std::string_view helpLetters_;
};

bool HasExtension(std::string_view name);
std::string WithExtension(std::string_view name, std::string_view extension);  // added when none
std::string ExtensionOf(std::string_view name);       // with the dot, or ""
std::string DirectoryPart(std::string_view name);     // through the last separator, or ""
std::string StemOf(std::string_view name);            // without directory and extension
std::string WithoutExtension(std::string_view name);  // directory + stem
std::string FrameName(std::string_view base, int frame,
                      std::string_view extension);  // base + "000" + ext

// One to nine decimal digits and nothing else: a sign makes it no number.
std::optional<uint32_t> Decimal(std::string_view text);
std::string Hex(uint32_t value, int digits);  // upper-case digits

// The line for an input that is a FIFO, a device or a folder.
std::string NotRegularFileText(std::string_view name);

// Ends the run before anything is written when an output would replace one
// of the inputs: the same file by any name, case or link.
void RefuseOutputsOverInputs(const std::vector<std::string>& outputs,
                             const std::vector<std::string>& inputs);
// Likewise when the second of two outputs would replace the first (an empty
// name is an output not written).
void RefuseOneFileForTwoOutputs(const std::string& first, const std::string& second);

// What a converter says when it cannot have its source file.
struct SourceMessages {
    std::string cannotOpen;
    std::string readError;
    std::string tooLarge;
};
// Reads the whole source (at most maxBytes: no format of the game holds
// more), or ends the run with the line that fits.
std::vector<uint8_t> LoadSource(std::string_view name, uint64_t maxBytes,
                                const SourceMessages& messages);

enum class PaletteLoad { ok, cannotOpen, notRegularFile, tooShort };
// Reads the first 768 bytes of a palette file.
PaletteLoad LoadGamePalette(std::string_view name, formats::Palette& out);
// The palette named on the command line, or TEMPERAT.PAL when none was.
std::string PaletteName(const std::string& named);
// The palette named on the command line, TEMPERAT.PAL when none was; says
// which one it loads and ends the run when it cannot.
formats::Palette LoadNamedPalette(const std::string& named);

// A file written to a temporary in its directory and renamed over the
// destination by commit(). Finish and Fail remove every file begun and not
// committed, so a failed run leaves nothing half written.
class OutputFile {
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool begin(std::string_view name);
    bool write(std::span<const uint8_t> bytes);
    bool commit();
    void abort();

private:
    pc::dos::ReplaceFile file_;
    bool active_ = false;
};

// Pictures for painting programs: indexed PNG when the name ends in ".png"
// (any case), PCX otherwise. They are read as frames of a shape set (any
// width up to 2,048; messages name the file) or as a full-screen picture
// with its palette.
enum class PictureUse { shapeFrame, screenPicture };
formats::PcxRules RulesFor(PictureUse use);
// The one line the converters print for a failure with picture file name.
std::string PictureErrorText(formats::PictureError error, PictureUse use, std::string_view name);
bool ReadPicture(std::string_view name, PictureUse use, formats::IndexedPicture& out,
                 std::string& message);
// The whole file for name (empty when the size is out of range).
std::vector<uint8_t> EncodePicture(std::string_view name, int width, int height,
                                   std::span<const uint8_t> pixels, const formats::Palette& palette,
                                   formats::PcxLineEncoder encoder);
std::string PictureCreateError(std::string_view name);  // "Could not write PCX file !"
std::string PictureWriteError(std::string_view name);   // "Error writing PCX file !"

// Encodes the picture into a begun file and commits it; false when that fails.
bool FinishPicture(OutputFile& file, std::string_view name, int width, int height,
                   std::span<const uint8_t> pixels, const formats::Palette& palette,
                   formats::PcxLineEncoder encoder);

// Begins, writes and commits one picture file; on failure message holds the
// line to print and nothing is left on disk.
bool WritePicture(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                  const formats::Palette& palette, formats::PcxLineEncoder encoder,
                  std::string& message);

}  // namespace convert
