// Snapshots of the screen as the user sees it: an indexed PNG, and in text
// mode the characters (UTF-8) and attributes (hex) as text files.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backend.h"
#include "display_state.h"
#include "dos_host.h"
#include "dos_temporary.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/fonts.h"
#include "pc/indexed_png.h"
#include "pc/video.h"

namespace pc::display {
namespace {

// Through a private temporary file renamed into place, as every output: a
// reader never sees half a snapshot, and a failed one leaves the old file.
bool writeFile(const std::string& path, const void* data, size_t size) {
    std::string temporary;
    int fd = -1;
    if (dos::temporary::create(dos::directoryOf(path), ".snap", temporary, fd) != dos::ok)
        return false;
    bool written = dos::host::writeAll(fd, static_cast<const uint8_t*>(data), size) == dos::ok;
    written = ::close(fd) == 0 && written;
    written = written && ::rename(temporary.c_str(), path.c_str()) == 0;
    if (written) dos::temporary::forget(temporary);
    else dos::temporary::remove(temporary);
    return written;
}

// rgb: count entries of three 8-bit components.
bool writePng(const std::string& path, int width, int height, const uint8_t* pixels, int pitch,
              const uint8_t* rgb, int count) {
    const std::vector<uint8_t> bytes =
        png::encodeIndexed(width, height, pixels, size_t(pitch), {rgb, size_t(count) * 3});
    return !bytes.empty() && writeFile(path, bytes.data(), bytes.size());
}

bool writeFile(const std::string& path, const std::string& text) {
    return writeFile(path, text.data(), text.size());
}

bool writeTextFiles(const std::string& base) {
    static const char hex[] = "0123456789ABCDEF";
    const uint8_t* cells = video::textMemory();
    std::string chars, attrs;
    for (int row = 0; row < video::textRows; ++row) {
        for (int column = 0; column < video::textColumns; ++column) {
            const uint8_t* cell = cells + (row * video::textColumns + column) * 2;
            cp437::appendUtf8(chars, fonts::cp437ToUnicode(cell[0]));
            attrs += hex[cell[1] >> 4];
            attrs += hex[cell[1] & 15];
        }
        chars += '\n';
        attrs += '\n';
    }
    return writeFile(base + ".txt", chars) && writeFile(base + ".attr", attrs);
}

}  // namespace

bool writeSnapshot(const std::string& base) {
    const Picture picture = currentPicture();
    uint8_t rgb[256 * 3];
    if (!picture.pixels) {
        std::vector<uint8_t> indices(size_t(textPixelWidth) * textPixelHeight);
        renderText(indices.data(), false, false);
        for (int i = 0; i < 16 * 3; ++i) rgb[i] = expand6(standardColours()[i]);
        return writePng(base + ".png", textPixelWidth, textPixelHeight, indices.data(),
                        textPixelWidth, rgb, 16) &&
               writeTextFiles(base);
    }
    for (int i = 0; i < 256 * 3; ++i) rgb[i] = expand6(palette()[i]);
    return writePng(base + ".png", picture.width, picture.height, picture.pixels, picture.pitch,
                    rgb, 256);
}

}  // namespace pc::display
