#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: CI's own faults, the rows of test/faults/table.sh planted in a
#         fresh clone of HEAD (stage:, passes:, ctest:), each of which
#         must end as its row says, saying what it wants: a slip in the
#         strace probe fails the dev stage, as two tests skip; the
#         sanitizers' variable misnamed fails the sanitize stage;
#         hardening flags that change no code dropped fail the release
#         preset's tests; a slip in the path of Wine's 32-bit loader
#         fails the windows stage; arm64 alone compares its libraries
#         with amd64's; a second run beside one stops at once
# needs:  cmake git flock
# writes: build/ci-log/ci-faults: each row's run, and its logs
. "$(dirname "$0")/../lib.sh"

clean_tree
check "the planted faults of the stages and presets" env FAULTS_LOGS="$(keep_folder)" bash test/faults/run.sh 'stage:*|passes:*|ctest:*'
