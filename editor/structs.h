// The scenario's records. Code fields are bytes: 255 (NOCODE) marks a value
// the reader did not recognise; the text it read is then kept in the
// matching raw* string so that saving writes it back unchanged.
#pragma once

#include <string>

namespace editor {

// Byte value of "no code" in code fields and "nothing here" in cell layers.
// The fields are unsigned: compare with NOCODE (255), never with -1.
constexpr unsigned char NOCODE = 255;

// Length of the name fields of triggers and team types (19 characters + NUL).
constexpr int NAMELEN = 20;

struct VehStruct {
    unsigned char owner = 0;  // teamnames 0..9
    unsigned char type = 0;   // unitnames
    int health = 0;
    int cell = -1;  // -1: free record
    int facing = 0;
    unsigned char action = 0;   // unitaction
    unsigned char trigger = 0;  // index into triggers, 0 = "None"
    std::string rawowner, rawtype, rawaction, rawtrigger;

    bool operator==(const VehStruct&) const = default;
};

struct InfStruct {
    unsigned char owner = 0;
    unsigned char type = 0;  // infnames
    int health = 0;
    int cell = -1;
    unsigned char cell_pos = 0;  // sub-position 0..4
    int facing = 0;
    unsigned char action = 0;
    unsigned char trigger = 0;
    std::string rawowner, rawtype, rawaction, rawtrigger;

    bool operator==(const InfStruct&) const = default;
};

struct BldStruct {
    unsigned char owner = 0;
    unsigned char type = 0;  // structurenames
    int health = 0;
    int cell = -1;
    int facing = 0;
    unsigned char trigger = 0;
    std::string rawowner, rawtype, rawtrigger;

    bool operator==(const BldStruct&) const = default;
};

struct TrigStruct {
    char name[NAMELEN] = {};
    unsigned char event = 0;   // trigevents
    unsigned char action = 0;  // trigactions
    int time = 0;
    unsigned char side = 0;  // teamnames including 10 = None
    unsigned char team = 0;  // index into teamtypes, 0 = "None"
    int repeat = 0;
    std::string rawevent, rawaction, rawside, rawteam;

    bool operator==(const TrigStruct&) const = default;
};

struct TTStruct {
    char name[NAMELEN] = {};

    bool operator==(const TTStruct&) const = default;
};

}  // namespace editor
