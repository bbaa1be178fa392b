// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT

#include "tier_rule.h"

#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace {

// Checks tiered_value on both sides of every tier boundary and at the two ends of the 32-bit
// range. Each row of the table runs as a test of its own, named after its input, and the value
// must match bit for bit, so a product rounded differently fails.
struct tier_case {
    std::int32_t l;
    double value;
    bool in_range;
};

// Equal as bits: 0.0 and -0.0 differ here, as they do on output.
std::uint64_t bits(double d)
{
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

constexpr std::int32_t min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();

// The values are the binary64 products, written as their shortest decimals.
const tier_case cases[] = {
    {min, 0.0, false},
    {-1, 0.0, false},
    {0, 0.0, true},
    {1, 1.8, true},
    {7, 12.6, true},
    {9, 16.2, true},
    {10, 15.0, true},
    {15, 22.5, true},
    {19, 28.5, true},
    {20, 24.0, true},
    {21, 25.2, true},
    {23, 27.599999999999998, true},
    {24, 28.799999999999997, true},
    {25, 30.0, true},
    {29, 34.8, true},
    {30, 30.0, true},
    {31, 31.0, true},
    {max - 1, 2147483646.0, true},
    {max, 2147483647.0, true},
};

class tiered_value_test : public testing::TestWithParam<tier_case> {};

TEST_P(tiered_value_test, scales_by_the_tier_factor)
{
    const tier_case& c = GetParam();
    const scaled s = tiered_value(c.l);
    // Seventeen significant digits tell neighbouring doubles apart, so a miss by the last bit
    // shows in the message.
    EXPECT_EQ(bits(s.value), bits(c.value))
        << std::setprecision(17) << "got " << s.value << ", want " << c.value;
    EXPECT_EQ(s.in_range, c.in_range);
}

std::string case_name(const testing::TestParamInfo<tier_case>& info)
{
    // Widened before the negation, since -min does not fit in 32 bits: min gives minus_2147483648.
    // The sign is spelled out because a test name may not hold a '-'.
    const std::int64_t l = info.param.l;
    return l < 0 ? "minus_" + std::to_string(-l) : std::to_string(l);
}

INSTANTIATE_TEST_SUITE_P(table, tiered_value_test, testing::ValuesIn(cases), case_name);

// Wrong on purpose: run alone, it must fail, or the table could not.
const tier_case wrong[] = {{25, 31.0, true}};
INSTANTIATE_TEST_SUITE_P(must_fail, tiered_value_test, testing::ValuesIn(wrong), case_name);

} // namespace
