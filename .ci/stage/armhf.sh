#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the linux-armhf workflow and its packages, on the oldest CPU of
#         its architecture; the same libraries as amd64's; relinking with
#         a changed libc.a
# needs:  cmake arm-linux-gnueabihf-g++ qemu-arm lintian
# writes: build/linux-armhf, build/relink-linux-armhf
. "$(dirname "$0")/../lib.sh"

linux_checks linux-armhf arm-linux-gnueabihf ''
