#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the linux-riscv64 workflow and its packages, on the oldest CPU of
#         its architecture; the same libraries as amd64's; relinking with
#         a changed libc.a
# needs:  cmake riscv64-linux-gnu-g++ qemu-riscv64 lintian
# writes: build/linux-riscv64, build/relink-linux-riscv64
. "$(dirname "$0")/../lib.sh"

linux_checks linux-riscv64 riscv64-linux-gnu ''
