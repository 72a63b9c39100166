// Walking every frame of a long chain of deltas against the previous frame,
// as the shape viewer and the frame converter do.
#include <benchmark/benchmark.h>

#include "bench/formats/pictures.h"
#include "formats/shp.h"

namespace {

void BM_ShpWalkDeltaChain(benchmark::State& state) {
    const size_t frames = static_cast<size_t>(state.range(0));
    formats::ShpHeader h;
    h.width = 64;
    h.height = 48;
    formats::ShpWriter w(h);
    std::vector<uint8_t> pixels(h.frameBytes(), 0);
    for (size_t i = 0; i < frames; ++i) {
        pixels[(i * 37) % pixels.size()] ^= static_cast<uint8_t>(i + 1);
        if (i == 0) w.addKeyFrame(pixels);
        else w.addDeltaAgainstPrevious(pixels);
    }
    const auto file = w.finish();
    formats::ShpHeader header;
    std::vector<formats::ShpEntry> table;
    formats::ReadShpHeader(file, header, table);
    std::vector<uint8_t> frame(header.frameBytes());
    for (auto _ : state) {
        formats::ShpDecoder decoder(file, header, table);
        for (size_t i = 0; i < frames; ++i) benchmark::DoNotOptimize(decoder.DecodeFrame(i, frame));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * frames));
}
BENCHMARK(BM_ShpWalkDeltaChain)->Arg(100)->Arg(699);

}  // namespace
