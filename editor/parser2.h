// Reading the rest of the scenario INI: team types, triggers, waypoints,
// the map header and the cell layers.
#pragma once

#include "parser.h"

namespace editor {

void ParseTeamtypes(const IniText& in, TTStruct* teamtypes, int& num_teamtypes, long offset);
void ParseTriggers(const IniText& in, TrigStruct* triggers, int& num_triggers, long offset,
                   const TTStruct* teamtypes, int num_teamtypes);
void ParseWaypoints(const IniText& in, int* waypoints, char& num_waypoints, long offset);
void ParseMap(const IniText& in, int& theatre, int& mapX, int& mapY, int& width, int& height,
              long offset);
void ParseOverlays(const IniText& in, unsigned char* overlays, long offset);
void ParseCellTriggers(const IniText& in, unsigned char (*celltriggers)[MAPSIZE], long offset,
                       const TrigStruct* triggers, int num_triggers);
void ParseCellTriggers(const IniText& in, unsigned char (*celltriggers)[MAPSIZE], long offset,
                       const ini::TriggerNames& triggers);
void ParseSmudge(const IniText& in, unsigned char (*smudge)[MAPSIZE], long offset);

}  // namespace editor
