#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the release step's planted faults: a wrong record or package, a
#         tar that fails, an interrupt
# needs:  cmake
# writes: build/release
. "$(dirname "$0")/../lib.sh"

repack release
sh test/release_faults.sh build/release
