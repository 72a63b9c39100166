#include "formats/tiers.h"

#include <cstdint>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TIERS_X86 1
// (The C library's header is C: clang's C++ has no _Bool for it.)
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define TIERS_FROM_LIBC 1
#else
#include <cpuid.h>
#endif
#endif

namespace formats {
namespace {

#if defined(TIERS_X86)
// What the processor has and the system saves on a switch. Each CPUID
// instruction costs a trip to the hypervisor on a virtual machine (about
// 5 us here): where the C library has read them already for its own
// choices, its answers are taken, which asks the processor nothing more.
struct Features {
    bool ssse3 = false, popcnt = false, avx2 = false, bmi1 = false, bmi2 = false;
    bool avx512f = false, avx512bw = false, avx512vbmi = false, avx512vbmi2 = false;
};

#if defined(TIERS_FROM_LIBC)
// "Active": the processor has it and the system saves its registers.
Features readFeatures() {
    Features f;
    f.ssse3 = CPU_FEATURE_ACTIVE(SSSE3);
    f.popcnt = CPU_FEATURE_ACTIVE(POPCNT);
    f.avx2 = CPU_FEATURE_ACTIVE(AVX2);
    f.bmi1 = CPU_FEATURE_ACTIVE(BMI1);
    f.bmi2 = CPU_FEATURE_ACTIVE(BMI2);
    f.avx512f = CPU_FEATURE_ACTIVE(AVX512F);
    f.avx512bw = CPU_FEATURE_ACTIVE(AVX512BW);
    f.avx512vbmi = CPU_FEATURE_ACTIVE(AVX512_VBMI);
    f.avx512vbmi2 = CPU_FEATURE_ACTIVE(AVX512_VBMI2);
    return f;
}
#else
// Read once with three CPUID instructions, no more than the tiers need.
uint64_t savedStates() {
    uint32_t low, high;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return uint64_t(high) << 32 | low;
}

Features readFeatures() {
    Features f;
    unsigned maxLeaf, a, b, c, d;
    __cpuid(0, maxLeaf, b, c, d);
    if (maxLeaf < 1) return f;
    __cpuid(1, a, b, c, d);
    f.ssse3 = c & bit_SSSE3;
    f.popcnt = c & bit_POPCNT;
    const uint64_t states = (c & bit_OSXSAVE) ? savedStates() : 0;
    const bool ymm = (c & bit_AVX) && (states & 0x06) == 0x06;  // SSE and AVX registers
    const bool zmm = ymm && (states & 0xE0) == 0xE0;            // mask and 512-bit registers
    if (maxLeaf < 7) return f;
    __cpuid_count(7, 0, a, b, c, d);
    f.avx2 = ymm && (b & bit_AVX2);
    f.bmi1 = b & bit_BMI;
    f.bmi2 = b & bit_BMI2;
    f.avx512f = zmm && (b & bit_AVX512F);
    f.avx512bw = zmm && (b & bit_AVX512BW);
    f.avx512vbmi = zmm && (c & bit_AVX512VBMI);
    f.avx512vbmi2 = zmm && (c & bit_AVX512VBMI2);
    return f;
}
#endif

const Features& features() {
    static const Features f = readFeatures();
    return f;
}
#endif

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
#if defined(TIERS_X86)
    const Features& f = features();
    switch (tier) {
    case CodecTier::baseline: return true;
    case CodecTier::ssse3: return f.ssse3;
    case CodecTier::avx2:
        return CodecTierAvailable(CodecTier::ssse3) && f.avx2 && f.popcnt && f.bmi1;
    case CodecTier::avx512:
        return CodecTierAvailable(CodecTier::avx2) && f.avx512f && f.avx512bw && f.avx512vbmi &&
               f.avx512vbmi2 && f.bmi2;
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
