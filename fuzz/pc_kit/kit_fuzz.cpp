// Random drawing on the kit's screen: nothing may reach outside it, and a
// list of calls in xor mode done twice must give back the picture exactly.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pc/kit.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Past the end it gives 0, so a call cut short by the input still gets all its fields.
    uint8_t byte() { return at < size ? data[at++] : 0; }
    // Mostly near the screen, now and then anywhere.
    int coordinate() {
        const uint8_t kind = byte();
        const int v = int(int16_t(uint16_t(byte() | byte() << 8)));
        // Eight of the 256 kinds land within 255 of INT_MIN or INT_MAX; the mask keeps the offset
        // non-negative, so the sum itself cannot overflow.
        if (kind < 8) return kind & 1 ? INT_MAX - (v & 0xFF) : INT_MIN + (v & 0xFF);
        return v % 1200;
    }
};

struct Call {
    uint8_t kind;
    int colour, a, b, c, d;
    std::string text;
};

void run(const Call& call, int mode) {
    using namespace pc::kit;
    switch (call.kind % 8) {
    case 0: drawPoint(mode, call.colour, call.a, call.b); break;
    case 1: drawLine(mode, call.colour, call.a, call.b, call.c, call.d); break;
    case 2: drawBox(mode, call.colour, call.a, call.b, call.c, call.d); break;
    case 3: fillBox(mode, call.colour, call.a, call.b, call.c, call.d); break;
    // The remainder is taken before abs, so INT_MIN cannot reach abs; the radius is 0 to 2999.
    case 4: drawCircle(mode, call.colour, call.a, call.b, std::abs(call.c % 3000)); break;
    case 5: fillCircle(mode, call.colour, call.a, call.b, std::abs(call.c % 3000)); break;
    case 6: drawString(mode, call.colour, call.d & 0xFF, call.text, call.a, call.b); break;
    default:
        // Here the radius may be as large as INT_MAX; abs(INT_MIN) has no int result, so that
        // value is replaced.
        drawCircle(mode, call.colour, call.a, call.b,
                   call.c == INT_MIN ? INT_MAX : std::abs(call.c));
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = pc::kit::enter800();
    (void)ready;
    Reader in{data, size};
    pc::kit::setClip(in.coordinate(), in.coordinate(), in.coordinate(), in.coordinate());
    std::vector<Call> calls;
    while (in.at < in.size && calls.size() < 16) {
        // Braces evaluate left to right, so the input bytes fill the fields in order. The colour
        // is made odd, hence never 0, which would leave xor without effect.
        Call call{in.byte(),
                  in.byte() | 1,
                  in.coordinate(),
                  in.coordinate(),
                  in.coordinate(),
                  in.coordinate(),
                  {}};
        for (uint8_t n = in.byte() % 12; n > 0; --n) call.text += char(in.byte());
        calls.push_back(call);
    }
    // The picture may hold drawing from earlier inputs, since nothing here clears the screen, so
    // the comparison needs this copy.
    std::vector<uint8_t> before(pc::kit::screen(),
                                pc::kit::screen() + pc::kit::screenWidth * pc::kit::screenHeight);
    for (const Call& call : calls) run(call, pc::kit::xorMode);
    // Xor is its own inverse and its order does not matter, so repeating the list forwards undoes
    // it even where shapes overlap.
    for (const Call& call : calls) run(call, pc::kit::xorMode);
    if (std::memcmp(before.data(), pc::kit::screen(), before.size()) != 0) std::abort();
    // No expected picture exists for set mode; this pass can only fail by crashing.
    for (const Call& call : calls) run(call, pc::kit::set);
    return 0;
}
