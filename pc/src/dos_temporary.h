// Private temporary files: made exclusively under unique short names, and
// removed whenever the program ends without having put them in place (normal
// exit, or a signal that ends it).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace pc::dos::temporary {

// Creates a new file in dir (the current folder when empty) named prefix,
// six random characters and ".tmp", never opening an existing name or
// following a link. path receives its full name, fd the open descriptor
// (read and write). Returns a DOS code.
int create(const std::string& dir, std::string_view prefix, std::string& path, int& fd);
// The file was renamed into place: it is no longer the program's to remove.
void forget(const std::string& path);
// Removes the file and forgets it.
void remove(const std::string& path);
// Removes every temporary file still registered (the program is ending).
void removeAll();

// Tests: the source of the six characters (empty: random again).
void setNamePartSource(std::function<std::string()> source);

// Makes SIGINT, SIGTERM, SIGHUP and SIGXFSZ remove the temporary files
// before they end the program as they would have (signals the program was
// started with ignored stay ignored).
void installSignalCleanup();

}  // namespace pc::dos::temporary
