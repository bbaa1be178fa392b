#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the sanitize workflow: every test under ASan and UBSan
# needs:  cmake
# writes: build/sanitize
. "$(dirname "$0")/../lib.sh"

run_workflow sanitize
