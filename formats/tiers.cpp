#include "formats/tiers.h"

namespace formats {
namespace {

CodecTier& selection() {
    static CodecTier selected = BestCodecTier();
    return selected;
}

}  // namespace

const char* CodecTierName(CodecTier tier) {
    switch (tier) {
    case CodecTier::baseline: return "baseline";
    case CodecTier::ssse3: return "ssse3";
    case CodecTier::avx2: return "avx2";
    case CodecTier::avx512: return "avx512";
    }
    return "?";
}

bool CodecTierAvailable(CodecTier tier) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    switch (tier) {
    case CodecTier::baseline: return true;
    case CodecTier::ssse3: return __builtin_cpu_supports("ssse3");
    case CodecTier::avx2:
        return CodecTierAvailable(CodecTier::ssse3) && __builtin_cpu_supports("avx2") &&
               __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi");
    case CodecTier::avx512:
        return CodecTierAvailable(CodecTier::avx2) && __builtin_cpu_supports("avx512f") &&
               __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
               __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    }
    return false;
#else
    return tier == CodecTier::baseline;
#endif
}

CodecTier BestCodecTier() {
    CodecTier best = CodecTier::baseline;
    for (CodecTier tier : kCodecTiers)
        if (CodecTierAvailable(tier)) best = tier;
    return best;
}

bool SelectCodecTier(CodecTier tier) {
    if (!CodecTierAvailable(tier)) return false;
    selection() = tier;
    return true;
}

CodecTier SelectedCodecTier() { return selection(); }

}  // namespace formats
