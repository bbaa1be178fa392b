#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the same packages, records and checksums, byte for byte (the
#         records less the builder's date, taints and environment): built
#         again by reprotest, which varies the time (faketime), the order
#         in which the file system lists a folder (disorderfs), the path,
#         HOME, the locale, the time zone, the umask, the CPUs, the host
#         name, what uname says and the environment, with diffoscope
#         showing any difference; that it finds an SBOM dated by the
#         month of its build and a tarball in the order of its folder;
#         from a clone on a tmpfs, owned by another user who builds it
#         with Ninja on one CPU, with umask 077; from an export by git
#         archive, which has no git at all; and the packages take the time
#         of the commit that they pack
# needs:  cmake git ninja taskset reprotest faketime disorderfs diffoscope
# writes: build/release, build/linux-arm64, build/linux-i386, build/linux-armhf,
#         build/windows, build/windows-win32
. "$(dirname "$0")/../lib.sh"

clean_tree
presets=(release linux-arm64 linux-i386 linux-armhf windows windows-win32)
repack "${presets[@]}"

# What reprotest can vary here.  Its other user needs sudo: the check
# below builds as another user with runuser.
vary=(--vary=-user_group)
unvaried='' # the rows of test/faults/table.sh that no variation here finds
mkdir -p "$work/fuse/lower" "$work/fuse/upper"
if disorderfs -q "$work/fuse/lower" "$work/fuse/upper" 2>"$work/fuse.log"; then
    fusermount -u "$work/fuse/upper"
else
    vary+=(--vary=-fileordering)
    unvaried+='|!reproduce:fileordering'
    unchecked "the order in which the file system lists a folder" "disorderfs cannot mount here (FUSE): $(cat "$work/fuse.log")"
fi
if ! unshare -r --uts true 2>"$work/unshare.log"; then
    vary+=(--vary=-domain_host)
    unvaried+='|!reproduce:domain_host'
    unchecked "the host name" "unshare cannot make a namespace here: $(cat "$work/unshare.log")"
fi

# What reprotest compares of a preset's build, as patterns in its build
# folder: the program, and the release's files in the folder of their own
# that the build folder's names of them link through; but the record and
# its checksum, as the record says when and how it was made: in their
# place, the record less that (record.stable).
artifacts_of() { # preset
    local program=tiered
    [[ $1 != windows* ]] || program=tiered.exe
    echo "$program release/tiered[-_]*[!o6] release/tiered[-_]*[!o].sha256 record.stable"
}
# varied NAME SOURCE PRESET...: reprotest builds the presets' packages in a
# copy of SOURCE, a clone, with pack_only (its commands run through sh,
# which passes on no exported function), with those variations, and
# diffoscope compares them with those in $work/NAME/control, or, where
# that is missing, with another build of its own; its comparison is
# $work/NAME/store/experiment-1.diffoscope.out, and its log
# build/ci-log/reproduce/NAME.log, which stays after the run.
kept=$(keep_folder)
varied() {
    local name=$1 source=$2 p pattern patterns control=() artifacts=''
    shift 2
    for p; do
        read -r -a patterns <<<"$(artifacts_of "$p")"
        for pattern in "${patterns[@]}"; do
            artifacts+=" build/$p/$pattern"
        done
    done
    [[ -d $work/$name/control ]] && control=(--control-build "$work/$name/control")
    (cd "$work/$name" && reprotest -v "${vary[@]}" "${control[@]}" --store-dir "$work/$name/store" \
        -s "$source" "bash -c '. .ci/lib.sh && pack_only $* && stable_records $*'" "$artifacts") >"$kept/$name.log" 2>&1
}
# reprotest_said NAME: what the tools of a run of reprotest said of their
# failures (faketime's "sem_open: File exists", a build's error), which
# its own last lines, the script that it ran, do not show.
reprotest_said() {
    echo "its log, $kept/$1.log, says:"
    awk '!/^(INFO|DEBUG):/ && tolower($0) ~ /error|fail|cannot|exists|denied|no such/ { print; if (++n == 20) exit }
        END { exit n == 0 }' "$kept/$1.log" || tail -n 40 "$kept/$1.log"
}
# Faults that reprotest must find, the rows of test/faults/table.sh for
# reproduce, planted in a clone whose release it builds twice, each named
# by the variation that finds it (an SBOM dated by the month of its build,
# and tarballs in the order in which the file system lists their
# folders), which diffoscope must show as the row says.  A variation that
# cannot run here has said so above.
# The builds are serial, and run beside those of the tree's packages.
(
    mkdir "$work/planted"
    git clone -q . "$work/planted/source"
    FAULTS_LOGS=$work/planted/logs bash test/faults/run.sh --plant-in="$work/planted/source" 'reproduce:*'
    git -C "$work/planted/source" -c user.name=ci -c user.email=ci@localhost commit -q -am planted
    ! varied planted "$work/planted/source" release || fail "reprotest found no difference in the release with the planted faults"
    FAULTS_LOGS=$work/planted/logs bash test/faults/run.sh --said-in="$work/planted/store/experiment-1.diffoscope.out" "reproduce:*$unvaried" ||
        fail "$(reprotest_said planted)"
) >"$work/planted.log" 2>&1 &
planted=$!

