#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the SBOM of every package that the stages made in build/: valid
#         CycloneDX 1.5
# needs:
# writes: nothing
. "$(dirname "$0")/../lib.sh"

sboms build
