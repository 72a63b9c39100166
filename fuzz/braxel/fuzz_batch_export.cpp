// --export-png in-process on an archive whose picture entries all hold the
// input: a palette, a CPS, a shape set, a template, an animation and a map,
// drawn as the batch form draws them (every frame), with palettes, the
// template table and theater archives made at start.
//
// Input as fuzz_viewers takes it, so that its seeds serve: byte 1 the number
// of key bytes that follow byte 1, then the entry's bytes (the viewer byte
// and the keys are not used here).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "batch_run.h"
#include "mix.h"
#include "mixwrite.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/testing.h"
#include "report.h"
#include "settings.h"
#include "viewer_data.h"

namespace {

std::optional<pc::testing::TempDir> folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pc::startup(*argc, *argv);
    folder.emplace("braxel_fuzz_batch_export");
    archiveUi().printLine = [](const std::string&) {};
    archiveUi().messageBox = [](const std::string&, const std::string&) {};
    setBatchMessageSink([](const std::string&) {});
    std::freopen("/dev/null", "w", stdout);  // the summary line
    fuzzdata::MakeViewerData(folder->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    static const char* const types[] = {"PAL", "CPS", "SHP", "TMP", "WSA", "BIN"};
    if (size < 3) return 0;
    const size_t keyCount = std::min<size_t>(input[1] % 9, size - 2);
    const std::vector<uint8_t> data(input + 2 + keyCount, input + size);
    std::vector<mixwrite::Entry> entries;
    for (int32_t i = 0; i < int32_t(std::size(types)); ++i) entries.push_back({i + 1, data});
    const std::string path = *folder / "entries.mix";
    fuzzdata::WriteFile(path, mixwrite::buildMix(entries));
    MixArchive archive;
    if (!openArchive(archive, path, true)) return 0;
    for (int i = 1; i <= archive.count; ++i) archive.entries[size_t(i)].type = types[i - 1];
    BatchRequest request;
    request.form = BatchRequest::Form::exportPng;
    request.archive = path;
    request.folder = *folder / "png";
    request.force = true;
    RunInputs inputs;
    inputs.add(path);
    exportPictures(request, archive, inputs);
    closeArchive(archive);
    return 0;
}
