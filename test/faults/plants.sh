# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The plants of test/faults/table.sh that take more than a command, each
# run in its row's folder.

cut_short_prefix() { # the windows build's prefix as an interrupt left it, once Wine had begun to make it
    mkdir -p build/windows/wine
    printf '%s\r\n' "$(stat -c %Y /usr/share/wine/wine.inf)" >build/windows/wine/.update-timestamp
}
