/*
 * Opens a theater archive and turns map cells into 24x24 pixel blocks. OpenTheater closes what was
 * open, opens the archive, reads the palette and builds a TileCache, whose start() must succeed
 * before TileFor has ground blocks to return. DrawWholeMap asks TileFor for the block of each
 * cell; TileFor answers from memory or has LoadTemplate read the template from the archive.
 * slots_, order_ and places_ describe the same set of cached templates and have to change
 * together. BestTheater and badCells need only the template table, so no archive has to be open
 * for them.
 */
#include "tilecache.h"

#include <algorithm>
#include <cstring>

#include "datafile.h"
#include "entry_pictures.h"
#include "errors.h"
#include "formats/tmp.h"
#include "pc/dos.h"
#include "settings.h"

namespace {

constexpr TheaterKind theaters[theaterCount] = {
    {"desert.mix", "Desert", 26},
    {"temperat.mix", "Temperate", 62},
    {"winter.mix", "Winter", 62},
};

constexpr size_t imageBytes = formats::tmpTileBytes;

// Reads count bytes at the file offset; the DOS code.
int readAt(const MixArchive& archive, int64_t at, size_t count, std::vector<uint8_t>& out) {
    // The buffer gets its full size before the read, so out holds count bytes even when a nonzero
    // code comes back; callers must test the code, not the size.
    out.assign(count, 0);
    if (int rc = pc::dos::seek(archive.file, at, pc::dos::Origin::start)) return rc;
    return pc::dos::readExact(archive.file, out.data(), count);
}

// Copies no more than the smaller of source and block, so a short image leaves the rest of the
// block as it was constructed.
PixelBlock imageBlock(std::span<const uint8_t> pixels) {
    PixelBlock b(24, 24);
    std::copy_n(pixels.begin(), std::min(pixels.size(), b.pixels.size()), b.pixels.begin());
    return b;
}

}  // namespace

// A number out of range is moved to the nearest theater: -1 gives Desert, 7 gives Winter.
const TheaterKind& theaterKind(int theater) { return theaters[std::clamp(theater, 0, 2)]; }

// Numbers outside the template table give -1, the same answer as a template the theater lacks, so
// callers need one test for both.
int templateEntry(int theater, int templateNumber) {
    if (templateNumber < 0 || templateNumber >= int(elData.size())) return -1;
    const ElDataRecord& r = elData[size_t(templateNumber)];
    return theater == 0 ? r.desertEntry : theater == 1 ? r.temperateEntry : r.winterEntry;
}

// The map holds two bytes per cell, template then place; only the template counts here. An odd
// byte at the end is ignored.
int badCells(std::span<const uint8_t> map, int theater) {
    int bad = 0;
    for (size_t cell = 0; cell + 1 < map.size(); cell += 2)
        if (map[cell] != 255 && templateEntry(theater, map[cell]) < 0) ++bad;
    return bad;
}

std::vector<std::string> TileCache::start() {
    ClearTileCache();
    const int entry = templateEntry(theater_, 0);
    // Entry numbers count from 1 and index archive_.entries directly, so count itself is still a
    // valid number.
    if (entry < 1 || entry > archive_.count)
        return {"Error seeking file : " + archive_.name, errorText(pc::dos::seekError, opSeek)};
    std::vector<uint8_t> header;
    if (int rc = checkEntryInFile(archive_, entry); rc != 0)
        return {"Error reading file : " + archive_.name, errorText(rc, opRead)};
    const int64_t at = entryFileOffset(archive_, entry);
    const uint32_t entrySize = archive_.entries[size_t(entry)].size;
    if (entrySize < formats::tmpHeaderBytes)
        return {"Error reading file : " + archive_.name, errorText(pc::dos::readPastEnd, opRead)};
    if (int rc = readAt(archive_, at, formats::tmpHeaderBytes, header))
        return {"Error reading file : " + archive_.name, errorText(rc, opRead)};
    formats::TmpHeader h;
    formats::ReadTmpHeader(header, h);
    if (!h.markersValid()) return {"Could not load default terrain !"};
    std::vector<uint8_t> images;
    // Added in 64 bits, so a huge imagesOffset from the header cannot wrap round and pass the size
    // test below.
    const uint64_t end = uint64_t(h.imagesOffset) + defaults_.size() * imageBytes;
    if (end > entrySize)
        return {"Error reading file : " + archive_.name, errorText(pc::dos::readPastEnd, opRead)};
    // defaults_ is filled only after all sixteen images have been read, so a failed start leaves
    // the earlier blocks in place.
    if (int rc = readAt(archive_, at + h.imagesOffset, defaults_.size() * imageBytes, images))
        return {"Error reading file : " + archive_.name, errorText(rc, opRead)};
    for (size_t i = 0; i < defaults_.size(); ++i)
        defaults_[i] =
            imageBlock(std::span<const uint8_t>(images).subspan(i * imageBytes, imageBytes));
    return {};
}

// places_ keeps its old iterators, which are invalid once the list is cleared. They may be used
// only for a template whose slot is filled, which TileFor tests before it calls touch.
void TileCache::ClearTileCache() {
    for (auto& slot : slots_) slot.reset();
    order_.clear();
}

// A hit moves the cached template to the head of the list.
void TileCache::touch(int templateNumber) {
    // splice relinks the node without copying it, so the iterator in places_ stays valid and needs
    // no update.
    order_.splice(order_.begin(), order_, places_[size_t(templateNumber)]);
}

