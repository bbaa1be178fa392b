#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the memcheck workflow: every test that runs a program, under
#         valgrind
# needs:  cmake valgrind
# writes: build/memcheck
. "$(dirname "$0")/../lib.sh"

run_workflow memcheck
# Each test's command names valgrind, but those that run no program of
# the build (they read it, or build another project), and
# process.file_size_limit, whose limit of 0 valgrind cannot start under.
ctest --test-dir build/memcheck -N -V >"$work/tests"
awk '
    /^ *[0-9]+: Test command: / { command = $0 }
    /^ *Test +#[0-9]+: / {
        name = $NF
        if (name !~ /^(hardened|self_contained|subproject|man\..*|process\.file_size_limit)$/ && command !~ /valgrind/) {
            print "memcheck: " name " runs without valgrind: " command
            bad = 1
        }
    }
    END { exit bad }' "$work/tests"
