// PCX line encoders and decoder on whole 320x200 pictures, in bytes of
// picture per second, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "formats/pcx.h"
#include "formats/tiers.h"
#include "pictures.h"

namespace {

using convert_bench::Texture;
constexpr size_t kWidth = 320, kHeight = 200;

// Second argument, where given: the codec tier, by its place in kCodecTiers.
formats::CodecTier tierOf(benchmark::State& state) {
    return formats::kCodecTiers[size_t(state.range(1))];
}

bool selectForm(benchmark::State& state) {
    if (formats::SelectCodecTier(tierOf(state))) return true;
    state.SkipWithError("tier not available on this processor");
    return false;
}

void setLabel(benchmark::State& state, Texture t, bool withForm = true) {
    formats::SelectCodecTier(formats::BestCodecTier());
    std::string label = convert_bench::TextureName(t);
    if (withForm) label += std::string(" ") + formats::CodecTierName(tierOf(state));
    state.SetLabel(label);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kWidth * kHeight));
}

void Memcpy(benchmark::State& state) {
    const Texture t = Texture(state.range(0));
    const auto px = convert_bench::Picture(t);
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        std::memcpy(out.data(), px.data(), px.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setLabel(state, t, false);
}

void Encode(benchmark::State& state, formats::PcxLineEncoder encoder) {
    if (!selectForm(state)) return;
    const Texture t = Texture(state.range(0));
    const auto px = convert_bench::Picture(t);
    std::vector<uint8_t> out(formats::MaxPcxLineEncoded(kWidth) * kHeight);
    size_t total = 0;
    for (auto _ : state) {
        size_t o = 0;
        for (size_t y = 0; y < kHeight; ++y)
            o += formats::EncodePcxLine(
                encoder, std::span<const uint8_t>(px).subspan(y * kWidth, kWidth), out.data() + o);
        total = o;
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["encoded"] = double(total);
    setLabel(state, t);
}

void EncodeA(benchmark::State& state) { Encode(state, formats::PcxLineEncoder::variantA); }
void EncodeB(benchmark::State& state) { Encode(state, formats::PcxLineEncoder::variantB); }

void Decode(benchmark::State& state) {
    if (!selectForm(state)) return;
    const Texture t = Texture(state.range(0));
    const auto px = convert_bench::Picture(t);
    std::vector<uint8_t> encoded(formats::MaxPcxLineEncoded(kWidth) * kHeight);
    size_t n = 0;
    for (size_t y = 0; y < kHeight; ++y)
        n += formats::EncodePcxLineA(std::span<const uint8_t>(px).subspan(y * kWidth, kWidth),
                                     encoded.data() + n);
    encoded.resize(n);
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        std::span<const uint8_t> source(encoded);
        for (size_t y = 0; y < kHeight; ++y) {
            auto r =
                formats::DecodePcxLine(source, std::span<uint8_t>(out).subspan(y * kWidth, kWidth));
            source = source.subspan(r.consumed);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != px) state.SkipWithError("decoded picture differs");
    setLabel(state, t);
}

BENCHMARK(Memcpy)->DenseRange(0, 2);
BENCHMARK(EncodeA)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}});
BENCHMARK(EncodeB)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}});
BENCHMARK(Decode)->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3}});

}  // namespace
