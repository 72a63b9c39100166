// Input scripts from anywhere: the parser, then the engine polling through
// the events as a program's idle loop would.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "input.h"
#include "pc/keyboard.h"
#include "pc/mouse.h"
#include "script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<pc::script::Problem> problems;
    auto events = pc::script::parse(text, &problems);
    // Snapshots would write files; the rest runs as it would in a program.
    std::erase_if(events,
                  [](const pc::script::Event& e) { return e.kind == pc::script::Event::snap; });
    pc::keyboard::flush();
    pc::mouse::detail::reset();
    pc::input::startScript(std::move(events));
    pc::clock::start(true);
    // Polls only: a blocking read at the end would end the process.
    for (int i = 0; i < 256; ++i) {
        pc::mouse::read();
        if (pc::keyboard::keyWaiting()) pc::keyboard::readKey();
        if (i % 7 == 0) pc::mouse::takeReleases();
    }
    return 0;
}
