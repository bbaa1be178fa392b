#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the release step's planted faults, the rows of
#         test/faults/table.sh for packages and the tree (a wrong record,
#         package, control file, md5sums, notice or man page; a lost
#         notice; an old program with a new time); and, in
#         test/release_faults.sh, a tar that fails, two runs at once and
#         an interrupt, at the switch to the new release too, which leaves
#         nothing in its temporary folder; each named
# needs:  cmake
# writes: build/release, build/ci-log/release-faults: each row's log
. "$(dirname "$0")/../lib.sh"

repack release
check "the release step's planted faults, the rows of packages and tree" env FAULTS_LOGS="$(keep_folder)" bash test/faults/run.sh 'packages|tree' build/release
check "the release step's planted faults" sh test/release_faults.sh build/release
