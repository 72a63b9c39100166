// The listing of an archive's entries for scripts: one row per entry in
// index order, as tab-separated text (also the index.tsv of an extracted
// archive, read back when an archive is built from a folder) or as JSON.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mix.h"

struct ListingRow {
    int index = 0;
    int position = 0;
    int64_t offset = 0;  // in the file, as the browser's Offset column
    uint32_t size = 0;
    std::string type;  // the texts as UTF-8
    int32_t id = 0;
    std::string name;
    std::string description;
};

inline constexpr std::string_view listingHeader =
    "index\tposition\toffset\tsize\ttype\tid\tname\tdescription";

std::vector<ListingRow> listingRows(const MixArchive& archive);
// A text of the archive (code page 437) as the listing's text shows it:
// UTF-8, with tabs, CRs and LFs as spaces.
std::string listedText(std::string_view cp437);
// The header line and one line per row, each ended by a newline. Tabs, CRs
// and LFs inside the texts become spaces.
std::string listingText(std::span<const ListingRow> rows);
// One JSON array of objects with the eight columns as keys.
std::string listingJson(std::span<const ListingRow> rows);

// Reads one line of listingText (without its newline; a final CR is
// ignored); false when it is not such a line.
bool parseListingLine(std::string_view line, ListingRow& row);
