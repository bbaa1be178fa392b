# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 64-bit ARM Linux (Debian's arm64), with Debian's cross compiler.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(triple aarch64-linux-gnu)
set(multiarch aarch64-linux-gnu)
set(deb_arch arm64)
set(package g++-aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
