# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults: row WHERE WHAT SAYS PLANT [ARG...]

# A stage that stops checking, or a stage that no one runs.
row stage:lint "the clang stage's tests let fail, by || true" 'these let a failing command pass unseen' \
    sed -i 's/--output-on-failure --no-tests=error$/& || true/' .ci/stage/clang.sh
row stage:bench "the bench stage's one command commented out" 'the bench stage ended well, but checked nothing' \
    sed -i 's/^check "the benchmark/# &/' .ci/stage/bench.sh
row stage:lint 'memcheck dropped from .ci/stages' '.ci/stage/memcheck.sh is not named in .ci/stages' \
    sed -i '/^memcheck /d' .ci/stages
row stage:lint 'CONTRIBUTING.md naming a stage that does not exist' 'names coverage, which is no stage of .ci/stages' \
    sed -i 's/`clang`, `paths`/`clang`, `coverage`, `paths`/' CONTRIBUTING.md

