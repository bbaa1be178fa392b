// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT

#include "tier_rule.h"

scaled tiered_value(std::int32_t l)
{
    // Compare the integer itself, top tier first; converting l to double
    // is exact, so only the one multiplication rounds.
    const double x = l;
    if (l >= 30)
        return {x, true};
    if (l >= 20)
        return {x * 1.2, true};
    if (l >= 10)
        return {x * 1.5, true};
    if (l >= 0)
        return {x * 1.8, true};
    return {0.0, false};
}
