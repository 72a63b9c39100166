/*
 * Turns names given on the command line into absolute host paths, adding an extension when there
 * is none.
 */
#include "paths.h"

#include "pc/dos.h"

bool hasExtension(const std::string& path) {
    const std::string base = pc::dos::baseName(path);
    // The last dot decides, so "A." already counts as having an extension.
    const size_t dot = base.rfind('.');
    return dot != std::string::npos && dot > 0;
}

std::string absolutePath(const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return pc::dos::hostPath(name);
    std::string dir;
    pc::dos::currentDirectory(dir);
    return pc::dos::hostPath(pc::dos::joinPath(dir, name));
}

std::string archivePath(std::string name, std::string_view extension) {
    if (!hasExtension(name)) name += extension;
    return absolutePath(name);
}
