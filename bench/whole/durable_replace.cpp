// What a program's outputs cost the file system alone: replaces each named
// file with SIZE bytes as every program of the tool set replaces its outputs
// (a private temporary file, flushed, renamed over the old one, the folder
// flushed), and nothing else. Linked like the converters, so that without
// names it is the least a run of such a program can take.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc/dos.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_durable_replace SIZE [NAME...]\n");
        return 2;
    }
    const std::vector<uint8_t> bytes(std::strtoul(argv[1], nullptr, 10), 'x');
    for (int i = 2; i < argc; ++i) {
        pc::dos::ReplaceFile file;
        int rc = file.begin(argv[i]);
        if (rc == pc::dos::ok) rc = file.write(bytes.data(), bytes.size());
        if (rc == pc::dos::ok) rc = file.commit();
        if (rc != pc::dos::ok) {
            std::fprintf(stderr, "bench_durable_replace: %s: error %d\n", argv[i], rc);
            return 1;
        }
    }
    return 0;
}
