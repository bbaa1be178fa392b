#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the release workflow and its packages (lintian, an install in a
#         scratch root); that the hardening test fails a
#         build without hardening, naming each flag that it lacks, and
#         one without the packed relocations that it was linked for;
#         relinking with a changed libc.a; check.sh run by hand on the
#         release, naming what it could not check
# needs:  cmake lintian cc ar
# writes: build/release, build/ci-unhardened
. "$(dirname "$0")/../lib.sh"

run_workflow release
check_deb "build/release/$(pack_of build/release '.*\.deb')"
checked_by_hand build/release
cmake --preset release -B build/ci-unhardened -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=-s \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >/dev/null
cmake --build build/ci-unhardened >/dev/null
refused "not position-independent" ".got.plt stays writable" "no stack protector" "no IBT and SHSTK marks" -- \
    ctest --test-dir build/ci-unhardened -R '^hardened$' --output-on-failure
# A program that was to have its relocations packed, and has not.
refused "no packed relative relocations (DT_RELR)" -- cmake -DREADELF=readelf -DOBJDUMP=objdump \
    -DEXE=build/ci-unhardened/tiered -DOBJECT=build/ci-unhardened/CMakeFiles/tiered.dir/src/main.cpp.o -DRELR=ON \
    -P test/hardened.cmake
sh test/relink.sh release cc ar -fcf-protection
