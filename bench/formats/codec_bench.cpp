// Codec speed on the 320x200 pictures of every kind, in picture bytes per
// second: the back-copy decoder beside memcpy and LZ4's decoder, the
// back-copy packers beside LZ4's default compressor, the XOR delta. Each
// timed call is checked once before it is timed: a codec that fails on its
// first command must not look fast.
#include <benchmark/benchmark.h>
#include <lz4.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/pictures.h"
#include "formats/codec.h"
#include "formats/compact_packer.h"
#include "formats/tiers.h"

namespace {

using formats::DecodeBackCopy;
using Bytes = std::vector<uint8_t>;

// The first argument of every benchmark here is an index into the picture kinds, which Kinds and
// KindsAndTiers keep between 0 and kKindCount - 1. Each benchmark makes its picture from it,
// checks one round trip, times the call, then hands the sizes to Report.
bench::Kind KindOf(const benchmark::State& state) { return bench::KindAt(state.range(0)); }

// Second argument, where given: the codec tier, by its place in kCodecTiers.
formats::CodecTier TierOf(const benchmark::State& state) {
    // Reads a second argument, so only benchmarks registered with KindsAndTiers may get here;
    // those under Kinds have just one.
    return formats::kCodecTiers[static_cast<size_t>(state.range(1))];
}

// Selects the tier for the run; restores the best one when it ends.
class Tier {
public:
    // The selection outlives this object's constructor and applies to the codec calls that follow,
    // so a benchmark makes its Tier before it packs, checks or times anything. When selection
    // fails the run is already marked as skipped, and the caller must still return by testing the
    // object.
    explicit Tier(benchmark::State& state) : selected_(formats::SelectCodecTier(TierOf(state))) {
        if (!selected_) state.SkipWithError("tier not available on this processor");
    }
    // Runs on every way out of the benchmark, early returns included, so that the benchmarks
    // without a tier argument are not left on a slower tier chosen by an earlier run.
    ~Tier() { formats::SelectCodecTier(formats::BestCodecTier()); }
    explicit operator bool() const { return selected_; }

private:
    bool selected_;
};

// False, with the run marked failed, when the call did not give what it must.
bool Checked(benchmark::State& state, bool good, const char* what) {
    // SkipWithError does not leave the benchmark function, so callers return when this gives
    // false.
    if (!good) state.SkipWithError(what);
    return good;
}

// Call it after the timed loop, when the iteration count is final. The rate counts unpacked
// picture bytes for packers and decoders alike, so their figures compare directly. Pass withTier
// only where the benchmark has a tier argument, since the label then reads it.
void Report(benchmark::State& state, size_t pictureBytes, const std::string& detail = {},
            bool withTier = false) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * pictureBytes));
    std::string label = bench::KindName(KindOf(state));
    if (withTier) label += std::string(" ") + formats::CodecTierName(TierOf(state));
    state.SetLabel(detail.empty() ? label : label + " " + detail);
}

// Decodes into a fresh zeroed buffer of exactly the picture's size, so both a refused stream and
// wrong output give false.
bool BackCopyDecodes(const Bytes& packed, const Bytes& picture) {
    Bytes out(picture.size());
    return DecodeBackCopy(packed, out, out.size()) && out == picture;
}

