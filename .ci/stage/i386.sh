#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the linux-i386 workflow and its packages, on the oldest CPU of
#         its architecture; the same libraries as amd64's; relinking with
#         a changed libc.a
# needs:  cmake i686-linux-gnu-g++ qemu-i386 lintian
# writes: build/linux-i386, build/relink-linux-i386
. "$(dirname "$0")/../lib.sh"

linux_checks linux-i386 i686-linux-gnu -fcf-protection