// Reads the template's cell table (its size from the template table) and
// all its images; an image past the file, or a table past it, fails.
bool TileCache::LoadTemplate(int t) {
    // The record is built locally and moved into its slot last, so a failure leaves the cache
    // unchanged and the next cell with this template tries again. Call it only for an empty slot,
    // or the template would be listed twice in order_.
    const int entry = templateEntry(theater_, t);
    if (entry < 1 || entry > archive_.count || checkEntryInFile(archive_, entry) != 0) return false;
    std::vector<uint8_t> bytes;
    if (readAt(archive_, entryFileOffset(archive_, entry), archive_.entries[size_t(entry)].size,
               bytes))
        return false;
    const ElDataRecord& r = elData[size_t(t)];
    formats::TmpTemplate tmp;
    if (formats::ReadTmpCells(bytes, size_t(r.columns) * r.rows, tmp) != formats::TmpError::none)
        return false;
    Record record;
    record.table.assign(tmp.cells.begin(), tmp.cells.end());
    for (size_t i = 0; i < tmp.header.imageCount(); ++i) {
        const std::span<const uint8_t> image = tmp.image(i);
        if (image.empty()) return false;
        record.images.push_back(imageBlock(image));
    }
    slots_[size_t(t)] = std::move(record);
    order_.push_front(t);
    places_[size_t(t)] = order_.begin();
    return true;
}

// The reference points into the cache or to a shared block; one to a cached image is valid until
// ClearTileCache runs.
const PixelBlock& TileCache::TileFor(int t, int place, int x, int y) {
    // The ground repeats every 4 cells both ways: cell (5, 2) takes block (2 & 3) * 4 + (5 & 3) =
    // 9.
    const PixelBlock& ground = defaults_[size_t((y & 3) * 4 + (x & 3))];
    if (t == 255) return ground;
    // Must come before slots_ is indexed: it stops negative numbers, through templateEntry, as
    // well as those past the last slot.
    if (t >= cacheSlots || templateEntry(theater_, t) < 0) return EmptyCellBlock();
    if (slots_[size_t(t)]) touch(t);
    else if (!LoadTemplate(t)) return EmptyCellBlock();
    const Record& r = *slots_[size_t(t)];
    if (place < 0 || size_t(place) >= r.table.size()) return EmptyCellBlock();
    const uint8_t image = r.table[size_t(place)];
    // 255 in the cell table means the template has no image at this place, so the ground shows
    // through.
    if (image == 255) return ground;
    if (image >= r.images.size()) return EmptyCellBlock();
    return r.images[image];
}

PixelBlock DrawWholeMap(std::span<const uint8_t> map, TileCache& cache) {
    PixelBlock out(64 * 24, 64 * 24);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Byte offset of the cell's pair: cell (3, 2) is at (2 * 64 + 3) * 2 = 262. Cells past
            // the end of a short map are drawn as ground.
            const size_t cell = size_t(y * 64 + x) * 2;
            const PixelBlock& tile = cell + 1 < map.size()
                                         ? cache.TileFor(map[cell], map[cell + 1], x, y)
                                         : cache.TileFor(255, 0, x, y);
            // Copies 24 bytes per row, so a block returned by TileFor must be at least 24x24.
            for (int row = 0; row < 24; ++row)
                std::memcpy(&out.at(x * 24, y * 24 + row), tile.row(row), 24);
        }
    return out;
}

int BestTheater(std::span<const uint8_t> map) {
    int best = 0;
    // The strict comparison keeps the earlier theater on a tie: with 5, 0 and 0 bad cells the
    // result is 1.
    for (int t = 1; t < theaterCount; ++t)
        if (badCells(map, t) < badCells(map, best)) best = t;
    return best;
}

OpenedTheater::~OpenedTheater() { CloseTheater(*this); }

// The cache goes first because it holds a reference to the archive. This also runs after a failed
// open, from the destructor, so closeArchive has to accept an archive that is already closed.
void CloseTheater(OpenedTheater& theater) {
    theater.cache.reset();
    closeArchive(theater.archive);
}

std::vector<Refusal> OpenTheater(int theater, OpenedTheater& out) {
    CloseTheater(out);
    const TheaterKind& kind = theaterKind(theater);
    // The folder and the name are joined as they are, so theaterDir has to end with its separator.
    const std::string path = settings.theaterDir + kind.archive;
    if (!openArchive(out.archive, path, true))
        return {{"Error Opening file: " + path, errorText(lastArchiveError, opOpen)}};
    int rc = kind.paletteEntry <= out.archive.count ? seekEntry(out.archive, kind.paletteEntry)
                                                    : int(pc::dos::seekError);
    if (rc != 0) {
        closeArchive(out.archive);
        return {{"Error seeking file : " + out.archive.name, errorText(rc, opSeek)}};
    }
    out.palette.assign(768, 0);
    // The palette is read from where seekEntry left the file, so nothing between the two may move
    // the position.
    rc = checkEntryInFile(out.archive, kind.paletteEntry);
    // A palette entry too short is refused, never read into the next entry.
    if (rc == 0 && out.archive.entries[size_t(kind.paletteEntry)].size < out.palette.size())
        rc = pc::dos::readPastEnd;
    if (rc == 0) rc = pc::dos::readExact(out.archive.file, out.palette.data(), out.palette.size());
    if (rc != 0) {
        closeArchive(out.archive);
        return {{"Error reading file : " + out.archive.name, errorText(rc, opRead)}};
    }
    // The cache keeps a reference to out.archive, so out must stay where it is while the cache
    // exists.
    out.cache.emplace(out.archive, theater);
    if (const std::vector<std::string> failure = out.cache->start(); !failure.empty()) {
        CloseTheater(out);
        // start() returns one or two lines; a header with wrong markers gives only one, and the
        // second is then left empty.
        return {{failure[0], failure.size() > 1 ? failure[1] : ""},
                {"Error initializing Tile Manager !", ""}};
    }
    return {};
}
