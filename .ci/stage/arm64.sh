#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the linux-arm64 workflow and its packages, on the oldest CPU of
#         its architecture; the same libraries as amd64's; relinking with
#         a changed libc.a
# needs:  cmake aarch64-linux-gnu-g++ qemu-aarch64 lintian
# writes: build/linux-arm64, build/relink-linux-arm64
. "$(dirname "$0")/../lib.sh"

linux_checks linux-arm64 aarch64-linux-gnu -mbranch-protection=standard
