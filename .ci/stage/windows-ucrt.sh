#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the windows-ucrt workflow and its zip, as the windows stage does
# needs:  cmake wine wineserver zip unzip x86_64-w64-mingw32ucrt-g++
# writes: build/windows-ucrt
. "$(dirname "$0")/../lib.sh"

windows_checks windows-ucrt
