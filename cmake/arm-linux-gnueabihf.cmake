# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 32-bit ARM Linux with hardware floating point (Debian's armhf: ARMv7 and
# later, as the 32-bit system of the Raspberry Pi 2 and later), with
# Debian's cross compiler.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(triple arm-linux-gnueabihf)
set(multiarch arm-linux-gnueabihf)
set(deb_arch armhf)
set(package g++-arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
