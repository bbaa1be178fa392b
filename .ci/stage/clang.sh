#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: clang with libc++, the C++ library of macOS and FreeBSD, static
#         and dynamic, every test; the same answers as the GCC build on
#         thousands of inputs, and a program that differs found; a dynamic clang build packed stripped, whose
#         .deb names what it depends on
# needs:  cmake clang clang++ objdump dpkg-deb
# writes: build/release, build/ci-libc++-static, build/ci-libc++-dynamic, build/ci-clang
. "$(dirname "$0")/../lib.sh"

for kind in static dynamic; do
    CC=clang CXX=clang++ cmake --preset dev -B "build/ci-libc++-$kind" -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
        -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ -DTIERED_STATIC="$([[ $kind == static ]] && echo ON || echo OFF)" \
        -DTIERED_GOOGLETEST_SOURCE_DIR=/usr/src/googletest >/dev/null
    cmake --build "build/ci-libc++-$kind"
    checked_ctest --test-dir "build/ci-libc++-$kind" -j 4 --output-on-failure --no-tests=error
done
cmake --preset release >/dev/null && cmake --build build/release >/dev/null
check "libc++'s static build answers as GCC's" sh test/differential.sh build/release/tiered build/ci-libc++-static/tiered 3000
check "libc++'s dynamic build answers as GCC's" sh test/differential.sh build/release/tiered build/ci-libc++-dynamic/tiered 300
# A program that takes one byte more of the file than tiered does must
# answer differently, or the check could not fail.
printf '#!/bin/sh\n"%s"\nstatus=$?\ndd bs=1 count=1 >/dev/null 2>&1\nexit $status\n' "$PWD/build/release/tiered" >"$work/greedy"
chmod +x "$work/greedy"
refused "inputs answered differently" -- sh test/differential.sh build/release/tiered "$work/greedy" 200

# With libstdc++, a dynamic program linked unstripped is packed stripped,
# and its .deb says what it depends on.
CXX=clang++ cmake --preset release -B build/ci-clang -DTIERED_STATIC=OFF -DTIERED_HARDENED=OFF \
    -DCMAKE_EXE_LINKER_FLAGS= >/dev/null
cmake --build build/ci-clang >/dev/null
objdump -t build/ci-clang/tiered | grep -q 'no symbols' && fail "clang linked tiered stripped"
cmake --build build/ci-clang --target packages >/dev/null
mkdir -p "$work/package"
unpack "build/ci-clang/$(pack_of build/ci-clang '.*-Linux\.tar\.gz')" "$work/package"
objdump -t "$work"/package/*/bin/tiered | grep -q 'no symbols' || fail "the package's tiered has symbols"
dpkg-deb -f build/ci-clang/tiered_*_amd64.deb Depends | grep -q 'libc6' ||
    fail "a dynamic tiered's .deb does not depend on libc6"
