# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 64-bit ARM Linux (Debian's arm64: ARMv8.0-A and later), with Debian's
# cross compiler; tested on qemu's Cortex-A53, an ARMv8.0-A.  The program
# records no architecture of its own (its notes say only BTI and PAC,
# which are no-ops before ARMv8.3): running there is the check.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(multiarch aarch64-linux-gnu)
set(deb_arch arm64)
set(package g++-aarch64-linux-gnu)
set(qemu qemu-aarch64)
set(cpu cortex-a53)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
