# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults, one a row (test/faults/run.sh):
#
#   row WHERE 'WHAT' 'SAYS' PLANT [ARG...]

# In a fresh clone of HEAD, the preset configured, built and tested
# (ctest -R REGEX): each fails, saying so.
row ctest:dev:'^doc\.' "the rule changed at 10, with the unit and end-to-end tables changed to match" \
    "README.md: the tier table's row \"10 to 19\", at 10" \
    sed -i -e 's/l >= 10/l > 10/' -e 's/{10, 15\.0, true}/{10, 18.0, true}/' \
    -e 's/^\(tiered_case(\(tier_10\|zeros_octal\) .* OUT\) 15\.00)$/\1 18.00)/' \
    src/tier_rule.cpp test/tier_rule_test.cpp test/e2e/cases.cmake
row ctest:dev:'^doc\.' "the rule changed at 10, with the unit and end-to-end tables changed to match" \
    "doc/tiered.1: the tier table's row \"10 to 19\", at 10" \
    sed -i -e 's/l >= 10/l > 10/' -e 's/{10, 15\.0, true}/{10, 18.0, true}/' \
    -e 's/^\(tiered_case(\(tier_10\|zeros_octal\) .* OUT\) 15\.00)$/\1 18.00)/' \
    src/tier_rule.cpp test/tier_rule_test.cpp test/e2e/cases.cmake
row ctest:dev:'^doc\.' "a man page example with a wrong answer" "doc/tiered.1: \"\$ printf '12abc' | tiered\"" \
    sed -i 's/^18\.00$/21.60/' doc/tiered.1
row ctest:dev "the end-to-end runner reading what it expects for what the program wrote" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/file(READ "${out}" got HEX)/file(READ "${expected}" got HEX)/' test/e2e/run.cmake
row ctest:release "the end-to-end runner reading what it expects for what the program wrote" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/file(READ "${out}" got HEX)/file(READ "${expected}" got HEX)/' test/e2e/run.cmake
row ctest:dev:must_fail "the unit table comparing each value with itself" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/EXPECT_EQ(bits(s\.value), bits(c\.value))/EXPECT_EQ(bits(s.value), bits(s.value))/' test/tier_rule_test.cpp
row ctest:dev:must_fail "process.sh's cases taking any output" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/^\(    cmp -s "$tmp\/want" "$tmp\/out"\) || fail .*/\1 || true/' test/process.sh

# In a fresh clone of HEAD, CI=true .ci/run STAGE...: each fails, saying so.
row stage:clang "the differential check comparing a build's answers with themselves" \
    "this passed, and should have failed: sh test/differential.sh build/release/tiered" \
    sed -i 's/cmp -s "$1\.a" "$1\.b" ||/cmp -s "$1.a" "$1.a" ||/' test/differential.sh
