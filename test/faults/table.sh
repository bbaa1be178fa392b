# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults, one a row, which test/faults/run.sh makes and runs:
#
#   row WHERE 'WHAT' 'SAYS' PLANT [ARG...]
#
# PLANT, run in the row's folder, makes the fault WHAT: a command, or a
# function of plants.sh; the check of the place WHERE must then refuse
# it, saying SAYS (any run of white space as one space).

# In a fresh clone of HEAD, CI=true bash test/install_lines.sh ROOM, the
# document's install lines alone in a minimal Debian (lines:ROOM), fails.
row lines:README.md:12 "strace taken out of README's install line for the tests" "README.md's install lines, alone in a minimal Debian 12, leave tests of the release workflow unrun" \
    sed -i 's/^apt-get install -y libgtest-dev strace /apt-get install -y libgtest-dev /' README.md
row lines:README.md:13 "a Debian 13 install line that asks whether to go on" "README.md's line 'apt-get install gpgv' asks 'Do you want to continue?' in a minimal Debian 13, where no one answers: give -y" \
    sed -i 's/^apt-get install -y gpgv$/apt-get install gpgv/' README.md
