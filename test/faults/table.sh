# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults, one a row:
#
#   row WHERE 'WHAT' 'SAYS' PLANT [ARG...]
# shellcheck disable=SC2016 # the plants' words, as sed takes them

# In a fresh clone of HEAD, .ci/run CI=true STAGE...: each fails, saying so.
row stage:armhf "the armhf program built for ARMv8 (-march=armv8-a+simd in its toolchain file; without +simd it has no FPU for armhf)" "records Tag_CPU_arch: v8, where cortex-a7, the oldest CPU that it must run on" \
    sed -i '$a add_compile_options(-march=armv8-a+simd)' cmake/arm-linux-gnueabihf.cmake
row stage:armhf "a cross build's emulator without its CPU, as qemu-user's newest" "names no CPU (-cpu MODEL) for the program to run on" \
    sed -i 's/ -cpu ${cpu}//' cmake/linux-gnu.cmake
row stage:i386 "the i386 programs built for SSE2, which the i686 lacks (-msse2 -mfpmath=sse in its toolchain file)" "Path: 'qemu-i386;-cpu;pentium2" \
    sed -i '$a add_compile_options(-msse2 -mfpmath=sse)' cmake/i686-linux-gnu.cmake
row stage:release "the amd64 release built for a newer CPU than x86-64's first (-mavx2)" "fails on qemu64, the oldest CPU that it must run on (qemu-x86_64 -cpu qemu64)" \
    sed -i '0,/"HARDENING_ARCH": "-fcf-protection"/s//"HARDENING_ARCH": "-fcf-protection -mavx2"/' CMakePresets.json
row stage:release "Ninja's ./ in an object's path, left as it is" "no compile command for" \
    sed -i '/cmake_path(NORMAL_PATH object)/d' test/hardened.cmake
row stage:win32 "the 32-bit Windows program built for this machine's CPU (-march=native in its toolchain file)" "-march=native in the compile command of" \
    sed -i '$a add_compile_options(-march=native)' cmake/mingw-w64-i686.cmake
