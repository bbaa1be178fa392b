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
# What check.sh could not check here, as it says: the notices that the
# tree keeps, against the library's Debian source, which CI does not fetch.
expect_unchecked "packaging/notices/glibc-libio against its source" "CI fetches no Debian source; check.sh --sources=DIR reads those that sources.sh fetches"
sh packaging/check.sh --build=build/release --out=build/release/release \
    --record="$(record_of build/release)" \
    --headers=build/release/stage/facts/notice-headers >build/release/check.log 2>&1 ||
    fail "check.sh, run by hand, refuses the release that packing passed: $(cat build/release/check.log)"
while IFS= read -r said; do
    said=${said#check.sh: not checked: }
    unchecked "${said%%: *}" "${said#*: }"
done < <(grep '^check\.sh: not checked: ' build/release/check.log)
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
