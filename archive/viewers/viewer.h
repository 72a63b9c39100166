// The contract between viewEntry and every viewer.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc/dos.h"

// What every viewer is given.
struct ViewRequest {
    pc::dos::Handle file = pc::dos::noHandle;  // positioned at the data's first byte
    uint32_t size = 0;
    std::string_view allowed;  // letters that end the viewer (Esc ends it too)
    // The allowed letters' labels, "(A)scii (H)ex ", as marked text with the
    // letters in the hotkey colour, for a status line.
    std::string_view allowedLabels;
    std::string_view title;
    std::string_view type;
    // The entry's index in the archive being browsed; 0 for a loose file.
    int entryIndex = 0;
    // The name F2 gives the pictures it writes (NAME.png, NAME_000.png).
    std::string_view exportName;
};

// Shows the data and returns the upper-cased key that ended it: a letter of
// allowed, or 27 (Esc).
using ViewerFunction = char (*)(const ViewRequest& request);
