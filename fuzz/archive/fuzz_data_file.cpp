#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "datafile.h"
#include "formats/bytes.h"
#include "inifile.h"
#include "pc/dos.h"
#include "pc/testing.h"
#include "quiet.h"

// The first two bytes give the length of a [Data] section text; the bytes
// after it are the data file. Everything the data file names is loaded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const pc::testing::TempDir folder("fuzz_data_file");
    static const bool made = [] {
        silenceArchiveUi();
        // The program would end here; the run goes on with the next input.
        archiveUi().fatal = [](const std::string& m, const std::string&) {
            throw std::runtime_error(m);
        };
        return true;
    }();
    (void)made;
    if (size < 2) return 0;
    const size_t iniLength = std::min<size_t>(formats::ReadU16({data, size}, 0), size - 2);
    const std::string path = folder / "braxel.dat";
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::create(path, h) != 0) return 0;
    pc::dos::write(h, data + 2 + iniLength, size - 2 - iniLength);
    pc::dos::close(h);
    IniFile ini;
    const std::string text = "[Data]\nDataFile=" + path + "\n" +
                             std::string(reinterpret_cast<const char*>(data + 2), iniLength);
    if (parseIni(text, ini) != 0) return 0;
    try {
        loadDataFile(ini);
        for (size_t k = 1; k <= knownArchives.size(); ++k) loadKnownList(int(k));
        loadTemplateTable();
        paletteNumber("a");
    } catch (const std::runtime_error&) {
    }
    clearDataFile();
    return 0;
}
