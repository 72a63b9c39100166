/*
 * Makes test pictures of one byte per pixel, row by row, and gives each texture a name. The bytes
 * depend on the arguments alone, so a run can be repeated exactly; the seed changes only the noise
 * texture.
 */
#include "pictures.h"

namespace convert_bench {

const char* TextureName(Texture t) {
    switch (t) {
    case Texture::flat: return "flat";
    case Texture::dithered: return "dithered";
    case Texture::noise: return "noise";
    }
    return "";
}

std::vector<uint8_t> Picture(Texture t, int width, int height, unsigned seed) {
    std::vector<uint8_t> px(size_t(width) * size_t(height));
    uint32_t state = seed * 2654435761u;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            uint8_t v = 0;
            switch (t) {
            case Texture::flat:  // sky, ground and a few boxes
                v = y < height / 3 ? 0xC4 : uint8_t(16 + (x / 40) * 3 + (y / 50));
                if ((x / 23 + y / 17) % 11 == 0) v = uint8_t(200 + (x / 23) % 40);
                break;
            case Texture::dithered:  // two-colour ordered dither in bands
                // The sum wraps at 256: x = 256, y = 40 gives 33 + 80 + 150 = 263, stored as 7.
                v = uint8_t(((x ^ y) & 1 ? 32 : 33) + (x / 64) * 20 + ((y / 40) & 1) * 150);
                break;
            case Texture::noise: v = uint8_t(state >> 24); break;
            }
            px[size_t(y) * size_t(width) + size_t(x)] = v;
        }
    }
    return px;
}

}  // namespace convert_bench
