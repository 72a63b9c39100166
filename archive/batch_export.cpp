// --export-png: every picture entry as 8-bit indexed PNG files, drawn by the
// viewers' picture code as each viewer starts.
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "batch_run.h"
#include "datafile.h"
#include "entry_names.h"
#include "entry_pictures.h"
#include "entry_reading.h"
#include "errors.h"
#include "formats/cps.h"
#include "formats/shp.h"
#include "formats/wsa.h"
#include "pc/machine.h"
#include "settings.h"
#include "text.h"
#include "tilecache.h"
#include "viewers/common.h"

namespace {

// Serves both as the read limit for a BIN entry and as the length a shorter one is padded to, so
// the two cannot drift apart.
constexpr size_t mapBytes = 8192;

// What an entry gives: pictures, nothing (not a picture, or one that cannot
// be drawn here, said why), or a reason it is damaged.
struct EntrySource {
    // The default, notPicture, is what source returns as {} for a type without a reader. A skipped
    // entry leaves the exit code alone, while a damaged one makes it 1.
    enum class Kind { pictures, notPicture, skipped, damaged };
    Kind kind = Kind::notPicture;
    std::string reason;
    int count = 0;        // pictures
    bool frames = false;  // named NAME_000.png on, else NAME.png
    // Draws the pictures; false with the reason when one does not decode.
    std::function<bool(std::vector<Picture>&, std::string&)> draw;

    static EntrySource skip(std::string why) {
        return {Kind::skipped, std::move(why), 0, false, {}};
    }
    static EntrySource damage(std::string why) {
        return {Kind::damaged, std::move(why), 0, false, {}};
    }
    static EntrySource damage(const Refusal& why) { return damage(why.text()); }
};

// Wraps a picture that is already drawn. The shared pointer lets the source be copied without
// copying the pixels, and each call of draw hands out its own copy of the picture.
EntrySource one(Picture picture) {
    EntrySource s{EntrySource::Kind::pictures, {}, 1, false, {}};
    s.draw = [p = std::make_shared<Picture>(std::move(picture))](std::vector<Picture>& out,
                                                                 std::string&) {
        out.push_back(*p);
        return true;
    };
    return s;
}

// The theater archives a run has opened for its maps, each once.
class Theaters {
public:
    explicit Theaters(RunInputs& inputs) : inputs_(inputs) {}
    // The theater ready to draw, or null after the reason.
    OpenedTheater* get(int theater, std::string& reason) {
        auto& slot = opened_[size_t(theater)];
        // A slot is filled even when opening fails, so a theater is tried once per run. Later maps
        // of that theater get the stored reason from failed_ instead of a second attempt.
        if (!slot) {
            slot = std::make_unique<OpenedTheater>();
            const std::vector<Refusal> failure = OpenTheater(theater, *slot);
            failed_[size_t(theater)] = failure.empty() ? std::string() : failure.front().text();
            // A theater counts as an input once it is open. This has to happen during the planning
            // pass of exportPictures, before mayWriteAll looks at the inputs.
            if (failure.empty()) inputs_.add(slot->archive.name);
        }
        reason = failed_[size_t(theater)];
        // The pointer stays owned by opened_, so callers may use it as long as the Exporter lives
        // but must not keep it longer.
        return reason.empty() ? slot.get() : nullptr;
    }

private:
    RunInputs& inputs_;
    std::array<std::unique_ptr<OpenedTheater>, theaterCount> opened_;
    std::array<std::string, theaterCount> failed_;
};

// Turns an entry into an EntrySource by its type. One Exporter serves both passes of
// exportPictures, which is what lets the theaters opened while planning be reused while writing.
class Exporter {
public:
    Exporter(MixArchive& archive, RunInputs& inputs) : archive_(archive), theaters_(inputs) {}
    EntrySource source(int index);

private:
    bool read(int index, size_t limit, std::vector<uint8_t>& out, std::string& reason);
    EntrySource palette(std::vector<uint8_t> data);
    EntrySource cps(const std::vector<uint8_t>& data, const std::string& title);
    EntrySource shapes(std::vector<uint8_t> data);
    EntrySource templates(const std::vector<uint8_t>& data, int index, const std::string& title);
    EntrySource animation(std::vector<uint8_t> data, const std::string& title);
    EntrySource map(std::vector<uint8_t> data);

