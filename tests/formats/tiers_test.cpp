// The tiers the processor offers, read with the codecs' own CPUID, agree
// with the compiler's detection of the same features.
#include "formats/tiers.h"

#include <gtest/gtest.h>

namespace {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
TEST(CodecTiers, AvailableAsTheCompilersDetectionSays) {
    // Fills in the processor data that the __builtin_cpu_supports calls below read.
    __builtin_cpu_init();
    const bool ssse3 = __builtin_cpu_supports("ssse3");
    // Each tier takes in the one below it, so a feature missing low down also rules out everything
    // above. A processor with avx512f but no avx512vbmi2, for example, is expected to offer avx2
    // and not avx512.
    const bool avx2 = ssse3 && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                      __builtin_cpu_supports("bmi");
    const bool avx512 = avx2 && __builtin_cpu_supports("avx512f") &&
                        __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vbmi") &&
                        __builtin_cpu_supports("avx512vbmi2") && __builtin_cpu_supports("bmi2");
    EXPECT_TRUE(formats::CodecTierAvailable(formats::CodecTier::baseline));
    EXPECT_EQ(formats::CodecTierAvailable(formats::CodecTier::ssse3), ssse3);
    EXPECT_EQ(formats::CodecTierAvailable(formats::CodecTier::avx2), avx2);
    EXPECT_EQ(formats::CodecTierAvailable(formats::CodecTier::avx512), avx512);
    // Tested from the top down, so the highest tier whose flag is true is the one expected;
    // baseline remains when none is.
    const formats::CodecTier best = avx512  ? formats::CodecTier::avx512
                                    : avx2  ? formats::CodecTier::avx2
                                    : ssse3 ? formats::CodecTier::ssse3
                                            : formats::CodecTier::baseline;
    EXPECT_EQ(formats::BestCodecTier(), best);
}
#endif

}  // namespace
