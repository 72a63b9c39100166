#include "convert/common.h"

#include "formats/indexed_png.h"
#include "pc/dos.h"
#include "pc/machine.h"

namespace convert {
namespace {

size_t nameStart(std::string_view name) {
    size_t p = name.find_last_of("/\\");
    return p == std::string_view::npos ? 0 : p + 1;
}

size_t extensionStart(std::string_view name) {
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart(name)) return name.size();
    return dot;
}

}  // namespace

void Line(std::string_view text) {
    std::string s(text);
    s += '\n';
    pc::console::print(s);
}

void Finish(int code) { pc::exitProgram(code); }

void Fail(std::string_view message) {
    Line(message);
    Finish(kFailure);
}

bool IsOption(std::string_view arg) {
    if (arg.empty()) return false;
    if (arg[0] == '-') return true;
    if (arg[0] != '/') return false;
    if (pc::dos::fileExists(arg) || pc::dos::isDirectory(arg)) return false;
    size_t last = arg.find_last_of("/\\");
    if (last == 0) return true;
    return !pc::dos::isDirectory(arg.substr(0, last));
}

bool HasExtension(std::string_view name) { return extensionStart(name) < name.size(); }

std::string WithExtension(std::string_view name, std::string_view extension) {
    std::string s(name);
    if (!HasExtension(name)) s += extension;
    return s;
}

std::string ExtensionOf(std::string_view name) { return std::string(name.substr(extensionStart(name))); }

std::string DirectoryPart(std::string_view name) { return std::string(name.substr(0, nameStart(name))); }

std::string StemOf(std::string_view name) {
    size_t start = nameStart(name);
    return std::string(name.substr(start, extensionStart(name) - start));
}

std::string WithoutExtension(std::string_view name) { return std::string(name.substr(0, extensionStart(name))); }

char UpperLetter(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

formats::Palette8 ToPicturePalette(const GamePalette& palette) {
    formats::Palette8 out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(palette[i] * 4);
    return out;
}

GamePalette ToGamePalette(const formats::Palette8& palette) {
    GamePalette out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = uint8_t(palette[i] >> 2);
    return out;
}

PaletteLoad LoadGamePalette(std::string_view name, GamePalette& out) {
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::open(name, pc::dos::Access::read, h) != pc::dos::ok) return PaletteLoad::cannotOpen;
    int rc = pc::dos::readExact(h, out.data(), out.size());
    pc::dos::close(h);
    return rc == pc::dos::ok ? PaletteLoad::ok : PaletteLoad::tooShort;
}

bool ReadPicture(std::string_view name, const formats::PcxRules& rules, formats::IndexedPicture& out,
                 std::string& message) {
    const bool png = formats::IsPngName(name);
    formats::PictureError e = png ? formats::ReadIndexedPngFile(name, rules, out)
                                  : formats::ReadPcxFile(name, rules, out);
    if (e == formats::PictureError::none) return true;
    message = png ? formats::PngErrorText(e, rules, name) : formats::PcxErrorText(e, rules, name);
    return false;
}

bool WritePicture(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                  const formats::Palette8& palette, formats::PcxLineEncoder encoder, std::string& message) {
    const bool png = formats::IsPngName(name);
    formats::PictureError e = png ? formats::WriteIndexedPngFile(name, width, height, pixels, palette)
                                  : formats::WritePcxFile(name, width, height, pixels, palette, encoder);
    if (e == formats::PictureError::none) return true;
    const formats::PcxRules rules = formats::PcxRules::forShapes();
    message = png ? formats::PngErrorText(e, rules, name) : formats::PcxErrorText(e, rules, name);
    return false;
}

}  // namespace convert
