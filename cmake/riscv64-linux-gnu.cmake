# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# 64-bit RISC-V Linux (Debian's riscv64, from Debian 13: RV64GC), with
# Debian's cross compiler; tested on qemu's SiFive U54, an RV64GC.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(triple riscv64-linux-gnu)
set(multiarch riscv64-linux-gnu)
set(deb_arch riscv64)
set(package "g++-riscv64-linux-gnu (Debian 13 and later)")
set(qemu qemu-riscv64)
set(cpu sifive-u54)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
