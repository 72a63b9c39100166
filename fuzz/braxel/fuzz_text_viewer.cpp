// The text and hex viewer driven over hostile data by a fuzzed list of
// movement keys. The data is repeated so that the sliding window reloads
// in both directions; the run must neither read outside the data nor hang.
//
// Input: byte 0 mode (bit 0) and repeat count (bits 1-6), byte 1 the number
// of keys, then the keys, then the data.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/testing.h"
#include "viewers/textview.h"

namespace {

namespace key = pc::keyboard::key;

const uint16_t keys[] = {key::Up,  key::Down, key::PgUp,  key::PgDn,     key::Home,
                         key::End, key::Left, key::Right, uint16_t('w'), uint16_t('W')};

std::optional<pc::testing::TempDir> folder;
std::string dataFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    pc::startup(*argc, *argv);
    folder.emplace("braxel_fuzz_view");
    dataFile = *folder / "view.bin";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size < 3) return 0;
    const char mode = (input[0] & 1) ? 'H' : 'A';
    const int repeats = 1 + ((input[0] >> 1) & 63);
    const size_t keyCount = std::min<size_t>(input[1], size - 2);
    const uint8_t* data = input + 2 + keyCount;
    const size_t dataSize = size - 2 - keyCount;
    if (dataSize == 0) return 0;

    std::vector<uint8_t> content;
    for (int r = 0; r < repeats; ++r) content.insert(content.end(), data, data + dataSize);
    pc::dos::Handle h = pc::dos::noHandle;
    if (pc::dos::create(dataFile, h) != 0) return 0;
    pc::dos::write(h, content.data(), content.size());
    pc::dos::close(h);
    if (pc::dos::open(dataFile, pc::dos::Access::read, h) != 0) return 0;

    pc::keyboard::flush();
    for (size_t i = 0; i < keyCount; ++i) pc::keyboard::push(keys[input[2 + i] % std::size(keys)]);
    pc::keyboard::push(key::Esc);
    ViewRequest request;
    request.file = h;
    request.size = uint32_t(content.size());
    request.allowed = "AH";
    request.title = "fuzz";
    request.type = "???";
    TextHexViewer(request, mode);
    pc::dos::close(h);
    return 0;
}
