#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the dev workflow, every test; a static build with the unit tests
#         linked without a warning; and that the tests of each table are
#         all registered, or configuring stops
# needs:  cmake tar
# writes: build/dev, build/ci-static
. "$(dirname "$0")/../lib.sh"

run_workflow dev
cmake --preset dev -B build/ci-static -DTIERED_STATIC=ON -DCMAKE_EXE_LINKER_FLAGS=-Wl,--fatal-warnings
cmake --build build/ci-static
checked_ctest --test-dir build/ci-static -j 4 --output-on-failure --no-tests=error

# A table of tests that is no longer read stops configuring: in a copy of
# the tree as it is.
mkdir "$work/tree"
tar -c --exclude=./build --exclude=./.git --exclude=./.ci/node/node_modules . | tar -x -C "$work/tree"
sed -i '/^include(e2e\/cases.cmake)$/d' "$work/tree/test/CMakeLists.txt"
refused "e2e/cases.cmake" "not registered" -- cmake -S "$work/tree" -B "$work/tree/build" -DTIERED_UNIT_TESTS=OFF
