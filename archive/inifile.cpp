/*
 * Turns configuration text into sorted sections and items, and looks values up in them. loadIni
 * reads the file and passes its text to parseIni, which cuts it into lines and feeds them to a
 * Reader. The Reader remembers the section it is in, so line order matters while reading; its sort
 * then puts everything in the order that iniValue's binary searches rely on. A full section or
 * item list stops the reading and leaves the result empty, while a malformed line only draws a
 * warning.
 */
#include "inifile.h"

#include <algorithm>
#include <map>

#include "errors.h"
#include "formats/file.h"
#include "pc/ascii.h"
#include "report.h"
#include "text.h"
#include "textkit.h"

namespace {

constexpr size_t maxLineLength = 255;

// Sections and items are gathered in reading order and sorted once at the
// end, which gives the same order as inserting each in place.
struct Reader {
    explicit Reader(IniFile& target) : ini(target) {}
    IniFile& ini;
    std::map<std::string, size_t, pc::ascii::LessIgnoringCase> byName;
    // Index into ini.sections, valid only until sort moves the sections.
    size_t current = 0;
    bool haveSection = false;
    bool discarding = false;  // under a repeated header: keys go nowhere
    int error = 0;

    void declareSection(std::string_view name) {
        const std::string key(name);
        // The duplicate test ignores case and comes before the size limit: after [Main], a later
        // [MAIN] has its keys dropped until the next new header, and does not count as an
        // overflow.
        discarding = byName.count(key) != 0;
        if (discarding) return;
        if (ini.sections.size() >= maxIniElements) {
            error = collectionOverflowError;
            return;
        }
        current = ini.sections.size();
        haveSection = true;
        byName.emplace(key, current);
        ini.sections.push_back(IniSection{key, {}});
    }

    void addItem(std::string key, std::string value) {
        // Keys ahead of every header belong to the section without a name.
        if (!haveSection && !discarding) declareSection("");
        if (discarding || error) return;
        auto& items = ini.sections[current].items;
        if (items.size() >= maxIniElements) {
            error = collectionOverflowError;
            return;
        }
        items.push_back(IniItem{std::move(key), std::move(value)});
    }

    void sort() {
        std::sort(ini.sections.begin(), ini.sections.end(),
                  [](const IniSection& a, const IniSection& b) {
                      return pc::ascii::compareIgnoringCase(a.name, b.name) < 0;
                  });
        for (IniSection& section : ini.sections) {
            // Among equal keys the one read last comes first.
            std::reverse(section.items.begin(), section.items.end());
            // Items read as a=1, b=2, a=3 are now a=3, b=2, a=1; the stable sort gives a=3, a=1,
            // b=2, so a lookup of a finds 3. A plain sort could swap the two.
            std::stable_sort(section.items.begin(), section.items.end(),
                             [](const IniItem& a, const IniItem& b) {
                                 return pc::ascii::compareIgnoringCase(a.key, b.key) < 0;
                             });
        }
    }

    void readLine(std::string_view raw, int number) {
        const std::string line = trimLeft(trimRight(stripComment(raw)));
        if (line.empty()) return;
        if (line.front() == '[') {
            const std::string_view rest = std::string_view(line).substr(1);
            const size_t close = rest.find(']');
            // The bracket must close at the very end, so [a]b is refused. The section in force
            // stays as it was, and the keys below go where they would have gone without this line.
            if (close == std::string_view::npos || close + 1 != rest.size()) {
                printWarning("INI Warning :",
                             "  Bad Section declaration on line " + std::to_string(number));
                return;
            }
            declareSection(rest.substr(0, close));
            return;
        }
        // Splits at the first equals sign: a=b=c gives the key a and the value b=c.
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            printWarning("INI Warning :", "  Error on line " + std::to_string(number));
            return;
        }
        std::string key = trim(line.substr(0, equals));
        if (key.empty()) {
            printWarning("INI Error :", "  Error on line " + std::to_string(number));
            return;
        }
        addItem(std::move(key), trim(line.substr(equals + 1)));
    }
};

}  // namespace

int parseIni(std::string_view text, IniFile& ini) {
    ini = IniFile{};
    // A DOS end-of-file mark ends the text.
    if (size_t eof = text.find('\x1a'); eof != std::string_view::npos) text = text.substr(0, eof);
    Reader reader(ini);
    int number = 0;
    size_t start = 0;
    while (start < text.size() && !reader.error) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        // Blank lines are counted too, so warnings give the line's real number. Only the part
        // handed on is cut to 255 characters; end still marks the true end of the line, so the
        // rest is not taken for a new one.
        reader.readLine(text.substr(start, std::min(end - start, maxLineLength)), ++number);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    if (reader.error) {
        ini = IniFile{};
        return reader.error;
    }
    reader.sort();
    return 0;
}

int loadIni(const std::string& path, IniFile& ini) {
    ini = IniFile{};
    // No configuration comes near this; the rest of a larger file is ignored.
    constexpr uint64_t maxIniBytes = uint64_t(64) << 20;
    std::vector<uint8_t> bytes;
    if (int rc = formats::LoadFileStart(path, maxIniBytes, bytes)) return rc;
    return parseIni({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, ini);
}

// Each search stops at the first of equal names, which for keys is the one read last. An absent
// key and an empty value give the same result.
std::string iniValue(const IniFile& ini, std::string_view section, std::string_view key) {
    auto s = std::lower_bound(ini.sections.begin(), ini.sections.end(), section,
                              [](const IniSection& a, std::string_view n) {
                                  return pc::ascii::compareIgnoringCase(a.name, n) < 0;
                              });
    if (s == ini.sections.end() || pc::ascii::compareIgnoringCase(s->name, section) != 0) return {};
    auto it = std::lower_bound(s->items.begin(), s->items.end(), key,
                               [](const IniItem& item, std::string_view k) {
                                   return pc::ascii::compareIgnoringCase(item.key, k) < 0;
                               });
    if (it == s->items.end() || pc::ascii::compareIgnoringCase(it->key, key) != 0) return {};
    return it->value;
}
