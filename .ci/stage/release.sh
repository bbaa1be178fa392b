#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the release workflow, built with Ninja as BUILDING.md says, and
#         its packages (lintian, an install in a scratch root); the plain
#         build as BUILDING.md gives it, with Make, its tests and its
#         install; that the hardening test fails a
#         build without hardening, naming each flag that it lacks, and
#         one without the packed relocations that it was linked for;
#         relinking with a changed libc.a; check.sh run by hand on the
#         release, naming what it could not check
# needs:  cmake ninja lintian cc ar
# writes: build/release, build/ci-plain, build/ci-unhardened
. "$(dirname "$0")/../lib.sh"

# With Ninja, as BUILDING.md says to: the other stages build with Make,
# which the presets take unless told, and a folder that Make configured
# would keep it.
export CMAKE_GENERATOR=Ninja
generator() { sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$1/CMakeCache.txt" 2>/dev/null; }
[[ -n $built || $(may_fail generator build/release) == Ninja ]] || rm -rf build/release
run_workflow release
made_with=$(generator build/release)
[[ $made_with == Ninja ]] || fail "build/release was not built with Ninja, but with $made_with"
check_deb "build/release/$(pack_of build/release '.*\.deb')"
# BUILDING.md's plain build, as a distribution makes it.
rm -rf build/ci-plain "$work/root"
cmake -B build/ci-plain -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build build/ci-plain -j 2 >/dev/null
checked_ctest --test-dir build/ci-plain -j 4 --output-on-failure --no-tests=error
DESTDIR="$work/root" cmake --install build/ci-plain >/dev/null
printed=$(echo 25 | "$work/root/usr/bin/tiered")
[[ $printed == 30.00 ]] || fail "the plain build's installed program does not give 30.00 for 25"
echo "the plain build passes its tests, and installs a program that runs"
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
