# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 64-bit Windows on the Universal C Runtime of Windows 10 and later (and of
# 7 SP1 and 8.1 with update KB2999226), with Debian's MinGW-w64 for it
# (package g++-mingw-w64-ucrt64, from Debian 13), whose one thread model
# is POSIX's.
set(MINGW_CRT ucrt)
set(processor x86_64)
set(triple x86_64-w64-mingw32ucrt)
set(suffix "")
set(package "g++-mingw-w64-ucrt64 (Debian 13 and later)")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
