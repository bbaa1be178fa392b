# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 32-bit x86 Linux (Debian's i386: the i686 and later, without MMX or SSE,
# on Debian 12 and 13 alike), with Debian's cross compiler; tested on
# qemu's Pentium II, the oldest i686 that qemu has, which adds only MMX,
# which GCC does not use unasked.  x86 programs record no architecture:
# running there is the check.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(triple i686-linux-gnu)
set(multiarch i386-linux-gnu)
set(deb_arch i386)
set(package g++-i686-linux-gnu)
set(qemu qemu-i386)
set(cpu pentium2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
