// Seeds for the INI fuzz target: generated scenarios of several sizes and
// a few short files with the awkward corners of the format.
#include <filesystem>
#include <string>

#include "scenario_gen.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::filesystem::create_directories(argv[1]);
    auto put = [&](const std::string& name, const std::string& bytes) {
        fixtures::WriteFile(std::string(argv[1]) + "/" + name, bytes.data(), bytes.size());
    };
    put("full.ini", fixtures::ScenarioIni());
    put("small.ini", fixtures::ScenarioIni({.units = 2,
                                            .infantry = 3,
                                            .structures = 1,
                                            .triggers = 3,
                                            .teamtypes = 2,
                                            .overlays = 2,
                                            .smudges = 2,
                                            .celltriggers = 2,
                                            .waypoints = 3,
                                            .base = 2,
                                            .theatre = 3}));
    put("unix.ini",
        "[Units]\n000=GoodGuy,MTNK,256,100,0,Guard,None\n\n[Extra]\nx=1\n[Base]\n000=FACT,256\n");
    put("bad.ini",
        "[Triggers]\r\nt=Boom,Bang,1,Nobody,gamma,2\r\n\r\n[Units]\r\n200=x\r\n001=Nobody,HELX,1,"
        "99999,0,Fly,"
        "ghost\r\n\r\n[Waypoints]\r\n77=1\r\n3=5000\r\n[CellTriggers]\r\n5=t\r\n[Smudge]\r\n9=SC1,"
        "9,0");
    put("empty.ini", "");
    // Short trigger fields that reach a trigger whose name begins with "None".
    put("nonenamed.ini",
        "[Units]\r\n=GoodGuy\r\n[Triggers]\r\nNoneE1\r\n\r\n[CellTriggers]\r\n7\r\n");
    return 0;
}
