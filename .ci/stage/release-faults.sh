#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the release step's planted faults: a wrong record or package, a
#         tar that fails, an interrupt; and the checks' own: a test that
#         skips, a sanitizer and hardening flags lost from the presets,
#         each failing its workflow in CI, named
# needs:  cmake
# writes: build/release
. "$(dirname "$0")/../lib.sh"

repack release
sh test/release_faults.sh build/release
bash test/check_faults.sh
