// The trigger panel (mode 9): the current trigger chosen, created with F1
// and changed field by field; its team type chosen from the team types.
#pragma once

#include <string_view>

#include "event.h"

namespace editor {

void ShowTrigger();
void TriggerInfo();
void EnterTriggers();
void HandleTriggers(const EventMsg& e);

// A name no trigger has, compared without regard to case: "NewTrig", else
// "NewTrig2", "NewTrig3", ...
std::string FreeTriggerName();
// Whether the current trigger may be renamed so: no other trigger has the
// name (ignoring case), and the readers would not take it for "None".
bool NameAllowed(std::string_view name);

}  // namespace editor
