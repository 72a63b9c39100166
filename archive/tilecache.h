// The map viewer's tile cache over one theater archive: the default
// terrain (the first 16 images of template 0) and the templates read on
// demand, kept in memory with a list from most to least recently used.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "entry_reading.h"
#include "graphics.h"
#include "mix.h"

// The three theaters, in the order the map viewer tries them.
struct TheaterKind {
    const char* archive;  // "desert.mix"
    const char* name;     // "Desert"
    int paletteEntry;     // index of the palette entry in the archive
};
constexpr int theaterCount = 3;
const TheaterKind& theaterKind(int theater);
// The template's entry in the theater's archive, -1 when it has none there.
int templateEntry(int theater, int templateNumber);
// Map cells whose template is neither 255 nor present in the theater.
int badCells(std::span<const uint8_t> map, int theater);

constexpr int cacheSlots = 216;

class TileCache {
public:
    // The archive stays open while the cache uses it; the caller owns it.
    explicit TileCache(MixArchive& archive, int theater) : archive_(archive), theater_(theater) {}

    // Reads the default terrain. Empty on success, else the message lines.
    std::vector<std::string> start();
    // The block to draw for map cell (x, y) with that template and place.
    const PixelBlock& TileFor(int templateNumber, int place, int x, int y);
    void ClearTileCache();

    // For the tests: the cached templates, most recently used first.
    std::vector<int> recentlyUsed() const { return {order_.begin(), order_.end()}; }

private:
    struct Record {
        std::vector<uint8_t> table;  // the image of each cell, 255 for none
        std::vector<PixelBlock> images;
    };
    bool LoadTemplate(int templateNumber);
    void touch(int templateNumber);

    MixArchive& archive_;
    int theater_;
    std::array<PixelBlock, 16> defaults_;
    std::array<std::optional<Record>, cacheSlots> slots_;
    std::list<int> order_;                                       // most recently used first
    std::array<std::list<int>::iterator, cacheSlots> places_{};  // of each cached template
};

// The whole 64x64 map at 24 pixels a cell.
PixelBlock DrawWholeMap(std::span<const uint8_t> map, TileCache& cache);

// The theater a map is shown in first: the one with the fewest cells it
// cannot draw, the earlier one on a tie.
int BestTheater(std::span<const uint8_t> map);

// A theater's archive, opened for reading only, with its palette and a
// started tile cache.
struct OpenedTheater {
    MixArchive archive;
    std::vector<uint8_t> palette;  // 768 bytes
    std::optional<TileCache> cache;
    OpenedTheater() = default;
    OpenedTheater(const OpenedTheater&) = delete;
    OpenedTheater& operator=(const OpenedTheater&) = delete;
    ~OpenedTheater();
};
// Opens the theater's archive in the theater folder, reads its palette and
// starts the cache (what was open before is closed first). Empty on
// success, else the message boxes that say why.
std::vector<Refusal> OpenTheater(int theater, OpenedTheater& out);
void CloseTheater(OpenedTheater& theater);
