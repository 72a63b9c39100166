#include "shell_load.h"

#include <cstring>
#include <new>

#include "defns.h"
#include "parser2.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "setpal.h"
#include "writer.h"

namespace editor {

namespace {

// Reads every known section in the order that lets later sections name
// the team types and triggers read before them.
void ParseSections(const IniText& in) {
    ParseOffsets(in, offsets);
    OrderOffsets(offsets, ordered_ofs);
    ParseOverlays(in, overlays, offsets[SEC_OVERLAY]);
    ParseWaypoints(in, waypoints, num_waypoints, offsets[SEC_WAYPOINTS]);
    ParseMap(in, theatre, mapX, mapY, width, height, offsets[SEC_MAP]);
    ParseTeamtypes(in, teamtypes, num_teamtypes, offsets[SEC_TEAMTYPES]);
    ParseTriggers(in, triggers, num_triggers, offsets[SEC_TRIGGERS], teamtypes, num_teamtypes);
    const ini::TriggerNames names(triggers, num_triggers);
    ParseInfantry(in, infdata, num_infantry, offsets[SEC_INFANTRY], names);
    ParseCellTriggers(in, celltriggers, offsets[SEC_CELLTRIGGERS], names);
    ParseSmudge(in, smudge, offsets[SEC_SMUDGE]);
    ParseVehicles(in, vehdata, num_vehicles, offsets[SEC_UNITS], names);
    ParseBuildings(in, blddata, num_buildings, offsets[SEC_STRUCTURES], names);
    ParseBase(in, Base, offsets[SEC_BASE]);
}

bool SetBuffer(const char* data, long size) {
    delete[] buffer;
    buffer = new (std::nothrow) char[size_t(size) + 1];
    memory = buffer ? size : 0;
    if (!buffer) return false;
    if (size > 0) std::memcpy(buffer, data, size_t(size));
    buffer[size] = '\0';
    return true;
}

// The whole file into buffer: 0, 1 (memory) or 3 (cannot be read).
int ReadIniFile(pc::dos::Handle h) {
    // Far beyond any scenario: such a file is not read into memory at all.
    constexpr int64_t maxIniBytes = int64_t(16) << 20;
    int64_t size = 0;
    if (pc::dos::size(h, size) != pc::dos::ok ||
        pc::dos::seek(h, 0, pc::dos::Origin::start) != pc::dos::ok)
        return 3;
    delete[] buffer;
    buffer = size <= maxIniBytes ? new (std::nothrow) char[size_t(size) + 1] : nullptr;
    memory = 0;
    if (!buffer) {
        pc::console::print("Couldn't allocate memory to hold original file\n");
        return 1;
    }
    if (size > 0 && pc::dos::readExact(h, buffer, size_t(size)) != pc::dos::ok) return 3;
    buffer[size] = '\0';
    memory = long(size);
    return 0;
}

// The backup is replaced like every output, so a failure keeps the earlier
// one whole; the scenario opened may be the backup itself, which is kept.
// It is written and sent on its way to the disk before the sections are
// read, and put in place after them (its failure reported after their
// warnings): the disk works while they are read, and the wait for it at
// the commit is shorter.
class Backup {
public:
    Backup() {
        if (pc::dos::sameFile(ininame, name)) return;
        wanted_ = true;
        rc_ = ReplacesOtherInput() ? int(pc::dos::accessDenied) : file_.begin(name);
        if (rc_ == pc::dos::ok) rc_ = file_.write(buffer, size_t(memory));
        if (rc_ == pc::dos::ok) file_.startWriteback();
    }
    void Finish() {
        if (!wanted_) return;
        if (rc_ == pc::dos::ok) rc_ = file_.commit();
        if (rc_ == pc::dos::ok) return;
        file_.abort();
        pc::console::print(
            "Couldn't create file 'original.ini'. There will be no backup of your ini file.\n");
        pc::console::waitKey();
    }

private:
    static constexpr const char* name = "original.ini";
    // The map, palette and font are read after the backup is written.
    static bool ReplacesOtherInput() {
        return pc::dos::sameFile(binname, name) ||
               pc::dos::sameFile(DataFilePath(paletteFileName), name) ||
               pc::dos::sameFile(DataFilePath(fontFileName), name);
    }
    pc::dos::ReplaceFile file_;
    bool wanted_ = false;
    int rc_ = pc::dos::ok;
};

}  // namespace

int LoadScenario(const std::string& ini, const std::string& bin) {
    ininame = ini;
    binname = bin;
    for (long& o : offsets) o = -1;

    pc::dos::Handle h;
    if (pc::dos::open(bin, pc::dos::Access::read, h) != pc::dos::ok) {
        pc::console::printf("Couldn't open specified .bin file (%s)\n", bin.c_str());
        return 3;
    }
    pc::dos::close(h);
    if (pc::dos::open(ini, pc::dos::Access::read, h) != pc::dos::ok) {
        pc::console::printf("Couldn't open specified .ini file (%s)\n", ini.c_str());
        return 3;
    }
    if (AllocTables() != 0) {
        pc::dos::close(h);
        return 1;
    }
    InitArrays();
    int result = ReadIniFile(h);
    pc::dos::close(h);
    if (result == 3) pc::console::printf("Couldn't open specified .ini file (%s)\n", ini.c_str());
    if (result != 0) return result;

    Backup backup;
    ParseSections(IniText{buffer, memory});
    backup.Finish();
    UpdateArrays();
    return 0;
}

int LoadScenarioText(const char* data, long size) {
    if (AllocTables() != 0) return 1;
    InitArrays();
    if (!SetBuffer(data, size)) return 1;
    ParseSections(IniText{buffer, memory});
    UpdateArrays();
    return 0;
}

}  // namespace editor
