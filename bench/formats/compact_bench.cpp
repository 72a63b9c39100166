// The compact packer on detailed 320x200 pictures, beside LZ4's default
// compressor on the same pictures: time per picture and packed sizes (the
// "packed" counter; "rules" is the same picture packed by the rules).
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <string>
#include <vector>

#include "formats/codec.h"
#include "formats/compact_packer.h"
#include "formats/cps.h"
#include "tests/picture_fixtures/detailed_pictures.h"

namespace {

using picture_fixtures::Detail;

// The benchmark argument is an index into this table, so a change in its length must be matched in
// the ranges at the registrations below.
constexpr Detail kPictures[] = {Detail::gradient,     Detail::noisyGradient, Detail::dithered,
                                Detail::smallRegions, Detail::photo,         Detail::noise};

Detail DetailOf(const benchmark::State& state) {
    return kPictures[static_cast<size_t>(state.range(0))];
}

// Throughput is in unpacked bytes, so both packers are measured on the same scale whatever size
// they reach.
void Report(benchmark::State& state, size_t pictureBytes, size_t packed) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pictureBytes));
    state.counters["packed"] = static_cast<double>(packed);
    state.SetLabel(picture_fixtures::DetailName(DetailOf(state)));
}

void BM_EncodeBackCopyCompact(benchmark::State& state) {
    const auto picture = picture_fixtures::DetailedPicture(DetailOf(state));
    // Room for the largest result the compact packer can give; n keeps the size from the last
    // iteration.
    std::vector<uint8_t> out(formats::MaxBackCopyCompactPacked(picture.size()));
    size_t n = 0;
    for (auto _ : state) {
        n = formats::EncodeBackCopyCompact(picture, out);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    Report(state, picture.size(), n);
    // The comparison size comes from one run of the other packer after the loop, so it adds
    // nothing to the time.
    state.counters["rules"] = static_cast<double>(formats::EncodeBackCopy(picture).size());
    // A second SetLabel replaces the first, so this must follow Report and has to repeat the
    // picture's name.
    if (n > formats::cpsMaxPacked)
        state.SetLabel(std::string(picture_fixtures::DetailName(DetailOf(state))) +
                       ", too large for a CPS");
}

void BM_Lz4CompressDefault(benchmark::State& state) {
    const auto picture = picture_fixtures::DetailedPicture(DetailOf(state));
    const int size = static_cast<int>(picture.size());
    // With the worst-case bound as output size, the compressor cannot fail for lack of room.
    std::vector<char> out(static_cast<size_t>(LZ4_compressBound(size)));
    int n = 0;
    for (auto _ : state) {
        n = LZ4_compress_default(reinterpret_cast<const char*>(picture.data()), out.data(), size,
                                 static_cast<int>(out.size()));
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    Report(state, picture.size(), static_cast<size_t>(n));
}

// The range 0 to 5 covers the six entries of kPictures.
BENCHMARK(BM_EncodeBackCopyCompact)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4CompressDefault)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

}  // namespace
