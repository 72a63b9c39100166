// Codec tests run once per codec tier: the tier is the test's parameter (or
// the first of its parameters). A tier this processor lacks is reported as
// skipped, never passed untested.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "formats/tiers.h"

namespace formats {
inline void PrintTo(CodecTier tier, std::ostream* out) { *out << CodecTierName(tier); }
}  // namespace formats

namespace test_support {

inline auto AllCodecTiers() { return testing::ValuesIn(formats::kCodecTiers); }

inline std::string TierName(const testing::TestParamInfo<formats::CodecTier>& info) {
    return formats::CodecTierName(info.param);
}

// TEST_P over the tiers alone.
class CodecTierTest : public testing::TestWithParam<formats::CodecTier> {
protected:
    void SetUp() override {
        if (!formats::SelectCodecTier(GetParam()))
            GTEST_SKIP() << formats::CodecTierName(GetParam()) << " not on this processor";
    }
    void TearDown() override { formats::SelectCodecTier(formats::BestCodecTier()); }
};

// TEST_P over every tier with every case of a table; Case has a name.
template <class Case>
class CodecTierCaseTest : public testing::TestWithParam<std::tuple<formats::CodecTier, Case>> {
protected:
    void SetUp() override {
        const formats::CodecTier tier = std::get<0>(this->GetParam());
        if (!formats::SelectCodecTier(tier))
            GTEST_SKIP() << formats::CodecTierName(tier) << " not on this processor";
    }
    void TearDown() override { formats::SelectCodecTier(formats::BestCodecTier()); }
    const Case& testCase() const { return std::get<1>(this->GetParam()); }
};

template <class Case>
std::string TierAndCaseName(
    const testing::TestParamInfo<std::tuple<formats::CodecTier, Case>>& info) {
    return std::string(formats::CodecTierName(std::get<0>(info.param))) + "_" +
           std::get<1>(info.param).name;
}

}  // namespace test_support
