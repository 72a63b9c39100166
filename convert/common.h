// What the five converters share: console lines and the ways out, command
// line and file name handling, game palettes, and the picture files they
// exchange with painting programs (PCX, or indexed PNG by name).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/pcx.h"

namespace convert {

// Exit codes.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kArgumentError = 2;

void Line(std::string_view text = {});
[[noreturn]] void Finish(int code = kSuccess);
// One message line, then the end with the failure code.
[[noreturn]] void Fail(std::string_view message);

// An argument starting with '-' or '/' is an option. On this system '/' also
// starts absolute paths, so an argument that names an existing file or lies
// in an existing directory other than the root is taken as a name.
bool IsOption(std::string_view arg);

bool HasExtension(std::string_view name);
std::string WithExtension(std::string_view name, std::string_view extension);  // added when none
std::string ExtensionOf(std::string_view name);                                 // with the dot, or ""
std::string DirectoryPart(std::string_view name);  // through the last separator, or ""
std::string StemOf(std::string_view name);         // name without directory and extension
std::string WithoutExtension(std::string_view name);  // directory + stem

char UpperLetter(char c);

// The game's palettes: 256 entries of three 6-bit components.
using GamePalette = std::array<uint8_t, 768>;
formats::Palette8 ToPicturePalette(const GamePalette& palette);  // x 4
GamePalette ToGamePalette(const formats::Palette8& palette);     // / 4

enum class PaletteLoad { ok, cannotOpen, tooShort };
// Reads the first 768 bytes of a palette file.
PaletteLoad LoadGamePalette(std::string_view name, GamePalette& out);

// Pictures exchanged with painting programs: indexed PNG when the name ends
// in ".png" (any case), PCX otherwise. On failure message holds the line to
// print.
bool ReadPicture(std::string_view name, const formats::PcxRules& rules, formats::IndexedPicture& out,
                 std::string& message);
bool WritePicture(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                  const formats::Palette8& palette, formats::PcxLineEncoder encoder, std::string& message);

}  // namespace convert
