// Names of files and archives as the command line gives them.
#pragma once

#include <string>
#include <string_view>

// True when the last component has an extension (a dot after its first
// character).
bool hasExtension(const std::string& path);
// The name made absolute against the current directory.
std::string absolutePath(const std::string& name);
// An archive named on the command line: the extension added when it has
// none, made absolute.
std::string archivePath(std::string name, std::string_view extension = ".MIX");
