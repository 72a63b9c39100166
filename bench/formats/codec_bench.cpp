// Codec speed on 320x200 pictures, reported as output bytes per second,
// next to memcpy of the same bytes and LZ4's decoder on the same picture.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/formats/pictures.h"
#include "formats/codec.h"
#include "formats/compact_packer.h"
#include "formats/tiers.h"

#if HAVE_LZ4
#include <lz4.h>
#endif

namespace {

using formats::DecodeBackCopy;

// Second argument, where given: the codec tier, by its place in kCodecTiers.
formats::CodecTier TierOf(benchmark::State& state) {
    return formats::kCodecTiers[static_cast<size_t>(state.range(1))];
}

bool SelectForm(benchmark::State& state) {
    if (formats::SelectCodecTier(TierOf(state))) return true;
    state.SkipWithError("tier not available on this processor");
    return false;
}

void RestoreTier() { formats::SelectCodecTier(formats::BestCodecTier()); }

std::string FormName(benchmark::State& state) {
    return std::string(" ") + formats::CodecTierName(TierOf(state));
}

void BM_DecodeBackCopy(benchmark::State& state) {
    if (!SelectForm(state)) return;
    const auto picture = bench::Picture(static_cast<int>(state.range(0)));
    const auto packed = formats::EncodeBackCopy(picture);
    std::vector<uint8_t> out(picture.size());
    for (auto _ : state) {
        bool ok = DecodeBackCopy(packed, out, out.size());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    RestoreTier();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    state.SetLabel(std::string(bench::KindName(static_cast<int>(state.range(0)))) +
                   FormName(state) + " packed " + std::to_string(packed.size()));
}

// The same pictures packed with copy commands too.
void BM_DecodeBackCopyWithCopies(benchmark::State& state) {
    if (!SelectForm(state)) return;
    const auto picture = bench::Picture(static_cast<int>(state.range(0)));
    const auto packed = formats::EncodeBackCopyCompact(picture);
    std::vector<uint8_t> out(picture.size());
    if (!DecodeBackCopy(packed, out, out.size()) || out != picture) {
        state.SkipWithError("compact packer produced a bad stream");
        return;
    }
    for (auto _ : state) {
        bool ok = DecodeBackCopy(packed, out, out.size());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    RestoreTier();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    state.SetLabel(std::string(bench::KindName(static_cast<int>(state.range(0)))) +
                   FormName(state) + " packed " + std::to_string(packed.size()));
}

void BM_EncodeBackCopy(benchmark::State& state) {
    if (!SelectForm(state)) return;
    const auto picture = bench::Picture(static_cast<int>(state.range(0)));
    std::vector<uint8_t> out(formats::MaxBackCopyPacked(picture.size()));
    for (auto _ : state) {
        size_t n = formats::EncodeBackCopy(picture, out);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    RestoreTier();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    state.SetLabel(std::string(bench::KindName(static_cast<int>(state.range(0)))) +
                   FormName(state));
}

// A frame change as in an animation: a block of the picture moves.
void BM_ApplyXorDelta(benchmark::State& state) {
    const auto from = bench::Picture(static_cast<int>(state.range(0)));
    auto to = from;
    for (int y = 60; y < 140; ++y)
        for (int x = 100; x < 220; ++x) to[y * 320 + x] = from[(y + 5) * 320 + x + 7];
    const auto delta = formats::EncodeXorDelta(from, to);
    auto target = from;
    for (auto _ : state) {
        bool ok = formats::ApplyXorDelta(delta, target, target.size());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * target.size()));
    state.SetLabel(std::string(bench::KindName(static_cast<int>(state.range(0)))) + " delta " +
                   std::to_string(delta.size()));
}

void BM_Memcpy(benchmark::State& state) {
    const auto picture = bench::Picture(static_cast<int>(state.range(0)));
    std::vector<uint8_t> out(picture.size());
    for (auto _ : state) {
        std::memcpy(out.data(), picture.data(), picture.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    state.SetLabel(bench::KindName(static_cast<int>(state.range(0))));
}

#if HAVE_LZ4
void BM_Lz4Decode(benchmark::State& state) {
    const auto picture = bench::Picture(static_cast<int>(state.range(0)));
    std::vector<char> packed(
        static_cast<size_t>(LZ4_compressBound(static_cast<int>(picture.size()))));
    const int n =
        LZ4_compress_default(reinterpret_cast<const char*>(picture.data()), packed.data(),
                             static_cast<int>(picture.size()), static_cast<int>(packed.size()));
    std::vector<char> out(picture.size());
    for (auto _ : state) {
        int got = LZ4_decompress_safe(packed.data(), out.data(), n, static_cast<int>(out.size()));
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * picture.size()));
    state.SetLabel(std::string(bench::KindName(static_cast<int>(state.range(0)))) + " packed " +
                   std::to_string(n));
}
BENCHMARK(BM_Lz4Decode)->DenseRange(0, 3);
#endif

BENCHMARK(BM_Memcpy)->DenseRange(0, 3);
BENCHMARK(BM_DecodeBackCopy)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}});
BENCHMARK(BM_DecodeBackCopyWithCopies)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}});
BENCHMARK(BM_EncodeBackCopy)->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2, 3}});
BENCHMARK(BM_ApplyXorDelta)->DenseRange(0, 3);

}  // namespace
