#include "dos_faults.h"

#include "pc/dos_testing.h"

namespace pc::dos::faults {

namespace {
struct Armed {
    int countdown = 0;
    int code = 0;
};
Armed armed[kindCount];

void arm(Kind kind, int nth, int code) { armed[kind] = Armed{nth > 0 ? nth : 0, code}; }
}  // namespace

int take(Kind kind) {
    Armed& a = armed[kind];
    if (a.countdown <= 0 || --a.countdown > 0) return 0;
    return a.code;
}

}  // namespace pc::dos::faults

namespace pc::dos::testing {

void failWrite(int nth, int code) { faults::arm(faults::write, nth, code); }
void failCreate(int nth, int code) { faults::arm(faults::create, nth, code); }
void failRename(int nth, int code) { faults::arm(faults::rename, nth, code); }
void failOpen(int nth, int code) { faults::arm(faults::open, nth, code); }
void clearFaults() {
    for (int k = 0; k < faults::kindCount; ++k) faults::arm(faults::Kind(k), 0, 0);
}

}  // namespace pc::dos::testing
