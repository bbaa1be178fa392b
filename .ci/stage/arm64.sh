#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the linux-arm64 workflow and its packages; the same libraries as
#         amd64's; relinking with a changed libc.a
# needs:  cmake aarch64-linux-gnu-g++ qemu-aarch64 lintian
# writes: build/linux-arm64
. "$(dirname "$0")/../lib.sh"

run_workflow linux-arm64
check_deb "build/linux-arm64/$(pack_of build/linux-arm64 '.*\.deb')" qemu-aarch64
# Both hold the same security releases of glibc and GCC's libraries.
if [[ -f $(record_of build/release) ]]; then
    [[ $(record_field "$(record_of build/release)" Built-Using) == $(record_field "$(record_of build/linux-arm64)" Built-Using) ]] ||
        fail "amd64 and arm64 link different library versions"
fi
sh test/relink.sh linux-arm64 aarch64-linux-gnu-gcc aarch64-linux-gnu-ar -mbranch-protection=standard
