/*
 * Carries the steps that the graphics viewers repeat: loading an entry's bytes from the open file,
 * switching to graphics, splitting key codes into letters and scan codes, and looking up palettes
 * by a number that starts at 1. Failures go through viewerMessage, which leaves graphics before it
 * opens a box, so a viewer can return straight after it. Picture export returns a line of text
 * instead, which the viewer keeps and draws over its next screen.
 */
#include "viewers/common.h"

#include <algorithm>

#include "datafile.h"
#include "errors.h"
#include "formats/file.h"
#include "formats/indexed_png.h"
#include "formats/palette.h"
#include "pc/dos.h"
#include "settings.h"
#include "text.h"
#include "textkit.h"
#include "vesainfo.h"

// The file position on entry marks where the data starts. It is restored after the read, whether
// or not that worked, so that a second read or the next viewer finds the same start.
bool readViewed(const ViewRequest& request, uint32_t offset, size_t count,
                std::vector<uint8_t>& out) {
    out.clear();
    int64_t start = 0;
    int code = pc::dos::tell(request.file, start);
    if (code == 0 && offset != 0)
        code = pc::dos::seek(request.file, start + offset, pc::dos::Origin::start);
    if (code == 0) {
        out.resize(count);
        code = pc::dos::readExact(request.file, out.data(), count);
        pc::dos::seek(request.file, start, pc::dos::Origin::start);
    }
    if (code == 0) return true;
    out.clear();
    viewerMessage("Error reading file : " + std::string(request.title), errorText(code, opRead));
    return false;
}

bool readAllViewed(const ViewRequest& request, std::vector<uint8_t>& out, size_t limit) {
    return readViewed(request, 0, std::min<size_t>(request.size, limit), out);
}

bool openViewerGraphics(bool forceLow) {
    const int status = OpenGraphics(settings.hiResAvailable && !forceLow);
    if (status == 0) return true;
    viewerMessage(vesaStatusMessage(status));
    return false;
}

ViewerKey readViewerKey() {
    ViewerKey k;
    k.code = readKey();
    // The scan code is the high byte: 0x4800 gives 0x48 = 72, which is scanUp.
    if (isExtendedKey(k.code)) k.scan = uint8_t(k.code >> 8);
    else k.letter = keyLetter(k.code);
    return k;
}

bool endsViewer(const ViewRequest& request, const ViewerKey& key) {
    if (key.isEsc()) return true;
    // Arrows and F2 have letter 0, which is ruled out before the search so that they keep the
    // viewer open.
    return key.letter != 0 && request.allowed.find(key.letter) != std::string_view::npos;
}

char exitKey(const ViewerKey& key) { return key.isEsc() ? char(27) : key.letter; }

// Byte 27 followed by a colour number switches the colour, and 27 followed by 0 switches back. The
// text therefore holds a zero byte and must be passed on with its length.
std::string hint(std::string_view before, std::string_view key, std::string_view after) {
    std::string s(before);
    s += char(27);
    s += char(interfaceColours().key());
    s += key;
    s += char(27);
    s += char(0);
    s += after;
    return s;
}

bool palettesLoaded() { return !palettes.empty(); }

// A number out of range falls back to palette 1, so at least one palette must be loaded; the
// viewers check palettesLoaded first.
std::span<const uint8_t> dataPalette(int number) {
    if (number < 1 || number > int(palettes.size())) number = 1;
    return palettes[size_t(number - 1)].colours;
}

std::string paletteName(int number) {
    if (number < 1 || number > int(palettes.size())) return {};
    return palettes[size_t(number - 1)].name;
}

int nextPalette(int number) {
    if (palettes.empty()) return 1;
    return number >= int(palettes.size()) || number < 1 ? 1 : number + 1;
}

void viewerMessage(std::string_view first, std::string_view second) {
    CloseGraphics();
    if (second.empty()) messageBox(first);
    else messageBox(first, second);
}

namespace {

std::string writePicture(const std::string& name, const Picture& p) {
    const std::vector<uint8_t> png = EncodePicture(p);
    if (png.empty()) return "Error writing file : " + name;
    if (int code = formats::SaveFile(name, png); code != 0)
        return "Error writing file : " + name + " (" + errorText(code, opWrite) + ")";
    return {};
}

}  // namespace

std::string exportPictures(const std::vector<std::pair<std::string, Picture>>& pictures) {
    if (pictures.empty()) return "Nothing to write !";
    // The names are checked in a pass of their own, so a clash on the last one is found before the
    // first file is created.
    for (const auto& [name, picture] : pictures)
        if (fileExists(name)) return "File exists : " + name;
    for (const auto& [name, picture] : pictures)
        if (std::string failure = writePicture(name, picture); !failure.empty()) return failure;
    if (pictures.size() == 1) return "Written : " + pictures.front().first;
    return "Written : " + pictures.front().first + " to " + pictures.back().first;
}

void drawNotice(std::string_view notice) {
    const int y = ScreenHeight() - 8;
    FillRect(0, y, ScreenWidth() - 1, ScreenHeight() - 1, 0);
    DrawString(0, y, notice.substr(0, size_t(ScreenWidth() / FontAdvance())),
               interfaceColours().white);
}
