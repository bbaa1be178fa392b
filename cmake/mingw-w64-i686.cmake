# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 32-bit Windows on msvcrt.dll, which every Windows since XP has, with
# Debian's MinGW-w64 (package g++-mingw-w64-i686-posix).  The -posix
# compilers give std::mutex and std::thread, which GoogleTest needs.
set(MINGW_CRT msvcrt)
set(processor i686)
set(triple i686-w64-mingw32)
set(suffix -posix)
set(package g++-mingw-w64-i686-posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
