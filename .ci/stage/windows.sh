#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the windows workflow and its zip; its tests again after a pause
#         and after a Wine upgrade, leaving nothing running; two build
#         folders' tests side by side; a prefix made before Wine's 32-bit
#         half was installed; a prefix cut short while being made; a
#         dynamic build with tests refused
# needs:  cmake wine wineserver zip unzip
# writes: build/windows, build/ci-windows-2, build/ci-windows-dynamic
. "$(dirname "$0")/../lib.sh"

windows_checks windows
# Each build folder has a prefix of its own: two folders' tests run side
# by side.
cmake --preset windows -B build/ci-windows-2 >/dev/null
cmake --build build/ci-windows-2 >/dev/null
checked_ctest --test-dir build/windows -j 4 >"$work/first.log" 2>&1 &
first=$!
checked_ctest --test-dir build/ci-windows-2 -j 4 >"$work/second.log" 2>&1 ||
    { cat "$work/second.log"; fail "a second build folder's Windows tests failed beside the first's"; }
wait "$first" || { cat "$work/first.log"; fail "the Windows tests failed beside a second build folder's"; }
# A 64-bit prefix made before Wine's 32-bit half was installed, as the
# second folder's is once its 32-bit Windows is taken away, is brought up
# to date, and runs the program.  That half is wine32:i386, as dpkg knows
# it: not the path that cmake/wine.sh looks for, which is what this
# checks.  The win32 stage's install lines install it.
[[ -z ${CI_STAGES-} || " $CI_STAGES " == *" win32 "* ]] ||
    expect_unchecked "a prefix made before Wine's 32-bit half was installed" "only the win32 stage installs that half, and it is not in this run"
if [[ $(dpkg-query -W -f='${db:Status-Status}' wine32:i386 2>/dev/null) == installed ]]; then
    rm -rf build/ci-windows-2/wine/drive_c/windows/syswow64
    [[ $(echo 25 | sh cmake/wine.sh build/ci-windows-2/wine build/ci-windows-2/tiered.exe) == $'30.00\r' ]] ||
        fail "a prefix made before wine32 was installed does not run the program: cmake/wine.sh did not bring it up to date"
    sh cmake/wine.sh build/ci-windows-2/wine --stop
else
    unchecked "a prefix made before Wine's 32-bit half was installed" "wine32:i386 is not installed"
fi
# A prefix cut short while Wine made it, as an interrupt leaves it (its
# .update-timestamp, which Wine writes first), is made afresh, and runs
# the program.
prefix=build/ci-windows-2/wine
sh cmake/wine.sh "$prefix" --stop
rm -rf "$prefix" && mkdir "$prefix"
printf '%s\r\n' "$(stat -c %Y /usr/share/wine/wine.inf)" >"$prefix/.update-timestamp"
[[ $(echo 25 | sh cmake/wine.sh "$prefix" build/ci-windows-2/tiered.exe) == $'30.00\r' ]] ||
    fail "a prefix cut short while being made does not run the program: cmake/wine.sh took it as made"
sh cmake/wine.sh "$prefix" --stop
checked "a prefix cut short while being made"
refused "-DTIERED_STATIC=ON" -- cmake --preset windows -B build/ci-windows-dynamic -DTIERED_STATIC=OFF
