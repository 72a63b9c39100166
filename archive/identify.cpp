/*
 * Works out a three-letter type for a file or archive entry from its size and its opening bytes.
 * identifyFile and identifyEntry each read a short sample and pass it, with the full size, to
 * identifyBuffer, which returns the type of the first test that holds. identifyEntries runs over a
 * whole archive: it looks for a known archive with the same count and last ID, takes types and
 * names from that list, and falls back on the data where the list gives no type. It also sets the
 * shared addAllowed flag from the archive it found.
 */
#include "identify.h"

#include <algorithm>
#include <vector>

#include "datafile.h"
#include "formats/bytes.h"
#include "program_state.h"
#include "text.h"
#include "textkit.h"

namespace {

// Reads that fail instead of reading past the sample.
struct Sample {
    std::span<const uint8_t> bytes;
    bool has(uint64_t offset, uint64_t length) const { return offset + length <= bytes.size(); }
    bool u16(uint64_t offset, uint32_t& out) const {
        if (!has(offset, 2)) return false;
        out = formats::ReadU16(bytes, size_t(offset));
        return true;
    }
    bool u32(uint64_t offset, uint64_t& out) const {
        if (!has(offset, 4)) return false;
        out = formats::ReadU32(bytes, size_t(offset));
        return true;
    }
};

// The size must match the header exactly: a count of 2 and a body of 100 need 12 * 2 + 6 + 100 =
// 130 bytes. The 64-bit sum keeps a huge body size from wrapping into a match.
bool isMix(const Sample& s, uint32_t size) {
    uint32_t count;
    uint64_t body;
    if (size < 6 || !s.u16(0, count) || !s.u32(2, body)) return false;
    return count <= 500 && uint64_t(size) == 12ull * count + 6 + body;
}

bool isTmp(const Sample& s, uint32_t size) {
    uint32_t a, b;
    uint64_t length;
    if (size < 32 || !s.u16(22, a) || !s.u16(20, b) || !s.u32(8, length)) return false;
    return a == 0x0D1A && b == 0xFFFF && length == size;
}

bool isCps(const Sample& s, uint32_t size) {
    uint32_t kind, length;
    if (size < 10 || !s.u16(2, kind) || !s.u16(0, length)) return false;
    return kind == 4 && uint64_t(length) + 2 == size;
}

// The end entry's offset equals the size: its 16 bits below 64 KB, its 24
// bits (the format byte above them) in a larger set, which only the wider
// offsets that tessarin writes can describe.
bool isShp(const Sample& s, uint32_t size) {
    // With c = 3 the end entry is at 14 + 24 = 38 and the one after it at 46, so the size must be
    // at least 54. The limit of 700 keeps the last read within the first 5624 bytes, inside a full
    // sample of 6144.
    uint32_t c, end, after;
    if (size < 14 || !s.u16(0, c) || c > 700) return false;
    if (uint64_t(size) < 8ull * (c + 2) + 14) return false;
    const uint64_t endEntry = 14 + 8ull * c;
    if (!s.u16(14 + 8ull * (c + 1), after)) return false;
    if (size < 65536) {
        if (!s.u16(endEntry, end)) return false;
    } else {
        uint64_t word;
        if (!s.u32(endEntry, word)) return false;
        end = uint32_t(word & 0xFFFFFF);
    }
    return end == size && after == 0;
}

// Either the word at index f or the one after it may mark the end of the data, and 768 bytes more
// must give the size. For f = 10 these words are at 54 and 58.
bool isWsa(const Sample& s, uint32_t size) {
    uint32_t f;
    uint64_t last, next;
    if (size < 14 || !s.u16(0, f) || f < 1 || f > 1000) return false;
    if (uint64_t(size) < 4ull * (f + 2) + 14) return false;
    if (!s.u32(14 + 4ull * f, last) || !s.u32(14 + 4ull * (f + 1), next)) return false;
    return size == 768 + last || size == 768 + next;
}

bool isVqa(const Sample& s, uint32_t size) {
    if (size < 16 || !s.has(0, 12)) return false;
    const auto* b = s.bytes.data();
    return b[0] == 'F' && b[1] == 'O' && b[2] == 'R' && b[3] == 'M' && b[9] == 'V' &&
           b[10] == 'Q' && b[11] == 'A';
}

bool isAud(const Sample& s, uint32_t size) {
    return size >= 20 && s.has(0, 2) && s.bytes[0] == 0x22 && s.bytes[1] == 0x56;
}

bool isBadTextByte(uint8_t b) {
    if (b >= 128) return true;
    return b < 32 && b != 4 && b != 8 && b != 9 && b != 10 && b != 13;
}

std::string iniLine(std::string_view line) { return trim(stripComment(line)); }

}  // namespace

bool isTextSample(std::span<const uint8_t> sample, uint32_t size) {
    if (size < 2) return false;
    const size_t n = std::min<size_t>({size, 1000, sample.size()});
    if (n < std::min<size_t>(size, 1000)) return false;  // the sample is short of the size
    // About one byte in fifty may be bad: a full 1000 bytes allow 21, and the 22nd ends the test,
    // while 40 bytes allow 1.
    const size_t badAllowed = n / 50 + 1;
    size_t bad = 0, run = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t b = sample[i];
        if (isBadTextByte(b) && ++bad > badAllowed) return false;  // binary: known early
        if (b == 13 || b == 10) {
            if (run > 128) return false;
            run = 0;
        } else {
            ++run;
        }
    }
    return true;
}

