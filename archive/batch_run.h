// What the batch forms share: the request read from the command line,
// messages and progress on standard error, the files a run reads, and the
// names of damaged entries.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mix.h"
#include "pc/dos.h"

struct BatchRequest {
    enum class Form { list, extractAll, create, exportPng };
    Form form = Form::list;
    std::string archive;  // as given
    std::string folder;
    bool json = false;
    bool force = false;
};

// One line on standard error (a progress line shown is cleared first).
void batchMessage(const std::string& line);
// Sends the lines elsewhere instead (null: standard error again), for
// checks that run the forms in-process.
void setBatchMessageSink(void (*sink)(const std::string& line));
// The failure line and the error text of a code under an operation.
void batchFailure(const std::string& line, int code, int operation);
// "Entry N (name or ID): reason".
void reportDamagedEntry(const MixArchive& archive, int index, const std::string& reason);
// "Entry N (name or ID) skipped: reason".
void reportSkippedEntry(const MixArchive& archive, int index, const std::string& reason);

// "Done of all" on standard error while a long run goes on, when it is a
// terminal; nothing otherwise.
class BatchProgress {
public:
    BatchProgress(std::string what, int total);
    ~BatchProgress();
    BatchProgress(const BatchProgress&) = delete;
    BatchProgress& operator=(const BatchProgress&) = delete;
    void done(int count);

private:
    std::string what_;
    int total_;
    bool shown_;
};

// The files a run reads; none of them is ever written.
class RunInputs {
public:
    void add(const std::string& path);
    // The same file as an input, whatever the name or link it is reached by.
    bool includes(const std::string& path) const;

private:
    std::vector<std::string> paths_;
};

// Before anything is written: the first of paths (in their order) that the
// run may not write, one of the inputs (whatever force says) or, without
// force, a file that exists, is named on standard error. True when all may
// be written.
bool mayWriteAll(std::span<const std::string> paths, const RunInputs& inputs, bool force);
// Makes the folder with its missing parents; false after the message.
bool prepareFolder(const std::string& folder);

// The files one run writes: each to a private temporary file in its folder,
// all put in place together by commit (one wait for the disk). A file not
// finished leaves nothing behind.
class Outputs {
public:
    int begin(const std::string& path);
    int write(std::span<const uint8_t> bytes);
    // count bytes from the current position of from; readingFailed tells
    // that the failure was on the reading side.
    int copyFrom(pc::dos::Handle from, uint64_t count, bool& readingFailed);
    int finish();
    void abandon();
    // Every finished file in place; false after a failure, which is named
    // on standard error.
    bool commit();

private:
    pc::dos::ReplacementSet set_;
};

// The forms; each returns the exit code.
int listEntries(const BatchRequest& request, const MixArchive& archive);
int extractAll(const BatchRequest& request, MixArchive& archive, RunInputs& inputs);
int createArchive(const BatchRequest& request, RunInputs& inputs);
int exportPictures(const BatchRequest& request, MixArchive& archive, RunInputs& inputs);