    MixArchive& archive_;
    Theaters theaters_;
};

// Reads the start of an entry, up to limit bytes. A longer entry is cut, not refused: a BIN entry
// of 10000 bytes gives 8192. The check for lying inside the file still covers the whole entry.
bool Exporter::read(int index, size_t limit, std::vector<uint8_t>& out, std::string& reason) {
    const MixEntry& e = archive_.entries[size_t(index)];
    // The size comes from the archive's index and may be absurd in a damaged one; taking the
    // smaller of size and limit bounds the allocation before the entry has been checked.
    out.assign(std::min<size_t>(e.size, limit), 0);
    int code = checkEntryInFile(archive_, index);
    if (code != 0) {
        reason = "its data lies outside the archive file";
        return false;
    }
    code = seekEntry(archive_, index);
    if (code == 0) code = pc::dos::readExact(archive_.file, out.data(), out.size());
    if (code != 0) reason = errorText(code, opRead);
    return code == 0;
}

EntrySource Exporter::palette(std::vector<uint8_t> data) {
    // The read limit equals paletteBytes, so data is either exactly that long or too short.
    if (data.size() < formats::paletteBytes)
        return EntrySource::damage("shorter than a palette of 768 bytes");
    return one(PalettePicture(data));
}

EntrySource Exporter::cps(const std::vector<uint8_t>& data, const std::string& title) {
    formats::CpsPicture picture;
    const formats::CpsError error = formats::ReadCps(data, picture);
    if (error != formats::CpsError::none) return EntrySource::damage(CpsRefusal(error, title));
    // A picture that brings its own palette can be drawn without the data file; one that does not
    // is skipped rather than called damaged, as the fault is not in the entry.
    if (!picture.hasPalette && !palettesLoaded())
        return EntrySource::skip("a picture without palette, and no palettes were loaded");
    return one(CpsPicture(picture, dataPalette(settings.cpsPalette)));
}

EntrySource Exporter::shapes(std::vector<uint8_t> data) {
    if (!palettesLoaded()) return EntrySource::skip("shapes need a palette: none was loaded");
    // The decoder needs the bytes, the header and the table together. They live in one shared
    // object because draw runs after this method has returned.
    struct ShapeSet {
        std::vector<uint8_t> bytes;
        formats::ShpHeader header;
        std::vector<formats::ShpEntry> table;
    };
    auto set = std::make_shared<ShapeSet>();
    // The bytes must be in their final place before ReadShapeSet parses them, since the decoder
    // later works on this same vector.
    set->bytes = std::move(data);
    if (const Refusal why = ReadShapeSet(set->bytes, set->header, set->table))
        return EntrySource::damage(why);
    // The number of files is known from the header alone, so planning can name them without
    // decoding a frame.
    EntrySource s{EntrySource::Kind::pictures, {}, set->header.frames, true, {}};
    s.draw = [set](std::vector<Picture>& out, std::string& reason) {
        formats::ShpDecoder decoder(set->bytes, set->header, set->table);
        PixelBlock frame(set->header.width, set->header.height);
        for (size_t i = 0; i < set->header.frames; ++i) {
            // One bad frame gives up the whole entry: the frames already in out are dropped,
            // because exportEntry writes nothing when draw returns false.
            if (!DecodeShownFrame(decoder, i, settings.shpShadows, frame)) {
                reason = "frame " + decimal(int64_t(i)) + " does not decode";
                return false;
            }
            out.push_back(FramePicture(frame, dataPalette(settings.shpPalette)));
        }
        return true;
    };
    return s;
}

EntrySource Exporter::templates(const std::vector<uint8_t>& data, int index,
                                const std::string& title) {
    if (!palettesLoaded()) return EntrySource::skip("templates need a palette: none was loaded");
    formats::TmpTemplate tmp;
    if (const Refusal why = ReadTemplate(data, title, tmp)) return EntrySource::damage(why);
    // As the viewer starts at 640x480: the theater's palette and width when
    // the archive is a theater's.
    const TemplateTheater theater = TheaterOfTemplates(archive_.knownArchive);
    // Palette 0 counts as no palette of the theater's own, so the user's setting applies then, as
    // it does for an archive that is no known theater.
    const int palette =
        theater.known && theater.palette != 0 ? theater.palette : settings.tmpPalette;
    TemplateLayout layout{int(tmp.cellCount()), 1, settings.tmpZoom, true};
    const int columns = StartColumns(layout, TemplateTableColumns(theater, index));
    return one(TmpPicture(tmp, columns, dataPalette(palette)));
}

EntrySource Exporter::animation(std::vector<uint8_t> data, const std::string& title) {
    // As with shapes, the bytes and what was parsed from them are kept alive together for the
    // later call of draw.
    auto file = std::make_shared<std::pair<std::vector<uint8_t>, formats::WsaFile>>();
    file->first = std::move(data);
    if (const Refusal why = ReadAnimation(file->first, title, file->second))
        return EntrySource::damage(why);
    EntrySource s{EntrySource::Kind::pictures, {}, file->second.header.frames, true, {}};
    s.draw = [file](std::vector<Picture>& out, std::string& reason) {
        bool clean = false;
        // The pictures are handed back even when decoding went wrong, so clean, not the size of
        // out, decides whether the entry may be written.
        out = AnimationPictures(file->first, file->second, &clean);
        if (!clean) reason = "its palette or a frame does not decode";
        return clean;
    };
    return s;
}

EntrySource Exporter::map(std::vector<uint8_t> data) {
    // The cheap conditions come first, and each one skips the entry, since a map that lacks
    // theater or table is not itself damaged.
    if (!settings.theaterFound)
        return EntrySource::skip("a map needs the theater archives, which were not found");
    if (!loadTemplateTable())
        return EntrySource::skip("a map needs the template table, which did not load");
    // The read limit means data is never longer than mapBytes, so this can only pad. A map of 8000
    // bytes gets 192 bytes of 255 at its end, and the drawing code sees the full length.
    data.resize(mapBytes, 255);
    std::string reason;
    OpenedTheater* theater = theaters_.get(BestTheater(data), reason);
    if (!theater) return EntrySource::skip("its theater does not open: " + reason);
    // The map is drawn in full right here, not in draw, so a map entry is drawn once while
    // planning and again while writing.
    return one({DrawWholeMap(data, *theater->cache), theater->palette, false});
}

// Called twice for an entry, first to learn its file names and then to write it. Both calls must
// reach the same kind and count, or the files written would differ from those that were checked.
EntrySource Exporter::source(int index) {
    const MixEntry& e = archive_.entries[size_t(index)];
    struct Reader {
        const char* type;
        size_t limit;
    };
    // A type added here also needs its branch below; without one it would fall through to the last
    // return and be drawn as a map.
    static constexpr Reader readers[] = {
        {"PAL", formats::paletteBytes},   {"CPS", cpsReadLimit}, {"SHP", shpReadLimit},
        {"TMP", formats::tmpMaxFileSize}, {"WSA", wsaReadLimit}, {"BIN", mapBytes},
    };
    const Reader* reader = nullptr;
    for (const Reader& r : readers)
        if (e.type == r.type) reader = &r;
    if (!reader) return {};
    std::vector<uint8_t> data;
    std::string reason;
    if (!read(index, reader->limit, data, reason)) return EntrySource::damage(reason);
    // Entries without a known name go by their ID in hexadecimal in the reasons given to the user.
    const std::string title = e.name.empty() ? hexLong(uint32_t(e.id)) : e.name;
    const std::string type = reader->type;
    if (type == "PAL") return palette(std::move(data));
    if (type == "CPS") return cps(data, title);
    if (type == "SHP") return shapes(std::move(data));
    if (type == "TMP") return templates(data, index, title);
    if (type == "WSA") return animation(std::move(data), title);
    return map(std::move(data));
}

// Gives one path per picture, in drawing order, so files[i] belongs to pictures[i]. A source of 3
// frames gives the numbers 000 to 002.
std::vector<std::string> fileNames(const EntrySource& s, const std::string& folder,
                                   const std::string& name) {
    std::vector<std::string> files;
    if (!s.frames) files.push_back(pc::dos::joinPath(folder, PictureFileName(name)));
    else
        for (int i = 0; i < s.count; ++i)
            files.push_back(pc::dos::joinPath(folder, FrameFileName(name, i)));
    return files;
}

// Writes the entry's pictures; false after the message.
bool writePictures(Outputs& out, const std::vector<std::string>& files,
                   const std::vector<Picture>& pictures) {
    // The count comes from a header and the pictures from the decoder; stopping at the shorter
    // list keeps both indexes in range if they differ.
    for (size_t i = 0; i < files.size() && i < pictures.size(); ++i) {
        const std::vector<uint8_t> png = EncodePicture(pictures[i]);
        // An encoder that returns nothing is treated as a write error, and begin is then not
        // called for that file.
        int code = png.empty() ? int(pc::dos::diskWriteError) : out.begin(files[i]);
        // Each step runs only while code is still 0, so the first error is the one reported.
        if (!code) code = out.write(png);
        if (!code) code = out.finish();
        if (code) {
            out.abandon();
            batchFailure("Error writing file : " + files[i], code, opWrite);
            return false;
        }
    }
    return true;
}

// skipped also counts entries that are no pictures. Only failed reaches the exit code.
struct Tally {
    int files = 0, entries = 0, skipped = 0;
    bool failed = false;
};

void exportEntry(Outputs& out, const MixArchive& archive, int index, const EntrySource& s,
                 const std::vector<std::string>& files, Tally& tally) {
    std::string reason = s.reason;
    std::vector<Picture> pictures;
    switch (s.kind) {
    // Passed over without a message: an archive may hold many entries that are no pictures, and
    // they still show in the final count.
    case EntrySource::Kind::notPicture: ++tally.skipped; return;
    case EntrySource::Kind::skipped:
        ++tally.skipped;
        reportSkippedEntry(archive, index, reason);
        return;
    case EntrySource::Kind::damaged: break;
    case EntrySource::Kind::pictures:
        // When decoding fails, draw has put its reason in place, and the break leads to the same
        // report as for damaged entries.
        if (!s.draw(pictures, reason)) break;
        if (writePictures(out, files, pictures)) {
            tally.files += int(pictures.size());
            ++tally.entries;
        } else {
            tally.failed = true;
        }
        return;
    }
    reportDamagedEntry(archive, index, reason);
    tally.failed = true;
}

}  // namespace

