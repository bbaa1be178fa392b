# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 32-bit ARM Linux with hardware floating point (Debian's armhf: ARMv7 and
# later, as the 32-bit system of the Raspberry Pi 2 and later), with
# Debian's cross compiler; tested on qemu's Cortex-A7, the Pi 2's.  Debian's
# own baseline (without NEON) has no qemu model.  The program's build
# attributes must say ARMv7: the C library's routines for NEON, chosen as
# it runs, make them say NEON and VFPv3 too, so only the architecture is
# held to it.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(triple arm-linux-gnueabihf)
set(multiarch arm-linux-gnueabihf)
set(deb_arch armhf)
set(package g++-arm-linux-gnueabihf)
set(qemu qemu-arm)
set(cpu cortex-a7)
set(cpu_record "Tag_CPU_arch: v7")
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
