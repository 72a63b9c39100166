// PCX line encoders and decoder on whole 320x200 pictures, in bytes of
// picture per second, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "formats/pcx.h"
#include "pictures.h"

namespace {

using convert_bench::Texture;
constexpr size_t kWidth = 320, kHeight = 200;

void setLabel(benchmark::State& state, Texture t) {
    state.SetLabel(convert_bench::TextureName(t));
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
    setLabel(state, t);
}

void Encode(benchmark::State& state, formats::PcxLineEncoder encoder) {
    const Texture t = Texture(state.range(0));
    const auto px = convert_bench::Picture(t);
    std::vector<uint8_t> out(formats::MaxPcxLineEncoded(kWidth) * kHeight);
    size_t total = 0;
    for (auto _ : state) {
        size_t o = 0;
        for (size_t y = 0; y < kHeight; ++y)
            o += formats::EncodePcxLine(encoder, std::span<const uint8_t>(px).subspan(y * kWidth, kWidth), out.data() + o);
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
    const Texture t = Texture(state.range(0));
    const auto px = convert_bench::Picture(t);
    std::vector<uint8_t> encoded(formats::MaxPcxLineEncoded(kWidth) * kHeight);
    size_t n = 0;
    for (size_t y = 0; y < kHeight; ++y)
        n += formats::EncodePcxLineA(std::span<const uint8_t>(px).subspan(y * kWidth, kWidth), encoded.data() + n);
    encoded.resize(n);
    std::vector<uint8_t> out(px.size());
    for (auto _ : state) {
        std::span<const uint8_t> source(encoded);
        for (size_t y = 0; y < kHeight; ++y) {
            auto r = formats::DecodePcxLine(source, std::span<uint8_t>(out).subspan(y * kWidth, kWidth));
            source = source.subspan(r.consumed);
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != px) state.SkipWithError("decoded picture differs");
    setLabel(state, t);
}

#define TEXTURES DenseRange(0, 2)
BENCHMARK(Memcpy)->TEXTURES;
BENCHMARK(EncodeA)->TEXTURES;
BENCHMARK(EncodeB)->TEXTURES;
BENCHMARK(Decode)->TEXTURES;

}  // namespace
