// Where the batch forms write, and the files they must leave alone.
#include <string>

#include "batch_run.h"
#include "errors.h"

void RunInputs::add(const std::string& path) {
    pc::dos::FileIdentity id;
    if (pc::dos::fileIdentity(path, id)) files_.push_back(id);
}

bool RunInputs::includes(const std::string& path) const {
    pc::dos::FileIdentity id;
    if (!pc::dos::fileIdentity(path, id)) return false;
    for (const pc::dos::FileIdentity& f : files_)
        if (f == id) return true;
    return false;
}

bool mayWriteAll(std::span<const std::string> paths, const RunInputs& inputs, bool force) {
    for (const std::string& path : paths) {
        if (inputs.includes(path)) {
            batchMessage("Invalid File name !");
            batchMessage("  " + path + " is read by this run: it is never written");
            return false;
        }
        pc::dos::FileIdentity existing;
        if (!force && pc::dos::fileIdentity(path, existing)) {
            batchMessage("File exists : " + path);
            batchMessage("  nothing written (--force replaces it)");
            return false;
        }
    }
    return true;
}

int makeFolders(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    if (path.empty() || pc::dos::isDirectory(path)) return 0;
    const std::string parent = pc::dos::directoryOf(path);
    if (!parent.empty() && parent != path)
        if (int code = makeFolders(parent)) return code;
    return pc::dos::makeDirectory(path);
}

int OutputFile::begin(const std::string& path) { return file_.begin(path); }

int OutputFile::write(std::span<const uint8_t> bytes) {
    return file_.write(bytes.data(), bytes.size());
}

int OutputFile::copyFrom(pc::dos::Handle from, uint64_t count, bool& readingFailed) {
    bool writing = false;
    const int code = pc::dos::copy(from, file_.handle(), count, writing);
    readingFailed = code != 0 && !writing;
    return code;
}

int OutputFile::commit() { return file_.commit(); }
