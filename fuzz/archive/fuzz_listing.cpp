#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "entry_listing.h"
#include "entry_names.h"

// Every line of the input read as a line of index.tsv; the rows that read,
// each index once (as an archive is built only from such), get file names,
// which must all differ and each be one plain name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ListingRow> rows;
    std::set<int> indices;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        ListingRow row;
        if (parseListingLine(text.substr(start, end - start), row) &&
            indices.insert(row.index).second)
            rows.push_back(row);
        start = end + 1;
    }
    std::vector<EntryNameParts> parts;
    for (const ListingRow& r : rows) parts.push_back({r.index, r.id, r.type, r.name});
    const std::vector<std::string> names = entryFileNames(parts);
    if (names.size() != rows.size()) std::abort();
    std::set<std::string> seen;
    for (const std::string& n : names)
        if (!isPlainEntryName(n) || n == "index.tsv" || !seen.insert(n).second) std::abort();
    (void)listingText(rows);
    (void)listingJson(rows);
    return 0;
}
