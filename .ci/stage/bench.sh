#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the benchmark's smoke run, which fails if tiered starts up 5%
#         over the floor of the C++ streams or reads a large input dearer
#         than C's scanf
# needs:  valgrind cc c++
# writes: nothing of the tree's
. "$(dirname "$0")/../lib.sh"

check "the benchmark's smoke run" bench/startup.sh --smoke
