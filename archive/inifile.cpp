#include "inifile.h"

#include <algorithm>

#include "errors.h"
#include "pc/dos.h"
#include "report.h"
#include "textkit.h"

namespace {

constexpr size_t maxLineLength = 255;
constexpr int collectionOverflow = 214;

char upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

struct Reader {
    IniFile& ini;
    int current = -1;       // section that takes the keys; -1 before any header
    bool discarding = false;  // under a repeated header: keys go nowhere
    int error = 0;

    int findSection(std::string_view name, bool& found) const {
        auto it = std::lower_bound(ini.sections.begin(), ini.sections.end(), name,
                                   [](const IniSection& s, std::string_view n) {
                                       return compareNoCase(s.name, n) < 0;
                                   });
        found = it != ini.sections.end() && compareNoCase(it->name, name) == 0;
        return int(it - ini.sections.begin());
    }

    void declareSection(std::string_view name) {
        bool found = false;
        const int at = findSection(name, found);
        discarding = found;
        if (found) return;
        if (ini.sections.size() >= maxIniElements) {
            error = collectionOverflow;
            return;
        }
        ini.sections.insert(ini.sections.begin() + at, IniSection{std::string(name), {}});
        current = at;
    }

    void addItem(std::string key, std::string value) {
        // Keys ahead of every header belong to the section without a name.
        if (current < 0 && !discarding) declareSection("");
        if (discarding || error) return;
        auto& items = ini.sections[size_t(current)].items;
        if (items.size() >= maxIniElements) {
            error = collectionOverflow;
            return;
        }
        auto it = std::lower_bound(items.begin(), items.end(), key,
                                   [](const IniItem& item, const std::string& k) {
                                       return compareNoCase(item.key, k) < 0;
                                   });
        items.insert(it, IniItem{std::move(key), std::move(value)});
    }

    void readLine(std::string_view raw, int number) {
        const std::string line = trimLeft(trimRight(stripComment(raw)));
        if (line.empty()) return;
        if (line.front() == '[') {
            const std::string_view rest = std::string_view(line).substr(1);
            const size_t close = rest.find(']');
            if (close == std::string_view::npos || close + 1 != rest.size()) {
                printWarning("INI Warning :", "  Bad Section declaration on line " +
                                                  std::to_string(number));
                return;
            }
            declareSection(rest.substr(0, close));
            return;
        }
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

int compareNoCase(std::string_view a, std::string_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = upper(a[i]), y = upper(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

int parseIni(std::string_view text, IniFile& ini) {
    ini = IniFile{};
    // A DOS end-of-file mark ends the text.
    if (size_t eof = text.find('\x1a'); eof != std::string_view::npos) text = text.substr(0, eof);
    Reader reader{ini};
    int number = 0;
    size_t start = 0;
    while (start < text.size() && !reader.error) {
        size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        reader.readLine(text.substr(start, std::min(end - start, maxLineLength)), ++number);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    if (reader.error) {
        ini = IniFile{};
        return reader.error;
    }
    return 0;
}

int loadIni(const std::string& path, IniFile& ini) {
    ini = IniFile{};
    pc::dos::Handle file = pc::dos::noHandle;
    if (int rc = pc::dos::open(path, pc::dos::Access::read, file)) return rc;
    int64_t size = 0;
    int rc = pc::dos::size(file, size);
    std::string text;
    if (rc == 0) {
        text.resize(size_t(size));
        rc = pc::dos::readExact(file, text.data(), text.size());
    }
    pc::dos::close(file);
    if (rc) return rc;
    return parseIni(text, ini);
}

std::string iniValue(const IniFile& ini, std::string_view section, std::string_view key) {
    auto s = std::lower_bound(ini.sections.begin(), ini.sections.end(), section,
                              [](const IniSection& a, std::string_view n) {
                                  return compareNoCase(a.name, n) < 0;
                              });
    if (s == ini.sections.end() || compareNoCase(s->name, section) != 0) return {};
    auto it = std::lower_bound(s->items.begin(), s->items.end(), key,
                               [](const IniItem& item, std::string_view k) {
                                   return compareNoCase(item.key, k) < 0;
                               });
    if (it == s->items.end() || compareNoCase(it->key, key) != 0) return {};
    return it->value;
}
