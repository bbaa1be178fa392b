#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the windows workflow and its zip; its tests again after a pause
#         and after a Wine upgrade, leaving nothing running; two build
#         folders' tests side by side; a dynamic build with tests refused
# needs:  cmake wine wineserver zip unzip
# writes: build/windows, build/ci-windows-2, build/ci-windows-dynamic
. "$(dirname "$0")/../lib.sh"

windows_checks windows
# Each build folder has a prefix of its own: two folders' tests run side
# by side.
cmake --preset windows -B build/ci-windows-2 >/dev/null
cmake --build build/ci-windows-2 >/dev/null
ctest --test-dir build/windows -j 4 >"$work/first.log" 2>&1 &
first=$!
ctest --test-dir build/ci-windows-2 -j 4 >"$work/second.log" 2>&1 ||
    { cat "$work/second.log"; fail "a second build folder's Windows tests failed beside the first's"; }
wait "$first" || { cat "$work/first.log"; fail "the Windows tests failed beside a second build folder's"; }
refused "-DTIERED_STATIC=ON" -- cmake --preset windows -B build/ci-windows-dynamic -DTIERED_STATIC=OFF