// The caller has already checked that the stream decodes. The result is only kept alive here, and
// ClobberMemory makes the compiler treat the output bytes as read, so the decoding cannot be
// dropped.
void TimeBackCopyDecode(benchmark::State& state, const Bytes& picture, const Bytes& packed) {
    Bytes out(picture.size());
    for (auto _ : state) {
        bool ok = DecodeBackCopy(packed, out, out.size());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    Report(state, picture.size(), "packed " + std::to_string(packed.size()), true);
}

void BM_DecodeBackCopy(benchmark::State& state) {
    const Tier tier(state);
    if (!tier) return;
    const auto picture = bench::Picture(KindOf(state));
    // Packing happens once, outside the timed loop, so only the decoder counts.
    const auto packed = formats::EncodeBackCopy(picture);
    if (!Checked(state, BackCopyDecodes(packed, picture), "decoded picture differs")) return;
    TimeBackCopyDecode(state, picture, packed);
}

// The same pictures packed with copy commands too, as the compact packer
// makes them.
void BM_DecodeBackCopyWithCopies(benchmark::State& state) {
    const Tier tier(state);
    if (!tier) return;
    const auto picture = bench::Picture(KindOf(state));
    const auto packed = formats::EncodeBackCopyCompact(picture);
    if (!Checked(state, BackCopyDecodes(packed, picture), "decoded picture differs")) return;
    TimeBackCopyDecode(state, picture, packed);
}

void BM_EncodeBackCopy(benchmark::State& state) {
    const Tier tier(state);
    if (!tier) return;
    const auto picture = bench::Picture(KindOf(state));
    // The packer writes into a buffer the caller supplies, sized here for its largest possible
    // result; the return value says how much was used.
    Bytes out(formats::MaxBackCopyPacked(picture.size()));
    size_t n = formats::EncodeBackCopy(picture, out);
    // BackCopyDecodes takes the whole vector as the stream, so the unused tail is cut off for the
    // check.
    out.resize(n);
    if (!Checked(state, n > 0 && BackCopyDecodes(out, picture), "packed stream does not decode"))
        return;
    // The timed calls need the full room again. Shrinking kept the vector's capacity, so this does
    // not allocate.
    out.resize(formats::MaxBackCopyPacked(picture.size()));
    for (auto _ : state) {
        n = formats::EncodeBackCopy(picture, out);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    Report(state, picture.size(), "packed " + std::to_string(n), true);
}

// The compact packer on the same kinds, beside the rules' packer and LZ4.
void BM_EncodeCompactPacker(benchmark::State& state) {
    const auto picture = bench::Picture(KindOf(state));
    Bytes out(formats::MaxBackCopyCompactPacked(picture.size()));
    size_t n = formats::EncodeBackCopyCompact(picture, out);
    // Copies the first n bytes for the check, which leaves the output at full size for the timed
    // loop.
    if (!Checked(state,
                 n > 0 && BackCopyDecodes(Bytes(out.begin(), out.begin() + long(n)), picture),
                 "packed stream does not decode"))
        return;
    for (auto _ : state) {
        n = formats::EncodeBackCopyCompact(picture, out);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    Report(state, picture.size(), "packed " + std::to_string(n));
}

// A frame change as in an animation: a block of the picture moves.
void BM_ApplyXorDelta(benchmark::State& state) {
    const auto from = bench::Picture(KindOf(state));
    auto to = from;
    // A block 120 wide and 80 high takes the pixels 7 to the right and 5 below. The first one,
    // to[19300], comes from from[20907]; the furthest source is x 226, y 144, still inside the
    // picture.
    for (int y = 60; y < 140; ++y)
        for (int x = 100; x < 220; ++x) to[y * 320 + x] = from[(y + 5) * 320 + x + 7];
    const auto delta = formats::EncodeXorDelta(from, to);
    // The delta is applied in place. The check turns this copy into the next frame, and as XOR
    // undoes itself, each timed call flips it between the two frames with the same amount of work.
    auto target = from;
    if (!Checked(state, formats::ApplyXorDelta(delta, target, target.size()) && target == to,
                 "delta does not give the next frame"))
        return;
    for (auto _ : state) {
        bool ok = formats::ApplyXorDelta(delta, target, target.size());
        benchmark::DoNotOptimize(ok);
        benchmark::ClobberMemory();
    }
    Report(state, target.size(), "delta " + std::to_string(delta.size()));
}

// The floor for the decoders: the cost of merely moving as many bytes as the picture holds.
void BM_Memcpy(benchmark::State& state) {
    const auto picture = bench::Picture(KindOf(state));
    Bytes out(picture.size());
    for (auto _ : state) {
        std::memcpy(out.data(), picture.data(), picture.size());
        benchmark::ClobberMemory();
    }
    Report(state, picture.size());
}

// Sizes the output by LZ4's worst case, so it cannot run out of room: 64266 bytes for a picture of
// 64000. The vector stays that long, and the returned count, 0 on failure, is the real packed
// size. On repeated calls with the same vector the resize changes nothing.
int Lz4Compress(const Bytes& picture, std::vector<char>& out) {
    out.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(picture.size()))));
    return LZ4_compress_default(reinterpret_cast<const char*>(picture.data()), out.data(),
                                static_cast<int>(picture.size()), static_cast<int>(out.size()));
}

// Needs n because the vector is longer than the packed data. LZ4_decompress_safe returns the
// decoded size, or a negative number for bad input, so one comparison covers failure and short
// output.
bool Lz4Decodes(const std::vector<char>& packed, int n, const Bytes& picture) {
    Bytes out(picture.size());
    const int got = LZ4_decompress_safe(packed.data(), reinterpret_cast<char*>(out.data()), n,
                                        static_cast<int>(out.size()));
    return got == static_cast<int>(picture.size()) && out == picture;
}

void BM_Lz4Decode(benchmark::State& state) {
    const auto picture = bench::Picture(KindOf(state));
    std::vector<char> packed;
    const int n = Lz4Compress(picture, packed);
    if (!Checked(state, n > 0 && Lz4Decodes(packed, n, picture), "LZ4 round trip differs")) return;
    std::vector<char> out(picture.size());
    for (auto _ : state) {
        int got = LZ4_decompress_safe(packed.data(), out.data(), n, static_cast<int>(out.size()));
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }
    Report(state, picture.size(), "packed " + std::to_string(n));
}

// LZ4's default compressor, the peer of the back-copy packers.
void BM_Lz4Encode(benchmark::State& state) {
    const auto picture = bench::Picture(KindOf(state));
    std::vector<char> packed;
    int n = Lz4Compress(picture, packed);
    if (!Checked(state, n > 0 && Lz4Decodes(packed, n, picture), "LZ4 round trip differs")) return;
    for (auto _ : state) {
        n = Lz4Compress(picture, packed);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    Report(state, picture.size(), "packed " + std::to_string(n));
}

void Kinds(benchmark::internal::Benchmark* b) { b->DenseRange(0, bench::kKindCount - 1); }

// Runs every kind on every tier. The order within each pair matters: KindOf reads the first value
// and TierOf the second.
void KindsAndTiers(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < bench::kKindCount; ++kind)
        for (int tier = 0; tier < int(std::size(formats::kCodecTiers)); ++tier)
            b->Args({kind, tier});
}

BENCHMARK(BM_Memcpy)->Apply(Kinds);
BENCHMARK(BM_Lz4Decode)->Apply(Kinds);
BENCHMARK(BM_Lz4Encode)->Apply(Kinds);
// The benchmarks that make a Tier are registered with both arguments; the others get the kind
// alone.
BENCHMARK(BM_DecodeBackCopy)->Apply(KindsAndTiers);
BENCHMARK(BM_DecodeBackCopyWithCopies)->Apply(KindsAndTiers);
BENCHMARK(BM_EncodeBackCopy)->Apply(KindsAndTiers);
BENCHMARK(BM_EncodeCompactPacker)->Apply(Kinds);
BENCHMARK(BM_ApplyXorDelta)->Apply(Kinds);

}  // namespace
