#include "shell_save.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "pc/dos.h"

namespace editor {

namespace {

// printf's "%0*ld": the sign, then zeros up to width characters in all.
// Numbers are many in a saved file; formatting each costs more than this.
void AppendNumber(std::string& out, long n, int width = 0) {
    char digits[24];
    int length = 0;
    unsigned long v = n < 0 ? 0ul - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
    do {
        digits[length++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (n < 0) out += '-';
    for (int pad = width - length - (n < 0 ? 1 : 0); pad > 0; --pad) out += '0';
    while (length > 0) out += digits[--length];
}

// "%03d=": a key or cell as the editor writes it.
void AppendKey(std::string& out, int n) {
    AppendNumber(out, n, 3);
    out += '=';
}

// One record line: its key ("%03d=", or a name and "="), then the fields
// joined by commas, each appended as it comes; the line ends when the
// statement does. A kept text may hold any byte, NUL included, so lines
// with names are joined from pieces rather than formatted.
class RecordLine {
public:
    RecordLine(std::string& out, int key) : out_(out) { AppendKey(out_, key); }
    RecordLine(std::string& out, std::string_view name) : out_(out) {
        out_.append(name).append("=");
    }
    RecordLine(const RecordLine&) = delete;
    RecordLine& operator=(const RecordLine&) = delete;
    ~RecordLine() { out_ += "\r\n"; }

    RecordLine& operator<<(std::string_view text) {
        Separate();
        out_ += text;
        return *this;
    }
    RecordLine& operator<<(long n) {
        Separate();
        AppendNumber(out_, n);
        return *this;
    }

private:
    void Separate() {
        if (!first_) out_ += ',';
        first_ = false;
    }
    std::string& out_;
    bool first_ = true;
};

const char* const writtenHeaders[NUMSECTIONS] = {
    "[BASIC]",          "[MAP]",          "[GOODGUY]",    "[BADGUY]",
    "[NEUTRAL]",        "[SPECIAL]",      "[MULTI1]",     "[MULTI2]",
    "[MULTI3]",         "[MULTI4]",       "[MULTI5]",     "[MULTI6]",
    "[UNITS]",          "[INFANTRY]",     "[STRUCTURES]", "[TERRAIN]",
    "[REINFORCEMENTS]", "[TEMPLATE]",     "[OVERLAY]",    "[SMUDGE]",
    "[TRIGGERS]",       "[CELLTRIGGERS]", "[TEAMS]",      "[WAYPOINTS]",
    "[TEAMTYPES]",      "[BASE]",         "[BRIEFING]"};

using BodyWriter = void (*)(std::string&);

struct Regenerated {
    int slot;
    BodyWriter write;
};

// In the order a body offset is tested against them.
const Regenerated regenerated[] = {{SEC_BASE, WriteBase},
                                   {SEC_SMUDGE, WriteSmudge},
                                   {SEC_CELLTRIGGERS, WriteCelltriggers},
                                   {SEC_STRUCTURES, WriteStructures},
                                   {SEC_UNITS, WriteUnits},
                                   {SEC_INFANTRY, WriteInfantry},
                                   {SEC_WAYPOINTS, WriteWaypoints},
                                   {SEC_OVERLAY, WriteOverlay},
                                   {SEC_TRIGGERS, WriteTriggers}};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Start of the header line whose body starts at next.
long HeaderStart(long next) {
    long p = next;
    if (p > 0 && buffer[p - 1] == '\n') --p;
    while (p > 0 && buffer[p - 1] != '\n') --p;
    return p;
}

// Text of sections the index does not know between a regenerated body at
// body and the next known header at limit: it starts at the first line
// there that opens a section. Empty lines ending it are left to NextHeader.
std::string UnknownSections(long body, long limit, bool last) {
    long p = body;
    while (p < limit && buffer[p] != '[') {
        while (p < limit && buffer[p] != '\n') ++p;
        if (p < limit) ++p;
    }
    if (p >= limit) return {};
    std::vector<long> starts;
    for (long q = p; q < limit;) {
        starts.push_back(q);
        while (q < limit && buffer[q] != '\n') ++q;
        if (q < limit) ++q;
    }
    long end = limit;
    while (!last && !starts.empty() && IsLineEnd(buffer[starts.back()])) {
        end = starts.back();
        starts.pop_back();
    }
    return std::string(buffer + p, buffer + end);
}

void EnsureLineEnd(std::string& out) {
    if (!out.empty() && out.back() != '\n') out += "\r\n";
}

// A blank line, then the section's header as the editor writes it.
void AppendHeader(std::string& out, int slot) {
    out += "\r\n";
    out += writtenHeaders[slot];
    out += "\r\n";
}

bool BaseHasEntries() {
    for (int c = 0; c < NUMCELLS; ++c)
        if (LayerSet(Base[c])) return true;
    return false;
}

// Records on a place that another record took in the index tables (a file
// can put two units on one cell). They are written just before the record
// the table holds there, so that reading the file again indexes the same one.
class Hidden {
public:
    // place(i) gives record i's place, or -1 for a free record; indexed(p)
    // the record the table holds at place p, or NOCODE.
    template <typename Place, typename Indexed>
    Hidden(int count, int places, Place place, Indexed indexed) {
        std::vector<bool> reached(MAXOBJECTS, false);
        for (int p = 0; p < places; ++p) {
            unsigned char i = indexed(p);
            if (i < MAXOBJECTS) reached[i] = true;
        }
        for (int i = 0; i < count && i < MAXOBJECTS; ++i) {
            int p = place(i);
            if (!reached[i] && p >= 0 && p < places) hidden_.push_back({p, i});
        }
        std::stable_sort(hidden_.begin(), hidden_.end(),
                         [](const Entry& a, const Entry& b) { return a.place < b.place; });
    }
    // A record waits at p or before: At(p) has something to write.
    bool Waiting(int p) const { return next_ < hidden_.size() && hidden_[next_].place <= p; }
    // Calls write(i) for each hidden record at place p, in record order.
    template <typename Write>
    void At(int p, Write write) {
        while (next_ < hidden_.size() && hidden_[next_].place < p) ++next_;
        while (next_ < hidden_.size() && hidden_[next_].place == p) write(hidden_[next_++].index);
    }

private:
    struct Entry {
        int place;
        int index;
    };
    std::vector<Entry> hidden_;
    size_t next_ = 0;
};

}  // namespace

void WriteUnits(std::string& out) {
    int n = 0;
    Hidden hidden(
        num_vehicles, NUMCELLS, [](int i) { return vehdata[i].cell; },
        [](int c) { return vehicles[c % MAPSIZE][c / MAPSIZE]; });
    auto write = [&](int i, int row, int column) {
        const VehStruct& v = vehdata[i];
        RecordLine(out, n++) << CodeName(teamnames, NUMTEAMNAMES, v.owner, v.rawowner)
                             << CodeName(unitnames, NUMUNITNAMES, v.type, v.rawtype) << v.health
                             << CellOf(row, column) << v.facing
                             << CodeName(unitaction, NUMUNITACTIONS, v.action, v.rawaction)
                             << TriggerName(v.trigger, v.rawtrigger);
    };
    for (int row = 0; row < MAPSIZE; ++row)
        for (int column = 0; column < MAPSIZE; ++column) {
            hidden.At(CellOf(row, column), [&](int i) { write(i, row, column); });
            unsigned char i = vehicles[column][row];
            if (i < MAXOBJECTS) write(i, row, column);
        }
}

void WriteInfantry(std::string& out) {
    int n = 0;
    Hidden hidden(
        num_infantry, NUMCELLS * SUBPOSITIONS,
        [](int i) {
            const InfStruct& s = infdata[i];
            if (!OnMap(s.cell) || s.cell_pos >= SUBPOSITIONS) return -1;
            return InfIndex(s.cell / MAPSIZE, s.cell % MAPSIZE, s.cell_pos);
        },
        [](int p) { return infantry[p]; });
    auto write = [&](int i, int row, int column) {
        const InfStruct& s = infdata[i];
        RecordLine(out, n++) << CodeName(teamnames, NUMTEAMNAMES, s.owner, s.rawowner)
                             << CodeName(infnames, NUMINFNAMES, s.type, s.rawtype) << s.health
                             << CellOf(row, column) << s.cell_pos
                             << CodeName(unitaction, NUMUNITACTIONS, s.action, s.rawaction)
                             << s.facing << TriggerName(s.trigger, s.rawtrigger);
    };
    // Places run in cell order, sub-positions within each cell.
    for (int p = 0; p < NUMCELLS * SUBPOSITIONS; ++p) {
        if (infantry[p] >= MAXOBJECTS && !hidden.Waiting(p)) continue;
        const int row = p / (MAPSIZE * SUBPOSITIONS), column = p / SUBPOSITIONS % MAPSIZE;
        hidden.At(p, [&](int i) { write(i, row, column); });
        if (infantry[p] < MAXOBJECTS) write(infantry[p], row, column);
    }
}

void WriteStructures(std::string& out) {
    int n = 0;
    Hidden hidden(
        num_buildings, NUMCELLS, [](int i) { return blddata[i].cell; },
        [](int c) { return structures[c]; });
    auto write = [&](int i, int row, int column) {
        const BldStruct& b = blddata[i];
        RecordLine(out, n++) << CodeName(teamnames, NUMTEAMNAMES, b.owner, b.rawowner)
                             << CodeName(structurenames, NUMSTRUCTURENAMES, b.type, b.rawtype)
                             << b.health << CellOf(row, column) << b.facing
                             << TriggerName(b.trigger, b.rawtrigger);
    };
    for (int row = 0; row < MAPSIZE; ++row)
        for (int column = 0; column < MAPSIZE; ++column) {
            hidden.At(CellOf(row, column), [&](int i) { write(i, row, column); });
            unsigned char i = structures[CellOf(row, column)];
            if (i < MAXOBJECTS) write(i, row, column);
        }
}

void WriteOverlay(std::string& out) {
    for (int row = 0; row < MAPSIZE; ++row)
        for (int column = 0; column < MAPSIZE; ++column) {
            unsigned char code = overlays[CellOf(row, column)];
            if (!LayerSet(code) || code >= NUMOVERLAYNAMES) continue;
            AppendNumber(out, CellOf(row, column));
            out.append("=").append(overlaynames[code]).append("\r\n");
        }
}

void WriteSmudge(std::string& out) {
    for (int row = 0; row < MAPSIZE; ++row)
        for (int column = 0; column < MAPSIZE; ++column) {
            unsigned char code = smudge[column][row];
            if (!LayerSet(code) || code >= NUMSMUDGENAMES) continue;
            AppendKey(out, CellOf(row, column));
            out.append(smudgenames[code]).append(",");
            AppendNumber(out, CellOf(row, column), 3);
            out += ",0\r\n";
        }
}

void WriteCelltriggers(std::string& out) {
    for (int row = 0; row < MAPSIZE; ++row)
        for (int column = 0; column < MAPSIZE; ++column) {
            unsigned char index = celltriggers[column][row];
            if (!LayerSet(index) || index >= num_triggers) continue;
            AppendKey(out, CellOf(row, column));
            out.append(triggers[index].name).append("\r\n");
        }
}

void WriteTriggers(std::string& out) {
    for (int i = 1; i < num_triggers && i < MAXTRIGGERS; ++i) {
        const TrigStruct& t = triggers[i];
        RecordLine(out, t.name) << CodeName(trigevents, NUMTRIGEVENTS, t.event, t.rawevent)
                                << CodeName(trigactions, NUMTRIGACTIONS, t.action, t.rawaction)
                                << t.time << CodeName(teamnames, NUMTEAMNAMES, t.side, t.rawside)
                                << TeamTypeName(t.team, t.rawteam) << t.repeat;
    }
}

void WriteWaypoints(std::string& out) {
    for (int k = num_waypoints - 1; k >= 0; --k)
        if (k < MAXWAYPOINTS) {
            AppendNumber(out, k);
            out += '=';
            AppendNumber(out, waypoints[k]);
            out += "\r\n";
        }
}

void WriteBase(std::string& out) {
    int count = 0;
    for (int c = 0; c < NUMCELLS; ++c)
        if (LayerSet(Base[c])) ++count;
    int n = count;
    for (int row = 0; row < MAPSIZE; ++row)
        for (int column = 0; column < MAPSIZE; ++column) {
            unsigned char code = Base[CellOf(row, column)];
            if (!LayerSet(code)) continue;
            long coordinate = long(row) * 16777216L + long(column) * 256L;
            AppendKey(out, --n);
            out.append(code < NUMSTRUCTURENAMES ? structurenames[code] : "None").append(",");
            AppendNumber(out, coordinate);
            out += "\r\n";
        }
    out += "Count=";
    AppendNumber(out, count);
    out += "\r\n";
}

void NextHeader(std::string& out, long offset) {
    if (offset == -1) return;
    for (int slot = 0; slot < NUMSECTIONS; ++slot)
        if (offsets[slot] == offset) {
            AppendHeader(out, slot);
            return;
        }
}

std::string BuildIni() {
    std::string out;
    if (!buffer || !vehdata) return out;  // nothing loaded
    // About the size read, so that the text is not copied as it grows.
    out.reserve(size_t(memory) + size_t(memory) / 4 + 4096);
    int first = 0;
    while (first < NUMSECTIONS && ordered_ofs[first] == -1) ++first;
    if (first == NUMSECTIONS) {
        out.assign(buffer, size_t(memory));
    } else {
        out.assign(buffer, size_t(ordered_ofs[first]));
        for (int i = first; i < NUMSECTIONS; ++i) {
            long j = ordered_ofs[i];
            bool last = i == NUMSECTIONS - 1;
            long next = last ? memory : ordered_ofs[i + 1];
            BodyWriter writer = nullptr;
            for (const Regenerated& r : regenerated)
                if (offsets[r.slot] == j) {
                    writer = r.write;
                    break;
                }
            if (!writer) {
                out.append(buffer + j, size_t(next - j));
                continue;
            }
            EnsureLineEnd(out);  // a header on the file's last line has none
            writer(out);
            std::string unknown = UnknownSections(j, last ? memory : HeaderStart(next), last);
            if (!unknown.empty()) {
                out += "\r\n";
                out += unknown;
                if (!last) EnsureLineEnd(out);
            }
            if (!last) NextHeader(out, ordered_ofs[i + 1]);
        }
    }

    // Sections the file lacks but the editor holds data for go at the end.
    const int appendOrder[] = {SEC_UNITS,        SEC_INFANTRY,  SEC_STRUCTURES,
                               SEC_OVERLAY,      SEC_SMUDGE,    SEC_TRIGGERS,
                               SEC_CELLTRIGGERS, SEC_WAYPOINTS, SEC_BASE};
    for (int slot : appendOrder) {
        if (offsets[slot] != -1) continue;
        if (slot == SEC_BASE && !BaseHasEntries()) continue;
        std::string body;
        for (const Regenerated& r : regenerated)
            if (r.slot == slot) r.write(body);
        if (body.empty()) continue;
        EnsureLineEnd(out);
        AppendHeader(out, slot);
        out += body;
    }
    return out;
}

int WriteIni() {
    if (!buffer || !vehdata)
        return pc::dos::fileNotOpen;  // never blank a file for want of a scenario
    std::string text = BuildIni();
    pc::dos::ReplaceFile file;
    int error = file.begin(ininame);
    if (error == pc::dos::ok) error = file.write(text.data(), text.size());
    if (error == pc::dos::ok) error = file.commit();
    if (error != pc::dos::ok) file.abort();
    return error;
}

}  // namespace editor
