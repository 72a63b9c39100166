// Where the batch forms write, and the files they must leave alone.
#include <string>

#include "batch_run.h"
#include "errors.h"

void RunInputs::add(const std::string& path) { paths_.push_back(path); }

// Goes through the inputs until sameFile matches one; comparing files and not text catches a
// second name or link to an input. With no inputs added it answers false.
bool RunInputs::includes(const std::string& path) const {
    for (const std::string& input : paths_)
        if (pc::dos::sameFile(path, input)) return true;
    return false;
}

bool mayWriteAll(std::span<const std::string> paths, const RunInputs& inputs, bool force) {
    for (const std::string& path : paths) {
        // Only a name that exists can be an input or be in the way; one look
        // at it, as folders of hundreds of outputs are checked name by name.
        uint8_t attributes = 0;
        if (pc::dos::getAttributes(path, attributes) != 0) continue;
        // Asked before force is looked at, so --force cannot open the way to overwriting an input.
        if (inputs.includes(path)) {
            batchMessage("Invalid File name !");
            batchMessage("  " + path + " is read by this run: it is never written");
            return false;
        }
        if (!force) {
            batchMessage("File exists : " + path);
            batchMessage("  nothing written (--force replaces it)");
            return false;
        }
        // What --force cannot replace stops the run before it writes.
        if (attributes & (pc::dos::attrDirectory | pc::dos::attrReadOnly)) {
            // The folder bit is tested first, so a folder that is also read-only is reported as a
            // folder.
            batchMessage(std::string(attributes & pc::dos::attrDirectory
                                         ? "A folder is in the way : "
                                         : "File is read-only : ") +
                         path);
            batchMessage("  nothing written");
            return false;
        }
    }
    return true;
}

namespace {

// Works from the top down by recursion: for a/b/c where only a exists, the call for a/b makes that
// folder first, then a/b/c is made. An existing folder ends the descent with 0, and parent != path
// stops it at a path that is its own parent. The first failing code is passed up unchanged, so
// nothing below a folder that could not be made is tried.
int makeFolders(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    if (path.empty() || pc::dos::isDirectory(path)) return 0;
    const std::string parent = pc::dos::directoryOf(path);
    if (!parent.empty() && parent != path)
        if (int code = makeFolders(parent)) return code;
    return pc::dos::makeDirectory(path);
}

}  // namespace

bool prepareFolder(const std::string& folder) {
    uint8_t attributes = 0;
    // A file in the way gets its own message here; makeFolders would only hand back the code of
    // the failed creation.
    if (pc::dos::getAttributes(folder, attributes) == 0 && !(attributes & pc::dos::attrDirectory)) {
        batchMessage("Cannot make folder : " + folder);
        batchMessage("  a file of that name is in the way");
        return false;
    }
    if (int code = makeFolders(folder)) {
        batchFailure("Cannot make folder : " + folder, code, opWrite);
        return false;
    }
    return true;
}

int Outputs::begin(const std::string& path) { return set_.begin(path); }

int Outputs::write(std::span<const uint8_t> bytes) {
    return set_.write(bytes.data(), bytes.size());
}

int Outputs::copyFrom(pc::dos::Handle from, uint64_t count, bool& readingFailed) {
    bool writing = false;
    const int code = pc::dos::copy(from, set_.handle(), count, writing);
    // writing tells which side of the copy failed; on success the code is 0, so readingFailed ends
    // false too.
    readingFailed = code != 0 && !writing;
    return code;
}

int Outputs::finish() { return set_.finish(); }

void Outputs::abandon() { set_.abandon(); }

bool Outputs::commit() {
    if (int code = set_.commit()) {
        batchFailure("Error writing file : " + set_.failedDestination(), code, opWrite);
        return false;
    }
    return true;
}
