// SPDX-FileCopyrightText: 2026 The tiered developers
// SPDX-License-Identifier: MIT
//
// Built into the unit tests when valgrind is to run them: should it ever
// stop being applied, this fails, where the others would pass unchecked.

#include <valgrind/valgrind.h>

#include <gtest/gtest.h>

TEST(launcher, runs_the_unit_tests_under_valgrind)
{
    EXPECT_TRUE(RUNNING_ON_VALGRIND);
}
