// PCX line encoders and decoder on whole 320x200 pictures of every kind, in
// bytes of picture per second, beside a memcpy of the same bytes. Each timed
// call is checked once first: the encoded lines decode to the picture, the
// decoder gives it back.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "formats/pcx.h"
#include "formats/tiers.h"

namespace {

// bench::Picture is called here without a size, so its defaults must match these two. A smaller
// picture would make the per-line subspans run past its end.
constexpr size_t kWidth = 320, kHeight = 200;
using Bytes = std::vector<uint8_t>;

bench::Kind kindOf(const benchmark::State& state) { return bench::KindAt(state.range(0)); }

// Second argument, where given: the codec tier, by its place in kCodecTiers.
formats::CodecTier tierOf(const benchmark::State& state) {
    return formats::kCodecTiers[size_t(state.range(1))];
}

// Must come before the first encode or decode of a run. On false the run is already marked as
// skipped, and the caller has only to return.
bool selectForm(benchmark::State& state) {
    if (formats::SelectCodecTier(tierOf(state))) return true;
    state.SkipWithError("tier not available on this processor");
    return false;
}

// Called after the timed loop, when the iteration count is final: 10 passes count as 640,000
// bytes. Memcpy passes withForm as false because it is registered with a kind only and has no
// second argument for tierOf to read.
void setLabel(benchmark::State& state, bool withForm = true) {
    // Puts the best tier back, so that the one chosen for this run does not carry over into the
    // next.
    formats::SelectCodecTier(formats::BestCodecTier());
    std::string label = bench::KindName(kindOf(state));
    if (withForm) label += std::string(" ") + formats::CodecTierName(tierOf(state));
    state.SetLabel(label);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth * kHeight));
}

// Packs the lines end to end with nothing between them; o is both the next write position and the
// size returned. The caller provides room for the longest possible encoding of every line.
size_t encodeLines(formats::PcxLineEncoder encoder, const Bytes& px, Bytes& out) {
    size_t o = 0;
    for (size_t y = 0; y < kHeight; ++y)
        o += formats::EncodePcxLine(
            encoder, std::span<const uint8_t>(px).subspan(y * kWidth, kWidth), out.data() + o);
    return o;
}

// False when the lines do not hold the whole picture.
bool decodeLines(std::span<const uint8_t> source, Bytes& out) {
    for (size_t y = 0; y < kHeight; ++y) {
        const auto r =
            formats::DecodePcxLine(source, std::span<uint8_t>(out).subspan(y * kWidth, kWidth));
        if (r.produced != kWidth) return false;
        // No line lengths are stored, so the bytes consumed by one line are what locates the start
        // of the next.
        source = source.subspan(r.consumed);
    }
    return true;
}

bool roundTrips(std::span<const uint8_t> encoded, const Bytes& px) {
    Bytes out(px.size());
    return decodeLines(encoded, out) && out == px;
}

void Memcpy(benchmark::State& state) {
    const auto px = bench::Picture(kindOf(state));
    Bytes out(px.size());
    for (auto _ : state) {
        std::memcpy(out.data(), px.data(), px.size());
        // Exposing the pointer and then clobbering memory makes the compiler treat the copied
        // bytes as read, so it can't drop the memcpy.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setLabel(state, false);
}

void Encode(benchmark::State& state, formats::PcxLineEncoder encoder) {
    if (!selectForm(state)) return;
    const auto px = bench::Picture(kindOf(state));
    Bytes out(formats::MaxPcxLineEncoded(kWidth) * kHeight);
    size_t total = encodeLines(encoder, px, out);
    // Only the first total bytes were written; the rest of the worst-case buffer is left out of
    // the check.
    if (!roundTrips(std::span<const uint8_t>(out).first(total), px)) {
        state.SkipWithError("encoded lines do not decode to the picture");
        return;
    }
    for (auto _ : state) {
        total = encodeLines(encoder, px, out);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["encoded"] = double(total);
    setLabel(state);
}

void EncodeA(benchmark::State& state) { Encode(state, formats::PcxLineEncoder::variantA); }
void EncodeB(benchmark::State& state) { Encode(state, formats::PcxLineEncoder::variantB); }

void Decode(benchmark::State& state) {
    if (!selectForm(state)) return;
    const auto px = bench::Picture(kindOf(state));
    Bytes encoded(formats::MaxPcxLineEncoded(kWidth) * kHeight);
    // The argument is evaluated first, so the lines are written into the full-size buffer and then
    // it shrinks to the part used. The input comes from variantA whichever tier is being timed.
    encoded.resize(encodeLines(formats::PcxLineEncoder::variantA, px, encoded));
    if (!roundTrips(encoded, px)) {
        state.SkipWithError("decoded picture differs");
        return;
    }
    Bytes out(px.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(decodeLines(encoded, out));
        benchmark::ClobberMemory();
    }
    setLabel(state);
}

// DenseRange includes its upper end, hence the - 1.
void kinds(benchmark::internal::Benchmark* b) { b->DenseRange(0, bench::kKindCount - 1); }

// Registers each kind with each tier, so 4 kinds and 3 tiers would give 12 runs. The order in Args
// must stay kind, then tier, as kindOf reads argument 0 and tierOf argument 1.
void kindsAndTiers(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < bench::kKindCount; ++kind)
        for (int tier = 0; tier < int(std::size(formats::kCodecTiers)); ++tier)
            b->Args({kind, tier});
}

BENCHMARK(Memcpy)->Apply(kinds);
BENCHMARK(EncodeA)->Apply(kindsAndTiers);
BENCHMARK(EncodeB)->Apply(kindsAndTiers);
BENCHMARK(Decode)->Apply(kindsAndTiers);

}  // namespace
