// State that lives for the whole run and is shared by the browsers and the
// viewers.
#pragma once

// Whether Add is offered in the archive browser: set when an archive is
// identified, toggled by Alt-E, kept after the browser ends (the directory
// browser reads it too).
extern bool addAllowed;
// The browsed archive's knownArchive number while the archive browser runs,
// 0 otherwise (the template viewer takes its theater from it).
extern int viewedArchive;
// Set when a file was extracted or an archive rewritten, so that the
// directory loop reads its listing again.
extern bool rereadDirectory;
