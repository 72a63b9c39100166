// Running the converters as a user would: a fresh folder per test, files
// written into it, the program started there, its output and exit code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/folder.h"
#include "tests/support/run.h"

namespace convert_test {

using Bytes = std::vector<uint8_t>;
using test_support::RunResult;

class Folder : public test_support::Folder {
public:
    Folder() : test_support::Folder("convert_test") {}
    // Runs build/bin/<program> with arguments in this folder; standard error
    // goes into the output beside standard output.
    RunResult run(const std::string& program, const std::vector<std::string>& args) const;
};

// Fixtures.
Bytes Ramp(size_t n, unsigned step = 1);    // i * step mod 256
Bytes GamePaletteBytes(unsigned seed = 1);  // 768 bytes of 0-63
Bytes PcxFile(int width, int height, const Bytes& pixels, const Bytes& palette8);
Bytes ShpFile(int width, int height, const std::vector<Bytes>& frames);

}  // namespace convert_test
