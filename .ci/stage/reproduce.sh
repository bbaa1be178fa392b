#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the same packages, records and checksums, byte for byte (the
#         records less the builder's date, taints and environment): from
#         another clone, on a tmpfs, at another path, owned by another user
#         who builds it with Ninja on one CPU, with umask 077, in another
#         time zone and locale; from an export by git archive, which has no
#         git at all; and the packages take the time of the commit that
#         they pack
# needs:  cmake git ninja runuser taskset
# writes: build/release, build/linux-arm64, build/linux-i386, build/linux-armhf,
#         build/windows, build/windows-win32
. "$(dirname "$0")/../lib.sh"

clean_tree
presets=(release linux-arm64 linux-i386 linux-armhf windows windows-win32)
repack "${presets[@]}"
mkdir "$work/tmpfs"
mount -t tmpfs -o mode=0755,size=4g tmpfs "$work/tmpfs"
git clone -q . "$work/tmpfs/elsewhere/tiered"
chown -R nobody:nogroup "$work/tmpfs/elsewhere"
cpu=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)
(
    cd "$work/tmpfs/elsewhere/tiered"
    export -f pack_only
    runuser -u nobody -- env HOME="$PWD" TZ=Asia/Shanghai LC_ALL=C.UTF-8 CMAKE_GENERATOR=Ninja \
        taskset -c "$cpu" bash -c "umask 077 && pack_only ${presets[*]}"
) >"$work/elsewhere.log" 2>&1 || fail "$(cat "$work/elsewhere.log")"
for build in "${presets[@]}"; do
    same "$work/tmpfs/elsewhere/tiered" "build/$build"
done
# An export's record says that the time came from the export; the rest of
# it is the same.
mkdir "$work/export"
git archive HEAD | tar -x -C "$work/export"
(cd "$work/export" && pack_only release windows) >"$work/export.log" 2>&1 || fail "$(cat "$work/export.log")"
for build in build/release build/windows; do
    same "$work/export" "$build" buildinfo
    cmp <(record_stable "$(record_of "$build")" | grep -v '^X-Tiered-Source-Date: ') \
        <(record_stable "$(record_of "$work/export/$build")" | grep -v '^X-Tiered-Source-Date: ')
    grep -q '^X-Tiered-Source-Date: .*, from the export$' "$(record_of "$work/export/$build")"
done
# A commit made after configuring dates the packages too, and the record
# says where a time came from.
git clone -q . "$work/later"
(
    cd "$work/later"
    cmake --preset release -DBUILD_TESTING=OFF >/dev/null
    GIT_COMMITTER_DATE=@1800000000 git -c user.name=ci -c user.email=ci@localhost commit -q --allow-empty -m later
    cmake --build --preset release-packages >/dev/null
    grep -q "^X-Tiered-Commit: $(git rev-parse HEAD)\$" build/release/*.buildinfo
    grep -q "^X-Tiered-Source-Date: 1800000000 (.*), the time of commit $(git rev-parse HEAD)\$" build/release/*.buildinfo
    SOURCE_DATE_EPOCH=1700000000 cmake --build --preset release-packages >/dev/null
    grep -q '^X-Tiered-Source-Date: 1700000000 (.*), from SOURCE_DATE_EPOCH$' build/release/*.buildinfo
) 2>&1 || fail "the packages do not take the time of the commit they pack"
umount "$work/tmpfs"
