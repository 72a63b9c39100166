// The choosers: modal lists from which one entry is picked with a left
// click, or none with Esc. The side lists stand beside the map over the
// panel; the full-screen lists (triggers, team types) cover the map. Each
// saves what it covers and puts it back when it closes.
#pragma once

#include "structs.h"
#include "windw.h"

namespace editor {

// Side lists: the number of the entry picked, or -1.
int ChooseOwner();
int ChooseInfType();
int ChooseVehicle();
int ChooseBuilding();
int ChooseUnitAction();
int ChooseSmudge();
int ChooseOverlay();
int ChooseEvent();
int ChooseAction();

// Full-screen lists: the index picked (entry 0 is "None"), or -1. At most
// 128 entries, in seven columns of 20.
int ChooseTrigger();
int ChooseTeamtype(const TTStruct* teamtypes, int count);

extern ListItem* Litems;  // 128

// Allocates Litems, the items of the lists that the trigger panel alone
// uses (events, actions, team types); the other lists use litems.
void InitL();
void FreeL();

}  // namespace editor