// Works in two passes: the first collects all target files and settles clashes and permission, the
// second reads the entries again and writes them. Reading twice avoids holding the whole archive's
// pictures in memory at once.
int exportPictures(const BatchRequest& request, MixArchive& archive, RunInputs& inputs) {
    const std::vector<std::string> names = entryFileNames(archive);
    Exporter exporter(archive, inputs);
    // Every file the run would write, before anything is written (the
    // theaters the maps need are opened here: their archives are inputs too).
    std::vector<std::string> planned;
    // A known name can end like another's frame ("A.SHP_000" beside the
    // shapes "A.SHP"): the later entry is not written over the earlier one.
    std::set<std::string> taken;
    // Indexed by entry number from 1, hence the extra element; names starts at 0, hence the "- 1"
    // where it is used.
    std::vector<std::string> clash(size_t(archive.count) + 1);
    for (int i = 1; i <= archive.count; ++i) {
        const EntrySource s = exporter.source(i);
        if (s.kind != EntrySource::Kind::pictures) continue;
        const auto files = fileNames(s, request.folder, names[size_t(i) - 1]);
        for (const std::string& f : files)
            if (clash[size_t(i)].empty() && taken.count(f)) clash[size_t(i)] = f;
        // A single clashing file drops the entry as a whole, so none of its other frames are
        // planned or marked as taken.
        if (!clash[size_t(i)].empty()) continue;
        taken.insert(files.begin(), files.end());
        planned.insert(planned.end(), files.begin(), files.end());
    }
    if (!mayWriteAll(planned, inputs, request.force)) return 1;
    // With nothing to write, the folder is left alone and the run goes on to print its summary.
    if (!planned.empty() && !prepareFolder(request.folder)) return 1;

    Outputs out;
    Tally tally;
    BatchProgress progress("Exporting", archive.count);
    for (int i = 1; i <= archive.count; ++i) {
        if (!clash[size_t(i)].empty()) {
            ++tally.skipped;
            reportSkippedEntry(archive, i,
                               pc::dos::baseName(clash[size_t(i)]) + " is another entry's picture");
        } else {
            const EntrySource s = exporter.source(i);
            exportEntry(out, archive, i, s, fileNames(s, request.folder, names[size_t(i) - 1]),
                        tally);
        }
        progress.done(i);
    }
    // Committed even after some entries failed, so the good ones are kept; the exit code still
    // tells of the failure.
    const bool committed = out.commit();
    pc::console::print(decimal(tally.files) + " PNG files from " + decimal(tally.entries) +
                       " entries written, " + decimal(tally.skipped) + " entries skipped\n");
    // Skipped entries do not count as a failure: 10 entries with 3 exported and 7 skipped give 0.
    return committed && !tally.failed ? 0 : 1;
}