# The tree's packages are the control: each variation differs from what
# built them.
mkdir -p "$work/varied"
git clone -q . "$work/varied/source"
for p in "${presets[@]}"; do
    mkdir -p "$work/varied/control/source-root/build/$p"
    read -r -a patterns <<<"$(artifacts_of "$p")"
    stable_records "$p"
    # shellcheck disable=SC2068 # the patterns, which the shell expands
    (cd "build/$p" && cp -p --parents ${patterns[@]} "$work/varied/control/source-root/build/$p/")
done
differs=0
varied varied "$work/varied/source" "${presets[@]}" || differs=1
# Nothing of the planted faults' runs outlives the stage.
missed=0
wait "$planted" || missed=1
if ((differs)); then
    out=$work/varied/store/experiment-1.diffoscope.out
    [[ -s $out ]] || fail "reprotest could not build the packages again; $(reprotest_said varied)"
    fail "built again by reprotest, the packages differ from this tree's, as diffoscope shows:
$(grep '^INFO:reprotest.build:' "$kept/varied.log")
$(cat "$out")"
fi
sed -n 's/^INFO:reprotest.build:\(.* variation: \)/varied: \1/p' "$kept/varied.log"
echo "reprotest: ${presets[*]}: the same packages, records and checksums as this tree's"
((missed == 0)) || fail "$(cat "$work/planted.log")"
cat "$work/planted.log"

# Another user, who builds with Ninja on one CPU with umask 077, from a
# clone on a tmpfs.
if root; then
    require runuser
    mkdir "$work/tmpfs"
    mount -t tmpfs -o mode=0755,size=4g tmpfs "$work/tmpfs"
    elsewhere=$work/tmpfs/elsewhere
    as=(runuser -u nobody --)
else
    unchecked "another user, on a tmpfs" "only root can mount one and build as nobody"
    elsewhere=$work/elsewhere
    as=()
fi
git clone -q . "$elsewhere/tiered"
if root; then chown -R nobody:nogroup "$elsewhere"; fi
export -f pack_only
cpu=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*\([0-9]*\).*/\1/p' /proc/self/status)
(
    cd "$elsewhere/tiered"
    "${as[@]}" env HOME="$PWD" CMAKE_GENERATOR=Ninja \
        taskset -c "$cpu" bash -c "umask 077 && pack_only ${presets[*]}"
) >"$work/elsewhere.log" 2>&1 || fail "$(cat "$work/elsewhere.log")"
for build in "${presets[@]}"; do
    same_outputs "$elsewhere/tiered" "build/$build"
done
# An export's record says that the time came from the export; the rest of
# it is the same.
mkdir "$work/export"
git archive HEAD | tar -x -C "$work/export"
(cd "$work/export" && pack_only release windows) >"$work/export.log" 2>&1 || fail "$(cat "$work/export.log")"
for build in build/release build/windows; do
    same_outputs "$work/export" "$build" X-Tiered-Source-Date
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
if root; then umount "$work/tmpfs"; fi