bool isIniSample(std::span<const uint8_t> sample, uint32_t size) {
    const size_t limit = std::min<size_t>({size, 2000, sample.size()});
    const std::string_view text(reinterpret_cast<const char*>(sample.data()), limit);
    int sections = 0, keys = 0;
    size_t start = 0;
    for (size_t i = 0; i < limit; ++i) {
        // Only lines closed by a break are judged; the piece after the last break is left out,
        // since the 2000-byte limit may have cut it in the middle.
        if (text[i] != 13 && text[i] != 10) continue;
        const std::string line = iniLine(text.substr(start, i - start));
        start = i + 1;
        if (line.empty()) continue;
        if (line.front() == '[' && line.back() == ']') ++sections;
        else if (line.find('=') != std::string::npos) ++keys;
        else return false;
    }
    return sections > 0 && keys > 0;
}

// The order decides where several tests would hold. The tests by size alone come last, since they
// accept whatever data has that length: 768 bytes of plain text are TXT, not PAL.
std::string identifyBuffer(std::span<const uint8_t> sample, uint32_t size) {
    const Sample s{sample};
    if (isMix(s, size)) return "MIX";
    if (isTextSample(sample, size)) return isIniSample(sample, size) ? "INI" : "TXT";
    if (isTmp(s, size)) return "TMP";
    if (isCps(s, size)) return "CPS";
    if (isShp(s, size)) return "SHP";
    if (isWsa(s, size)) return "WSA";
    if (isVqa(s, size)) return "VQA";
    if (isAud(s, size)) return "AUD";
    if (size == 8192) return "BIN";
    if (size == 768) return "PAL";
    return "???";
}

namespace {

// Reads the sample at the handle's position; "???" when it cannot be read.
std::string identifyAtPosition(pc::dos::Handle file, uint32_t size) {
    std::vector<uint8_t> sample(std::min<size_t>(size, identifySampleSize));
    if (pc::dos::readExact(file, sample.data(), sample.size()) != 0) return "???";
    return identifyBuffer(sample, size);
}

}  // namespace

std::string identifyFile(const std::string& path) {
    pc::dos::Handle file = pc::dos::noHandle;
    if (pc::dos::open(path, pc::dos::Access::read, file) != 0) return "???";
    int64_t size = 0;
    std::string type = "???";
    // The size passed on is 32-bit, so a larger file is identified as if it were UINT32_MAX bytes
    // long.
    if (pc::dos::size(file, size) == 0 && size > 0)
        type = identifyAtPosition(file, uint32_t(std::min<int64_t>(size, UINT32_MAX)));
    pc::dos::close(file);
    return type;
}

std::string identifyEntry(const MixArchive& archive, int index) {
    const MixEntry& e = archive.entries[size_t(index)];
    if (e.size == 0) return "???";
    // Entries that reach beyond the file are listed but never read.
    if (checkEntryInFile(archive, index) != 0) return "???";
    std::vector<uint8_t> sample(std::min<size_t>(e.size, identifySampleSize));
    if (pc::dos::readExactAt(archive.file, entryFileOffset(archive, index), sample.data(),
                             sample.size()) != 0)
        return "???";
    return identifyBuffer(sample, e.size);
}

namespace {

// An archive is recognised by its count and last ID together. Entries start at 1, so the last one
// is element count, and an empty archive has none to compare. A match whose list fails to load is
// passed over and the search goes on.
int matchingKnownArchive(const MixArchive& archive) {
    if (archive.count == 0) return 0;
    const int32_t lastId = archive.entries[size_t(archive.count)].id;
    for (size_t k = 1; k <= knownArchives.size(); ++k) {
        const KnownArchive& known = knownArchives[k - 1];
        if (known.count == archive.count && known.lastId == lastId && loadKnownList(int(k)))
            return int(k);
    }
    return 0;
}

}  // namespace

void identifyEntries(MixArchive& archive) {
    const int k = matchingKnownArchive(archive);
    archive.knownArchive = k;
    for (int i = 1; i <= archive.count; ++i) {
        MixEntry& e = archive.entries[size_t(i)];
        // Cleared first, so that an entry typed from its data keeps no name or description from an
        // earlier run.
        e.name.clear();
        e.description.clear();
        if (k != 0) {
            const KnownEntry& known = knownArchives[size_t(k) - 1].table[size_t(i)];
            if (known.type != "???") {
                e.type = known.type;
                e.name = known.name;
                e.description = known.description;
                // The listed name and description stay even when the size rules out BIN, and the
                // data is not tried for another type.
                if (e.type == "BIN" && e.size != 8192) e.type = "???";
                continue;
            }
        }
        e.type = identifyEntry(archive, i);
    }
    addAllowed = k != 0 && sameText(knownArchives[size_t(k) - 1].tag, "DAT");
}
