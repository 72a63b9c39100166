// Every picture viewer, headless, on arbitrary entry bytes with a short
// script of keys. The map viewer reads tiny theater archives made at start.
// A run must neither read nor write outside its buffers, nor hang.
//
// Input: byte 0 the viewer (its letter's place in "PCTSWM") and the
// resolution (bit 7: 320x200), byte 1 the number of keys, then the keys,
// then the entry's bytes.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/testing.h"
#include "report.h"
#include "settings.h"
#include "vesainfo.h"
#include "viewer_data.h"
#include "viewers/images.h"

namespace {

namespace key = pc::keyboard::key;

const uint16_t keys[] = {key::Up,   key::Down, key::Left, key::Right, 0x3C00 /* F2 */,
                         'z',       'p',       'l',       's',        'e',
                         key::Home, key::End,  key::Esc,  key::Enter, key::Space};

std::optional<pc::testing::TempDir> folder;
std::string entryFile;
std::string exportName;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pc::startup(*argc, *argv);
    folder.emplace("braxel_fuzz_viewers");
    entryFile = *folder / "entry.bin";
    // Failures the program cannot go on from end a run; here they go on.
    archiveUi().printLine = [](const std::string&) {};
    RegisterBuiltInFont();
    settings.hiResAvailable = DetectVesa() && CheckMode101();
    fuzzdata::MakeViewerData(folder->path());
    exportName = *folder / "fuzz";  // F2 writes there
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 3) return 0;
    static const ViewerFunction viewers[] = {ViewPalette, ViewCps, ViewTmp,
                                             ViewShp,     ViewWsa, ViewMap};
    const ViewerFunction view = viewers[(input[0] & 0x7F) % std::size(viewers)];
    const bool high = settings.hiResAvailable;
    settings.hiResAvailable = high && !(input[0] & 0x80);
    const size_t keyCount = std::min<size_t>(input[1] % 9, size - 2);
    const std::vector<uint8_t> data(input + 2 + keyCount, input + size);
    if (data.empty()) return 0;
    fuzzdata::WriteFile(entryFile, data);
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::open(entryFile, pc::dos::Access::read, h) != 0) return 0;
    pc::keyboard::flush();
    for (size_t i = 0; i < keyCount; ++i) pc::keyboard::push(keys[input[2 + i] % std::size(keys)]);
    for (int i = 0; i < 4; ++i) pc::keyboard::push(key::Esc);  // message boxes, then out
    ViewRequest request;
    request.file = h;
    request.size = uint32_t(data.size());
    request.allowed = "AH";
    request.title = "fuzz";
    request.type = "???";
    request.exportName = exportName;
    view(request);
    pc::dos::close(h);
    for (const char* png : {".png", "_000.png", "_001.png", "_002.png"})
        pc::dos::remove(exportName + png);
    settings.hiResAvailable = high;
    return 0;
}
