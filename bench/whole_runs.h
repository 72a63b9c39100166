// What the timing programs that run whole processes share: their command
// line, medians and the files they make.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// One option: a whole number from 1 to 100,000, a text, or a switch that
// clears a setting.
struct Argument {
    std::string_view name;
    int* number = nullptr;
    std::string* text = nullptr;
    bool* cleared = nullptr;
};

inline bool ParsePositive(const char* text, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v <= 0 || v > 100000) return false;
    out = int(v);
    return true;
}

// Exits with 0 after --help or -h (the usage on standard output), with 2
// after anything it does not know or a missing or bad value.
inline void ParseArguments(int argc, char** argv, const char* program, void (*usage)(FILE*),
                           std::initializer_list<Argument> arguments) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            std::exit(0);
        }
        const Argument* known = nullptr;
        for (const Argument& a : arguments)
            if (a.name == arg) known = &a;
        const char* problem = known ? nullptr : "unknown argument";
        if (known && known->cleared) {
            *known->cleared = false;
            continue;
        }
        if (known && i + 1 >= argc) problem = "missing value for";
        else if (known && known->number && !ParsePositive(argv[i + 1], *known->number))
            problem = "bad value for";
        else if (known && known->text) *known->text = argv[i + 1];
        if (problem) {
            std::fprintf(stderr, "%s: %s %.*s\n", program, problem, int(arg.size()), arg.data());
            usage(stderr);
            std::exit(2);
        }
        ++i;
    }
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline void SaveFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace bench
