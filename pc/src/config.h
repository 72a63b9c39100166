// Settings of the machine, read once from the environment by pc::startup.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct VesaConfig {
    bool enabled = true;
    int granularityKb = 64;
    int windowKb = 64;
    int memoryKb = 1024;
};

// The largest window zoom: an 800x600 screen then fills 6400x4800, beyond
// any desktop, while its frames still fit in memory.
constexpr int maxWindowZoom = 8;

struct Config {
    bool headless = true;
    std::string inputScript;                // PC_INPUT; empty: real input
    std::string snapshotDir;                // PC_SNAPSHOTS; empty: current directory
    int scale = 0;                          // PC_SCALE; 0: fit the desktop
    VesaConfig vesa;                        // PC_VESA
    std::vector<std::string> cdromFolders;  // PC_CDROM
    bool mouse = true;                      // PC_MOUSE != off
};

// The settings in force (defaults before startup).
const Config& config();
Config& mutableConfig();

// Parses a PC_VESA setting ("off" or "GRAN,WIN,MEM" in KB, within the
// ranges the BIOS can stand); false leaves out untouched.
bool parseVesa(std::string_view text, VesaConfig& out);

}  // namespace pc
