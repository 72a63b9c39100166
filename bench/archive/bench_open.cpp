// Opening a 500-entry archive with identification of every entry, and the
// identification of one sample of each kind.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bytes.h"
#include "identify.h"
#include "mix.h"
#include "mixwrite.h"
#include "pc/testing.h"
#include "report.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The index picks the kind and also varies the content, so entries of one kind are not all alike.
// The last kind varies in length: index 4 gives 1052 bytes, index 499 gives 7487.
Bytes sampleOfKind(int i) {
    switch (i % 5) {
    case 0:
        return mixwrite::bytesOf("[Basic]\r\nName=Map " + std::to_string(i) + "\r\nPlayer=1\r\n");
    case 1: return Bytes(8192, uint8_t(i | 0x80));
    case 2: return Bytes(768, uint8_t(0xC0));
    case 3: {
        Bytes cps(30000, 0x81);
        // The first word holds the length without its own two bytes, here 29998.
        formats::SetU16(cps, 0, 30000 - 2);
        formats::SetU16(cps, 2, 4);
        return cps;
    }
    default: return Bytes(size_t(1000 + i * 13), uint8_t(0xF3));
    }
}

// The members are initialised in the order they are declared, so temp has to stay above dir, which
// takes its path.
struct Fixture {
    pc::testing::TempDir temp{"bench_archive_open"};
    std::filesystem::path dir = temp.path();
    std::string archive;
    Fixture() {
        std::vector<mixwrite::Entry> entries;
        // The ids are distinct and of both signs: entry 0 has -100000, entry 499 has 387523.
        for (int i = 0; i < maxEntries; ++i) entries.push_back({i * 977 - 100000, sampleOfKind(i)});
        const Bytes bytes = mixwrite::buildMix(entries);
        archive = (dir / "bench.mix").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before anything opens it.
        std::ofstream(archive, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

// Built on first use. The benchmarks call it ahead of their timed loops, so writing the archive is
// not measured.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_OpenAndIdentify500(benchmark::State& state) {
    const std::string& name = fixture().archive;
    for (auto _ : state) {
        MixArchive archive;
        if (!openArchive(archive, name)) state.SkipWithError("open failed");
        identifyEntries(archive);
        benchmark::DoNotOptimize(archive.entries.data());
        closeArchive(archive);
    }
    state.SetItemsProcessed(state.iterations() * maxEntries);
}
BENCHMARK(BM_OpenAndIdentify500)->Unit(benchmark::kMillisecond);

// The same open and close without the identification; the difference from the benchmark above is
// what identifying costs.
void BM_OpenIndexOnly500(benchmark::State& state) {
    const std::string& name = fixture().archive;
    for (auto _ : state) {
        MixArchive archive;
        if (!openArchive(archive, name)) state.SkipWithError("open failed");
        closeArchive(archive);
    }
}
BENCHMARK(BM_OpenIndexOnly500)->Unit(benchmark::kMicrosecond);

void BM_IdentifyBuffer(benchmark::State& state) {
    std::vector<Bytes> samples;
    for (int i = 0; i < 5; ++i) samples.push_back(sampleOfKind(i));
    for (auto _ : state)
        for (const Bytes& s : samples) {
            // Only the start of a sample is passed, together with its full size, so a long sample
            // costs no more than its first identifySampleSize bytes.
            const size_t n = std::min(s.size(), identifySampleSize);
            benchmark::DoNotOptimize(identifyBuffer(std::span(s.data(), n), uint32_t(s.size())));
        }
    state.SetItemsProcessed(state.iterations() * 5);
}
BENCHMARK(BM_IdentifyBuffer);

}  // namespace
