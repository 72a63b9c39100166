// Snapshots of the screen as the user sees it: an indexed PNG, and in text
// mode the characters (UTF-8) and attributes (hex) as text files.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backend.h"
#include "display_state.h"
#include "pc/cp437.h"
#include "pc/fonts.h"
#include "pc/indexed_png.h"
#include "pc/video.h"

namespace pc::display {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool writeFile(const std::string& path, const void* data, size_t size) {
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    return std::fwrite(data, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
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
