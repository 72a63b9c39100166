// The switches that every form of the command line takes.
#pragma once

// -f (no file size check), -l (320x200 only), -p (single-page VESA), as the
// upper-case letter. False for any other letter, which changes nothing.
bool applyCommonSwitch(char letter);
