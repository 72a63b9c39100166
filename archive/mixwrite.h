// Builds MIX archives in memory, for the sample data and test fixtures.
// IDs are never derived from names: the caller chooses them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "formats/bytes.h"

namespace mixwrite {

struct Entry {
    int32_t id = 0;
    std::vector<uint8_t> data;
};

inline std::vector<uint8_t> bytesOf(std::string_view text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// One index record as stored: ID, body offset, size.
struct Record {
    int32_t id = 0;
    int32_t offset = 0;
    uint32_t size = 0;
};

// The raw layout: header with count and bodySize as given, the records in
// the order given (not sorted), then the body. For fixtures that break the
// format on purpose.
inline std::vector<uint8_t> rawMix(uint16_t count, uint32_t bodySize,
                                   const std::vector<Record>& records,
                                   const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    formats::PutU16(out, count);
    formats::PutU32(out, bodySize);
    for (const Record& r : records) {
        formats::PutU32(out, static_cast<uint32_t>(r.id));
        formats::PutU32(out, static_cast<uint32_t>(r.offset));
        formats::PutU32(out, r.size);
    }
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A well-formed archive: the data lies in the body in the order given, back
// to back; the index is sorted by signed ID as the format wants.
inline std::vector<uint8_t> buildMix(const std::vector<Entry>& entries) {
    std::vector<Record> records;
    std::vector<uint8_t> body;
    for (const Entry& e : entries) {
        records.push_back(
            {e.id, static_cast<int32_t>(body.size()), static_cast<uint32_t>(e.data.size())});
        body.insert(body.end(), e.data.begin(), e.data.end());
    }
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.id < b.id; });
    return rawMix(static_cast<uint16_t>(records.size()), static_cast<uint32_t>(body.size()),
                  records, body);
}

}  // namespace mixwrite
