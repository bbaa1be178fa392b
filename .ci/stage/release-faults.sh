#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the release step's planted faults: a wrong record, package,
#         control file, md5sums, notice or man page; an old program with
#         a new time; a tar that fails; two runs at once; an interrupt,
#         at the switch to the new release too; records that rebuild.sh
#         stops at before it makes a fresh Debian, one of a version that
#         Debian's archive lacks (from this machine's mirrors); each
#         named
# needs:  cmake apt-get
# writes: build/release
. "$(dirname "$0")/../lib.sh"

repack release
check "the release step's planted faults" sh test/release_faults.sh build/release
