// Walking every frame of a shape set whose frames are deltas against the
// previous one, as the shape viewer and the frame converter do, on sets of
// 100 to 699 frames whose deltas change a real share of the pixels (the
// "changed" counter). The decoded frames are checked once before the walk
// is timed.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/shapes.h"
#include "formats/shp.h"

namespace {

void BM_ShpWalkDeltaChain(benchmark::State& state) {
    const size_t count = static_cast<size_t>(state.range(0));
    const bench::ShapeSet set = bench::MakeShapeSet(count);
    formats::ShpHeader header;
    std::vector<formats::ShpEntry> table;
    std::vector<uint8_t> frame(set.frames[0].size());
    if (!formats::ReadShpHeader(set.file, header, table) || header.frames != count) {
        state.SkipWithError("the shape set does not read back");
        return;
    }
    size_t changed = 0;
    {
        formats::ShpDecoder decoder(set.file, header, table);
        for (size_t i = 0; i < count; ++i) {
            if (!decoder.DecodeFrame(i, frame) || frame != set.frames[i]) {
                state.SkipWithError("a decoded frame differs");
                return;
            }
            for (size_t p = 0; i > 0 && p < frame.size(); ++p)
                changed += set.frames[i][p] != set.frames[i - 1][p];
        }
    }
    for (auto _ : state) {
        formats::ShpDecoder decoder(set.file, header, table);
        for (size_t i = 0; i < count; ++i) benchmark::DoNotOptimize(decoder.DecodeFrame(i, frame));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    state.counters["changed"] = double(changed) / double((count - 1) * frame.size());
}
BENCHMARK(BM_ShpWalkDeltaChain)->Arg(100)->Arg(200)->Arg(400)->Arg(699);

}  // namespace
