#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "identify.h"
#include "mix.h"
#include "pc/dos.h"
#include "pc/testing.h"
#include "quiet.h"
#include "rewrite.h"

// The input is written as an archive file, opened with identification, and
// every entry is extracted (those outside the file must fail cleanly).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pc::testing::TempDir folder("fuzz_open_archive");
    static const bool made = [] {
        silenceArchiveUi();
        return true;
    }();
    (void)made;
    const std::string dir = folder.path();
    const std::string archivePath = dir + "/fuzz.mix";
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::create(archivePath, h) != 0) return 0;
    pc::dos::write(h, data, size);
    pc::dos::close(h);
    checkFileSize = size % 2 == 0;
    MixArchive archive;
    if (openArchive(archive, archivePath)) {
        identifyEntries(archive);
        for (int i = 1; i <= archive.count && i <= 8; ++i)
            extractEntry(archive, i, dir + "/out.bin");
        closeArchive(archive);
    }
    return 0;
}
