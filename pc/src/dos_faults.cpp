/*
 * Test hooks set a countdown and a code for each kind of call, plus an optional fake disk size, in
 * process-wide state that the file services query through take and fakedFreeSpace.
 */
#include "dos_faults.h"

#include "pc/dos_testing.h"

namespace pc::dos::faults {

namespace {
struct Armed {
    int countdown = 0;
    int code = 0;
};
Armed armed[kindCount];
// Negative means no fake, so 0 can still stand for a full disk.
long long fakedFree = -1;

void arm(Kind kind, int nth, int code) { armed[kind] = Armed{nth > 0 ? nth : 0, code}; }
}  // namespace

int take(Kind kind) {
    Armed& a = armed[kind];
    // Armed with nth 3, two calls pass, the third gets the code, and later ones pass again.
    if (a.countdown <= 0 || --a.countdown > 0) return 0;
    return a.code;
}

bool fakedFreeSpace(unsigned long long& bytes) {
    if (fakedFree < 0) return false;
    bytes = (unsigned long long)fakedFree;
    return true;
}

}  // namespace pc::dos::faults

namespace pc::dos::testing {

void failWrite(int nth, int code) { faults::arm(faults::write, nth, code); }
void failCreate(int nth, int code) { faults::arm(faults::create, nth, code); }
void failRename(int nth, int code) { faults::arm(faults::rename, nth, code); }
void failOpen(int nth, int code) { faults::arm(faults::open, nth, code); }
void fakeFreeSpace(long long bytes) { faults::fakedFree = bytes; }
void clearFaults() {
    for (int k = 0; k < faults::kindCount; ++k) faults::arm(faults::Kind(k), 0, 0);
    faults::fakedFree = -1;
}

}  // namespace pc::dos::testing
