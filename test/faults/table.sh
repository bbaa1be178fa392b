# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults: row WHERE 'WHAT' 'SAYS' PLANT [ARG...]

# packages: a copy of a packaged build's outputs; check.sh must refuse.
row packages 'a Windows zip with a text whose lines end in LF alone' \
    'LICENSE.txt has a line end without CR before it (LF alone)' \
    in_zip 'sed -i "s/\r\$//" */LICENSE.txt'
