#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: packaging/rebuild.sh makes the release again from its record in
#         a fresh Debian 12, the same bytes; packaging/sources.sh fetches
#         a library's source with its checksum, and names one that no
#         archive has
# needs:  cmake git mmdebstrap dpkg-query
# writes: build/release
. "$(dirname "$0")/../lib.sh"

clean_tree
repack release
sh packaging/rebuild.sh "$(record_of build/release)" "" "$work/rebuilt"
record=$work/sources.buildinfo
sed -e 's/^Built-Using: .*/Built-Using: mingw-w64 (= '"$(dpkg-query -W -f='${source:Version}' mingw-w64-common)"')/' \
    "$(record_of build/release)" >"$record"
sh packaging/sources.sh "$work/sources" "$record"
(cd "$work/sources" && sha256sum -c SHA256SUMS && ls ./*.dsc)
sed -i 's/^Built-Using: .*/Built-Using: glibc (= 0.0-0)/' "$record"
refused 'cannot fetch the source glibc 0.0-0' -- sh packaging/sources.sh "$work/sources-missing" "$record"
