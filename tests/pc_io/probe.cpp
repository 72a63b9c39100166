// Runs the input calls named on its command line, one result per line, so
// that tests can drive it with a script as they would a program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/mouse.h"
#include "pc/timer.h"

// startup() sees the arguments before anything else runs, and the loop then performs them strictly
// in order, so each call meets the input the earlier ones left behind.
int main(int argc, char** argv) {
    pc::startup(argc, argv);
    for (int i = 1; i < argc; ++i) {
        std::string op = argv[i];
        if (op == "key") {
            pc::console::printf("key %04X\n", pc::keyboard::readKey());
        } else if (op == "poll") {
            // Spins without sleeping. It ends when a key is reported, or when the program is ended
            // from within the wait, as happens once a script has run out.
            while (!pc::keyboard::keyWaiting()) {
            }
            uint16_t code = pc::keyboard::readKey();
            pc::console::printf("key %04X at %llu ms\n", code,
                                static_cast<unsigned long long>(pc::timer::milliseconds()));
        } else if (op == "mouse") {
            auto s = pc::mouse::read();
            pc::console::printf("mouse %d %d %d\n", s.x, s.y, s.buttons);
        } else if (op == "line") {
            std::string line;
            // The brackets tell an empty line, printed as "line []", from the end of input.
            if (pc::console::readLine(line)) pc::console::printf("line [%s]\n", line.c_str());
            else pc::console::print("line end\n");
        } else if (op == "any") {
            pc::console::printf("any %04X\n", pc::console::waitKey());
        } else if (op == "retraces" && i + 1 < argc) {
            // Takes the next word as its count, and ++i keeps the loop from running that word as a
            // call. Without a count the word falls through to "unknown".
            pc::timer::waitRetraces(std::atoi(argv[++i]));
        } else if (op == "config") {
            const auto& c = pc::config();
            pc::console::printf("headless %d scale %d vesa %d %d,%d,%d cdrom %zu mouse %d\n",
                                pc::headless(), c.scale, c.vesa.enabled, c.vesa.granularityKb,
                                c.vesa.windowKb, c.vesa.memoryKb, c.cdromFolders.size(),
                                pc::mouse::present());
        } else if (op == "ms") {
            pc::console::printf("ms %llu\n",
                                static_cast<unsigned long long>(pc::timer::milliseconds()));
        } else {
            pc::console::printf("unknown %s\n", op.c_str());
        }
    }
    // Missing from the output when an input call ended the program early.
    pc::console::print("done\n");
    pc::exitProgram(0);
}
