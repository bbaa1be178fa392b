#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the windows-win32 workflow, its zip and the winget and scoop
#         manifests of it, under 32-bit Wine; its tests again after a
#         pause and after a Wine upgrade, leaving nothing running
# needs:  cmake wine wineserver zip unzip python3 i686-w64-mingw32-g++-posix
# writes: build/windows-win32
. "$(dirname "$0")/../lib.sh"

windows_checks windows-win32
