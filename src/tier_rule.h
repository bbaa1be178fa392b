// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

struct scaled {
    double value;  // never negative
    bool in_range; // false for a negative l, which belongs to no tier
};

// l times the factor of its tier of ten: 1.8 up to 9, 1.5 up to 19,
// 1.2 up to 29, none from 30 up.
scaled tiered_value(std::int32_t l);
