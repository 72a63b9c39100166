// The armed faults of pc/dos_testing.h, as the file services consult them.
#pragma once

namespace pc::dos::faults {

enum Kind { write, create, rename, open, kindCount };

// The code of the fault of this kind when this call is the one chosen; 0
// otherwise (and then the call proceeds).
int take(Kind kind);

// True, with the bytes, while a test fakes the free space.
bool fakedFreeSpace(unsigned long long& bytes);

}  // namespace pc::dos::faults
