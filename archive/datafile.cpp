/*
 * Loads the tables that the INI's [Data] section points to inside one archive, the data file.
 * loadDataFile empties the shared tables, opens the data file, reads the palettes and notes which
 * entries hold the known-archive lists and the template table. Those are parsed later, when
 * loadKnownList or loadTemplateTable is first called; both open the file again through
 * readDataEntry and remember success, so a loaded table is not read twice. Bad keys are dropped
 * with a warning, while a failed read of the file's bytes goes to archiveUi().fatal.
 */
#include "datafile.h"

#include <algorithm>

#include "errors.h"
#include "mix.h"
#include "report.h"
#include "text.h"
#include "textkit.h"

std::string dataPath;
std::vector<KnownArchive> knownArchives;
std::vector<DataPalette> palettes;
std::vector<ElDataRecord> elData;

namespace {

const std::string dataHeading = "INI Warning : Section [Data] :";
constexpr size_t maxLineLength = 255;
// More text than any list or table needs; the rest of a larger entry is ignored.
constexpr size_t maxTextEntry = size_t(16) << 20;

int dataFileCount = 0;  // entries of the data file
int templateEntry = 0;  // data-file index of the template table, 0 for none
bool templatesLoaded = false;

void dataWarning(const std::string& text) { printWarning(dataHeading, text); }

// n commas give n + 1 parts, empty ones included: "a,,b" gives a, an empty part and b, and empty
// text gives one empty part.
std::vector<std::string> splitCommas(std::string_view text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // Without a further comma the length is npos - start, which substr cuts off at the end of
        // the text.
        parts.emplace_back(text.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Reads the known archive's Entry and ID keys; false when it is dropped.
bool readKnownArchive(const IniFile& ini, KnownArchive& known) {
    // The keys are built from the archive's name. For a name Abc, AbcEntry=5 and AbcID=12,7F00,XYZ
    // give data-file entry 5, count 12, last ID 7F00 hex and tag XYZ.
    const std::string entryKey = known.name + "Entry";
    const std::string entryValue = iniValue(ini, "Data", entryKey);
    // A name without an Entry value is dropped without a message; the other refusals below each
    // draw a warning.
    if (entryValue.empty()) return false;
    int64_t entry = 0;
    if (!parseDecimal(entryValue, entry)) {
        dataWarning("  Bad value for '" + entryKey + "' : '" + entryValue + "' !");
        return false;
    }
    if (entry < 1 || entry > dataFileCount) {
        dataWarning("  Index out of range for '" + entryKey + "' : '" + entryValue + "' !");
        return false;
    }
    const std::string idKey = known.name + "ID";
    const std::string idValue = iniValue(ini, "Data", idKey);
    if (idValue.empty()) {
        dataWarning("  Missing '" + idKey + "' !");
        return false;
    }
    const size_t comma = idValue.find(',');
    if (comma == std::string::npos) {
        dataWarning("  Error in '" + idKey + "' !");
        return false;
    }
    const std::string afterCount = idValue.substr(comma + 1);
    int64_t count = 0;
    if (!parseDecimal(trim(idValue.substr(0, comma)), count) || count < 0) {
        dataWarning("  Bad value in '" + idKey + "' : '" + afterCount + "' !");
        return false;
    }
    if (count > maxEntries) {
        dataWarning("  Too many files for '" + idKey + "' : '" + afterCount + "' !");
        return false;
    }
    const size_t second = afterCount.find(',');
    if (second == std::string::npos) {
        dataWarning("  Error in '" + idKey + "' !");
        return false;
    }
    uint32_t lastId = 0;
    if (parseHex(trim(afterCount.substr(0, second)), lastId) != 0) {
        dataWarning("  Bad Hex value in '" + idKey + "' : '" + afterCount.substr(second + 1) +
                    "' !");
        return false;
    }
    known.entry = int(entry);
    known.count = int(count);
    known.lastId = int32_t(lastId);
    known.tag = cut(trim(afterCount.substr(second + 1)), 3);
    return true;
}

void readKnownArchives(const IniFile& ini) {
    std::vector<std::string> names = splitCommas(iniValue(ini, "Data", "Data"));
    if (names.size() > maxKnownArchives) names.resize(maxKnownArchives);
    for (const std::string& name : names) {
        KnownArchive known;
        // Cut before the keys are built, so a longer name finds its keys by its first 8
        // characters.
        known.name = cut(trim(name), 8);
        if (readKnownArchive(ini, known)) knownArchives.push_back(std::move(known));
    }
}

void readTemplateEntry(const IniFile& ini) {
    const std::string value = iniValue(ini, "Data", "TmpDataEntry");
    if (value.empty()) return;
    int64_t entry = 0;
    if (!parseDecimal(value, entry)) {
        dataWarning("  Bad value for 'TmpDataEntry' : '" + value + "' !");
        return;
    }
    if (entry == 0) return;  // no table, as when the key is empty
    // A negative index names no entry either.
    if (entry < 0 || entry > dataFileCount) {
        dataWarning("  Index out of range for 'TmpDataEntry' : '" + value + "' !");
        return;
    }
    templateEntry = int(entry);
}

// The number of palettes to read and the data-file index of each.
std::vector<int> paletteIndices(const IniFile& ini, std::vector<std::string>& names) {
    const std::string numValue = iniValue(ini, "Data", "PaletteNum");
    if (numValue.empty()) return {};
    int64_t n = 0;
    if (!parseDecimal(numValue, n) || n < 0) {
        dataWarning("  Bad value for 'PaletteNum' : '" + numValue + "' !");
        return {};
    }
    if (n > maxPalettes) {
        dataWarning("  Too many Palettes !");
        return {};
    }
    if (n == 0) return {};
    const std::string namesValue = iniValue(ini, "Data", "PaletteNames");
    if (!namesValue.empty()) {
        for (const std::string& name : splitCommas(namesValue)) {
            if (int64_t(names.size()) == n) break;
            names.push_back(cut(trim(name), 10));
        }
        if (int64_t(names.size()) < n) dataWarning("  Missing palette name(s) !");
    }
    const std::string entriesValue = iniValue(ini, "Data", "PaletteEntries");
    if (entriesValue.empty()) return {};
    std::vector<int> indices;
    for (const std::string& part : splitCommas(entriesValue)) {
        // Counts accepted indices, so a refused part does not use up a place: with PaletteNum 2,
        // "3,x,5" gives 3 and 5.
        if (int64_t(indices.size()) == n) break;
        const std::string value = trim(part);
        int64_t index = 0;
        if (!parseDecimal(value, index)) {
            printWarning("INI warning : Section [Data] :",
                         "  Bad value for palette index '" + value + "' !");
        } else if (index < 1 || index > dataFileCount) {
            dataWarning("  Palette Index out of range '" + std::to_string(index) + "' !");
        } else {
            indices.push_back(int(index));
        }
    }
    if (int64_t(indices.size()) < n) dataWarning("  Missing palette entries !");
    return indices;
}

void readPalettes(const IniFile& ini, MixArchive& data) {
    std::vector<std::string> names;
    const std::vector<int> indices = paletteIndices(ini, names);
    for (size_t j = 0; j < indices.size(); ++j) {
        DataPalette palette;
        // Names go to palettes by place in the accepted list. A palette without one still takes
        // its number, but paletteNumber cannot find it.
        if (j < names.size()) palette.name = names[j];
        const int64_t at = entryFileOffset(data, indices[j]);
        // A negative offset from entryFileOffset is treated as a failed seek and not passed on to
        // the file.
        int rc =
            at < 0 ? int(pc::dos::seekError) : pc::dos::seek(data.file, at, pc::dos::Origin::start);
        if (rc) {
            closeArchive(data);
            archiveUi().fatal("Error seeking data file !", errorText(rc, opSeek));
        }
        rc = pc::dos::readExact(data.file, palette.colours.data(), palette.colours.size());
        if (rc) {
            closeArchive(data);
            archiveUi().fatal("Error reading palette !", errorText(rc, opRead));
        }
        palettes.push_back(palette);
    }
}

// Opens the data file and reads the text of one of its entries; false after
// showing why not. A read failure ends the program.
bool readDataEntry(int index, std::string& text) {
    MixArchive data;
    if (!openArchive(data, dataPath)) {
        archiveUi().messageBox("Error Opening Data file : " + dataPath,
                               errorText(lastArchiveError, opOpen));
        return false;
    }
    // The index was checked against the file as loadDataFile saw it; this is a new opening, so it
    // is checked again against the present count.
    int rc = index >= 1 && index <= data.count ? seekEntry(data, index) : int(pc::dos::seekError);
    if (rc) {
        archiveUi().messageBox("Error seeking data file !", errorText(rc, opSeek));
        closeArchive(data);
        return false;
    }
    rc = checkEntryInFile(data, index);
    if (rc == 0) {
        text.resize(std::min<size_t>(data.entries[size_t(index)].size, maxTextEntry));
        rc = pc::dos::readExact(data.file, text.data(), text.size());
    }
    closeArchive(data);
    if (rc) archiveUi().fatal("Error rading data file !", errorText(rc, opRead));
    return rc == 0;
}

std::string knownLineTitle(const std::string& archiveName, size_t number) {
    return "Warning : Error in '" + archiveName + "' data, line " + std::to_string(number) + " :";
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Columns count from 1; a column beyond the line reads as a space.
std::string columns(std::string_view line, size_t first, size_t length) {
    std::string text;
    // columns("abc", 2, 3) gives "bc ": the result has the asked length even on a short line, so
    // callers may index it without a check.
    for (size_t c = first; c < first + length; ++c)
        text.push_back(c <= line.size() ? line[c - 1] : ' ');
    return text;
}

bool templateNumber(const std::string& field, int16_t& out) {
    if (field == " x ") {
        out = -1;
        return true;
    }
    int64_t v = 0;
    if (!parseDecimal(trim(field), v) || v < INT16_MIN || v > INT16_MAX) return false;
    out = int16_t(v);
    return true;
}

bool sizeDigit(char c, uint8_t& out) {
    // A blank counts as 0, which makes the record's tiles 0 as well.
    if (c == ' ') {
        out = 0;
        return true;
    }
    if (c < '0' || c > '9') return false;
    out = uint8_t(c - '0');
    return true;
}

}  // namespace

std::vector<std::string_view> splitLines(std::string_view text) {
    // The views point into text, which must outlive them. Empty lines are kept so that line
    // numbers in messages fit the file, but a break at the very end adds no further line.
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        lines.push_back(text.substr(start, end - start));
        // Two different break characters in a row are one break, two equal ones are two:
        // "a\r\nb\n\nc" gives a, b, an empty line and c.
        if (end + 1 < text.size() && (text[end + 1] == '\r' || text[end + 1] == '\n') &&
            text[end + 1] != text[end])
            ++end;
        start = end + 1;
    }
    return lines;
}

// Takes lines of the form index,description or index,type,description or
// index,type,name,description. A bad line is shown and passed over, and the others still count.
// The answer is the number of lines accepted, so an index given twice counts twice, and its later
// line overwrites the fields it carries; loadKnownList takes 0 as failure.
int parseKnownList(std::string_view text, const std::string& archiveName, int count,
                   std::vector<KnownEntry>& table) {
    // Slot 0 stays empty because indexes start at 1; a negative count gives just that slot.
    table.assign(size_t(std::max(count, 0)) + 1, KnownEntry{});
    int accepted = 0;
    const auto lines = splitLines(text);
    for (size_t n = 1; n <= lines.size(); ++n) {
        const std::string line = trim(stripComment(lines[n - 1].substr(0, maxLineLength)));
        if (line.empty()) continue;
        const size_t comma = line.find(',');
        if (comma == std::string::npos) {
            archiveUi().messageBox(knownLineTitle(archiveName, n), "  No data on line !");
            continue;
        }
        const std::string number = trim(line.substr(0, comma));
        int64_t index = 0;
        if (!parseDecimal(number, index)) {
            archiveUi().messageBox(knownLineTitle(archiveName, n),
                                   "  Number expected : '" + number + "' !");
            continue;
        }
        if (index < 1 || index > count) {
            archiveUi().messageBox(knownLineTitle(archiveName, n),
                                   "  Index out of range : " + std::to_string(index) + " !");
            continue;
        }
        KnownEntry& entry = table[size_t(index)];
        const std::string rest = line.substr(comma + 1);
        const size_t second = rest.find(',');
        if (second == std::string::npos) {
            entry.description = cut(trim(rest), 32);
        } else {
            entry.type = cut(upperCase(trim(rest.substr(0, second))), 3);
            if (entry.type.empty()) entry.type = "???";
            const std::string tail = rest.substr(second + 1);
            const size_t third = tail.find(',');
            if (third == std::string::npos) {
                entry.description = cut(trim(tail), 32);
            } else {
                entry.name = cut(trim(tail.substr(0, third)), 12);
                // Whatever follows the third comma belongs to the description, further commas
                // included.
                entry.description = cut(trim(tail.substr(third + 1)), 32);
            }
        }
        ++accepted;
    }
    return accepted;
}

// Records must come in the order of their numbers: the first is 00, the next 01, in hex at columns
// 2 and 3. A line with a wrong number is shown and skipped, and since k counts records, not lines,
// the next line is held to the same number. A bad field after a good number is severe: the table
// is emptied and false returned. True does not promise a full table.
bool parseTemplateTable(std::string_view text, std::vector<ElDataRecord>& table) {
    table.clear();
    for (std::string_view raw : splitLines(text)) {
        // The table has room for template numbers 0 to 215 only.
        if (table.size() == maxTemplates) break;
        const std::string_view line = raw.substr(0, maxLineLength);
        const int k = int(table.size());
        const std::string title = "Warning : Error in ElData, line " + std::to_string(k + 1) + " :";
        // min keeps the start of substr inside an empty line, where 1 would throw; such a line
        // ends in the message below.
        const std::string digits(line.substr(std::min<size_t>(1, line.size()), 2));
        if (digits.size() != 2 || !isHexDigit(digits[0]) || !isHexDigit(digits[1])) {
            archiveUi().messageBox(title, "  Bad value '" + digits + "' !");
            continue;
        }
        uint32_t number = 0;
        parseHex(digits, number);
        // After eleven records, 00 to 0A, k is 11 and the line must say 0B.
        if (int(number) != k) {
            archiveUi().messageBox(title, "  Invalid value '" + std::to_string(number) +
                                              "', should be '" + std::to_string(k) + "'");
            continue;
        }
        ElDataRecord record;
        record.number = uint8_t(number);
        const std::string severe =
            "Warning : Severe error in ElData, line " + std::to_string(k + 1) + " :";
        const std::pair<size_t, int16_t*> fields[] = {
            {8, &record.desertEntry}, {14, &record.temperateEntry}, {20, &record.winterEntry}};
        for (const auto& [column, target] : fields) {
            const std::string field = columns(line, column, 3);
            if (!templateNumber(field, *target)) {
                archiveUi().messageBox(severe, "  Bad Value : '" + field + "' !");
                table.clear();
                return false;
            }
        }
        const std::string cols = columns(line, 27, 1), rows = columns(line, 29, 1);
        if (!sizeDigit(cols[0], record.columns)) {
            archiveUi().messageBox(severe, "  Bad Value : '" + cols + "' !");
            table.clear();
            return false;
        }
        if (!sizeDigit(rows[0], record.rows)) {
            archiveUi().messageBox(severe, "  Bad Value : '" + rows + "' !");
            table.clear();
            return false;
        }
        // At most 9 x 9 = 81, so the product fits a byte; 3 columns and 2 rows give 6 tiles.
        record.tiles = uint8_t(record.columns * record.rows);
        table.push_back(record);
    }
    return true;
}

// dataPath is left alone: it holds the path used when the INI names none.
void clearDataFile() {
    knownArchives.clear();
    palettes.clear();
    elData.clear();
    dataFileCount = 0;
    templateEntry = 0;
    templatesLoaded = false;
}

void loadDataFile(const IniFile& ini) {
    clearDataFile();
    const std::string configured = iniValue(ini, "Data", "DataFile");
    // Stored, not just used here, because readDataEntry opens the same path again later.
    if (!configured.empty()) dataPath = configured;
    if (!fileExists(dataPath)) {
        archiveUi().printLine("Warning : No Data file ! Many viewers disabled !");
        warningsShown = true;
        // The tables stay empty, so loadKnownList and loadTemplateTable answer false and
        // paletteNumber answers 0.
        return;
    }
    MixArchive data;
    if (!openArchive(data, dataPath))
        archiveUi().fatal("Error Opening Data file : " + dataPath,
                          errorText(lastArchiveError, opOpen));
    // Set before the keys are read: the three readers check their indices against it, and with 0
    // they would refuse whatever the INI names.
    dataFileCount = data.count;
    readKnownArchives(ini);
    readTemplateEntry(ini);
    readPalettes(ini, data);
    closeArchive(data);
}

bool loadKnownList(int k) {
    // k counts from 1, as archive.knownArchive does; 0 or a number past the list answers false.
    if (k < 1 || k > int(knownArchives.size())) return false;
    KnownArchive& known = knownArchives[size_t(k) - 1];
    if (known.loaded) return true;
    std::string text;
    if (!readDataEntry(known.entry, text)) return false;
    // A list without one good line counts as not loaded, so a later call reads it again.
    if (parseKnownList(text, known.name, known.count, known.table) == 0) {
        known.table.clear();
        return false;
    }
    known.loaded = true;
    return true;
}

bool loadTemplateTable() {
    if (templatesLoaded) return true;
    if (templateEntry == 0) return false;
    std::string text;
    if (!readDataEntry(templateEntry, text)) return false;
    // On a severe error elData is already empty and templatesLoaded stays false, so the next call
    // tries anew.
    if (!parseTemplateTable(text, elData)) return false;
    templatesLoaded = true;
    return true;
}

bool templateTableLoaded() { return templatesLoaded; }

int paletteNumber(std::string_view name) {
    // Without this test an empty name would match a nameless palette. Numbers start at 1, leaving
    // 0 for no match, and of two equal names the first wins.
    if (name.empty()) return 0;
    for (size_t j = 0; j < palettes.size(); ++j)
        if (sameText(palettes[j].name, name)) return int(j) + 1;
    return 0;
}
