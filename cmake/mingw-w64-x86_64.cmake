# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 64-bit Windows on msvcrt.dll, which every Windows since XP has, with
# Debian's MinGW-w64 (package g++-mingw-w64-x86-64).  The -posix compilers
# give std::mutex and std::thread, which GoogleTest needs.
set(MINGW_CRT msvcrt)
set(processor x86_64)
set(triple x86_64-w64-mingw32)
set(suffix -posix)
set(package g++-mingw-w64-x86-64-posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
