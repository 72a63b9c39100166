// Fault injection for tests of code that writes files through pc::dos: makes
// chosen calls fail as a full disk, a read-only medium or a failing rename
// would, so that a test can check that nothing is lost or reported as done.
//
// Each hook counts the calls of its kind made after it is armed: nth = 1
// fails the next call, 2 the one after, and so on. A hook fires once and is
// then disarmed. code is the DOS code the failing call returns (for example
// pc::dos::diskWriteError, accessDenied, writeProtected).
//
//   failWrite:  dos::write (also ReplaceFile::write). The failing call writes
//               the first half of its bytes and then fails, as a disk that
//               fills up part way.
//   failCreate: dos::create, and the temporary file of ReplaceFile::begin.
//               Nothing is created.
//   failRename: dos::rename, and the final step of ReplaceFile::commit.
//               Neither name changes.
//   failOpen:   dos::open. Nothing is opened.
//
//   fakeFreeSpace: dos::freeSpace reports this many bytes on every file
//               system until cleared (a negative value reports the real
//               space again).
//
// clearFaults() disarms every hook. Tests should call it in their set-up.
#pragma once

namespace pc::dos::testing {

void failWrite(int nth, int code);
void failCreate(int nth, int code);
void failRename(int nth, int code);
void failOpen(int nth, int code);
void fakeFreeSpace(long long bytes);
void clearFaults();

}  // namespace pc::dos::testing
