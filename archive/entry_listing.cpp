/*
 * Turns an archive's entries into rows and writes them as tab-separated text or JSON, and reads a
 * line of the text form back. listingRows converts the texts to UTF-8 once, so the two writers
 * only deal with separators and escapes. parseListingLine mirrors the column order of listingText,
 * so the two have to change together.
 */
#include "entry_listing.h"

#include <cctype>
#include <cstdint>

#include "pc/cp437.h"
#include "text.h"

namespace {

std::string utf8(std::string_view cp437) { return pc::cp437::toUtf8(cp437); }

std::string tsvField(std::string_view text) {
    std::string s(text);
    // Bytes of multi-byte UTF-8 characters are 0x80 or above, so this replacement cannot split
    // one.
    for (char& c : s)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return s;
}

std::string jsonString(std::string_view text) {
    std::string s = "\"";
    for (char c : text) {
        switch (c) {
        case '"': s += "\\\""; break;
        case '\\': s += "\\\\"; break;
        case '\n': s += "\\n"; break;
        case '\r': s += "\\r"; break;
        case '\t': s += "\\t"; break;
        default:
            // JSON forbids raw control characters in strings. The cast matters where char is
            // signed: UTF-8 bytes would be negative and land here too.
            if (uint8_t(c) < 0x20) s += "\\u00" + hexByte(uint8_t(c));
            else s += c;
        }
    }
    return s + "\"";
}

std::vector<std::string_view> splitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        // Without a further tab the length is huge and substr stops at the end of the line. Empty
        // fields are kept, so seven tabs give eight fields.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// Plain digits only: the listing never writes a sign or spaces.
template <typename T>
bool readNumber(std::string_view text, int64_t lowest, int64_t highest, T& out) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    // Twelve digits cannot overflow int64_t, so the range is checked on the exact value before the
    // cast to T narrows it.
    if (text.empty() || text.size() > 12) return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (negative) v = -v;
    if (v < lowest || v > highest) return false;
    out = T(v);
    return true;
}

bool readId(std::string_view text, int32_t& id) {
    uint32_t value = 0;
    if (text.empty() || text.size() > 8) return false;
    for (char c : text)
        if (!std::isxdigit(uint8_t(c))) return false;
    if (parseHex(text, value) != 0) return false;
    // Undoes the uint32_t cast of the writers: "FFFFFFFF" becomes -1.
    id = int32_t(value);
    return true;
}

}  // namespace

std::string listedText(std::string_view cp437) { return tsvField(utf8(cp437)); }

std::vector<ListingRow> listingRows(const MixArchive& archive) {
    std::vector<ListingRow> rows;
    // Entries are numbered from 1, so entries must hold at least count + 1 elements.
    for (int i = 1; i <= archive.count; ++i) {
        const MixEntry& e = archive.entries[size_t(i)];
        rows.push_back({i, e.position, entryFileOffset(archive, i), e.size, utf8(e.type), e.id,
                        utf8(e.name), utf8(e.description)});
    }
    return rows;
}

std::string listingText(std::span<const ListingRow> rows) {
    std::string out(listingHeader);
    out += '\n';
    for (const ListingRow& r : rows) {
        out += decimal(r.index) + '\t' + decimal(r.position) + '\t' + decimal(r.offset) + '\t' +
               decimal(r.size) + '\t' + tsvField(r.type) + '\t' + hexLong(uint32_t(r.id)) + '\t' +
               tsvField(r.name) + '\t' + tsvField(r.description) + '\n';
    }
    return out;
}

std::string listingJson(std::span<const ListingRow> rows) {
    std::string out = "[";
    for (size_t i = 0; i < rows.size(); ++i) {
        const ListingRow& r = rows[i];
        // The comma goes before each object but the first, so none trails the last.
        out += i == 0 ? "\n" : ",\n";
        out += "{\"index\":" + decimal(r.index) + ",\"position\":" + decimal(r.position) +
               ",\"offset\":" + decimal(r.offset) + ",\"size\":" + decimal(r.size) +
               ",\"type\":" + jsonString(r.type) + ",\"id\":\"" + hexLong(uint32_t(r.id)) +
               "\",\"name\":" + jsonString(r.name) +
               ",\"description\":" + jsonString(r.description) + "}";
    }
    return out + (rows.empty() ? "]\n" : "\n]\n");
}

bool parseListingLine(std::string_view line, ListingRow& row) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> f = splitTabs(line);
    // The header line also has eight fields; it is turned down below because "index" is not a
    // number.
    if (f.size() != 8) return false;
    ListingRow r;
    if (!readNumber(f[0], 1, INT32_MAX, r.index) || !readNumber(f[1], 1, INT32_MAX, r.position) ||
        !readNumber(f[2], INT32_MIN, int64_t(UINT32_MAX) * 2, r.offset) ||
        !readNumber(f[3], 0, UINT32_MAX, r.size) || !readId(f[5], r.id))
        return false;
    r.type = f[4];
    r.name = f[6];
    r.description = f[7];
    // Assigned only after the checks have passed, so a rejected line leaves the caller's row as it
    // was.
    row = std::move(r);
    return true;
}
