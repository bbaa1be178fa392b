#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the release at a path with a space, an apostrophe and a
#         non-ASCII letter, reached through a symbolic link: the same
#         bytes; a changed tree's record says so; what configuring
#         refuses, naming the fix
# needs:  cmake git make
# writes: build/release, build/ci-*
. "$(dirname "$0")/../lib.sh"

clean_tree
repack release
tree="$work/My Projects/tïer'd" link=$work/link
mkdir -p "$tree"
git clone -q . "$tree/tiered"
ln -s "$tree/tiered" "$link"
(cd "$link" && cmake --preset release -DBUILD_TESTING=OFF && cmake --build --preset release-packages) >"$work/paths.log" 2>&1 ||
    fail "the release failed at a path with a space: $(tail -n 20 "$work/paths.log")"
same_outputs "$link" build/release
# Changed, the record names the commit -dirty, and the packing warns.
echo "// changed" >>"$link/src/tier_rule.cpp"
(cd "$link" && cmake --build --preset release-packages) >"$work/paths.log" 2>&1
grep -q "^X-Tiered-Commit: $(git rev-parse HEAD)-dirty\$" "$link"/build/release/tiered-*.buildinfo ||
    fail "a changed tree's record does not say -dirty"
grep -q 'warning: the tree has changes' "$work/paths.log" || fail "a changed tree was packed without a warning"
refused "single-configuration generator" -- cmake --preset release -B build/ci-multi -G "Ninja Multi-Config"
refused "absolute paths" -- cmake --preset release -B build/ci-relative -DTIERED_LIBRARY_DIRS=mylibc
refused "-DTIERED_INSTALL=ON" -- cmake --preset release -B build/ci-noinstall -DTIERED_INSTALL=OFF
# On a PATH without the cross compiler.
mkdir "$work/bin"
ln -s "$(command -v cmake)" "$(command -v make)" "$work/bin/"
refused "install g++-aarch64-linux-gnu" -- env PATH="$work/bin" cmake --preset linux-arm64 -B build/ci-nocross
