// The mapping of host errors to DOS codes, for the file services and their
// tests.
#pragma once

namespace pc::dos {

// The DOS code for errno value err (generalFailure when it has none).
int codeForErrno(int err);

}  // namespace pc::dos
