#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: RELEASING.md as a maintainer walks it, in a clone: a maintainer
#         set, the release made, a new version committed and made in the
#         same build folder, which then holds that release alone, its
#         checksums; packaging/rebuild.sh refuses a record that would run
#         a command or take a setting that the release step does not, or
#         that lacks a field or names a version that the archive lacks,
#         and asks for each architecture that a record names (the rows of
#         test/faults/table.sh for rebuild; the publish stage makes
#         records again, each in a fresh Debian);
#         packaging/sources.sh fetches the sources that it can, with
#         their checksums, and names one that no archive has; put there
#         by hand, as RELEASING.md says, it is taken, and the list names
#         the records' sources alone; check.sh --sources compares the
#         notice that the tree keeps of glibc's files with glibc's source,
#         and refuses it with a clause cut (the rows for sources)
# needs:  cmake git dpkg-query dpkg-deb
# writes: build/ci-log/maintainer: each row's log
. "$(dirname "$0")/../lib.sh"

clean_tree
maintainer='Jane Doe <jane@example.org>'
git clone -q . "$work/tiered"
(
    cd "$work/tiered"
    cmake --preset release -DTIERED_MAINTAINER="$maintainer" >/dev/null
    cmake --workflow --preset release >"$work/workflow.log" 2>&1 || { tail -n 40 "$work/workflow.log"; exit 1; }
    # The next version: its one line and its entry, committed.
    old=$(version_of .)
    new=${old%.*}.$((${old##*.} + 1))
    sed -i "s/^    VERSION $old\$/    VERSION $new/" CMakeLists.txt
    awk -v new="$new" -v today="$(date -u +%F)" '/^## / && !done { print "## " new " - " today "\n\n- Made again.\n"; done = 1 } { print }' \
        CHANGELOG.md >CHANGELOG.new && mv CHANGELOG.new CHANGELOG.md
    git -c user.name=ci -c user.email=ci@localhost commit -q -am "$new"
    cmake --workflow --preset release >"$work/workflow.log" 2>&1 || { tail -n 40 "$work/workflow.log"; exit 1; }
    cd build/release
    for f in tiered[-_][0-9]*; do
        [[ $f == *"$new"* ]] || fail "a new version in a used build folder left the old release's $f beside it"
    done
    sha256sum -c --quiet ./*.sha256
    named=$(dpkg-deb -f tiered_*.deb Maintainer)
    [[ $named == "$maintainer" ]] || fail "the .deb does not name the maintainer set"
    echo "a maintainer's release of $new, made after $old in the same build folder, alone there and whole"
)
release=$work/tiered/build/release
# A record is data: one that would have the rebuild run a command of its
# own, or take a setting that the release step does not, or that lacks
# what it needs, stops it first; one with a package of another
# architecture that only Build-Depends names, as the win32 workflow's
# Wine, has the fresh Debian take that architecture.  The rows of
# test/faults/table.sh for rebuild, with this release's record.
kept=$(keep_folder)
FAULTS_LOGS=$kept bash test/faults/run.sh rebuild "$release"

# The libraries' sources: one that no archive has, named first, does not
# stop the one after it, which is fetched with its checksum.
record=$work/sources.buildinfo
sed -e 's/^X-Tiered-Built-Using: .*/X-Tiered-Built-Using: glibc (= 0.0-0), mingw-w64 (= '"$(dpkg-query -W -f='${source:Version}' mingw-w64-common)"')/' \
    "$(record_of "$release")" >"$record"
refused 'cannot fetch the source glibc 0.0-0' 'could not be fetched, and are not in' 'glibc 0.0-0' -- \
    sh packaging/sources.sh "$work/sources" "$record"
(cd "$work/sources" && sha256sum -c SHA256SUMS && ls ./mingw-w64_*.dsc)
# The missing one, put in the folder by hand whole, with a file that no
# record names beside it: the second run takes the first, lists both
# sources, and leaves the stray file out.
(
    cd "$work/sources"
    echo glibc >glibc_0.0.orig.tar.xz
    printf 'Format: 3.0 (quilt)\nSource: glibc\nVersion: 0.0-0\nChecksums-Sha256:\n %s %s glibc_0.0.orig.tar.xz\n' \
        "$(sha256sum <glibc_0.0.orig.tar.xz | cut -d' ' -f1)" "$(stat -c %s glibc_0.0.orig.tar.xz)" >glibc_0.0-0.dsc
    touch stray.deb
)
sh packaging/sources.sh "$work/sources" "$record" | tee "$work/sources.log"
grep -qx 'sources.sh: glibc 0.0-0, in .* already' "$work/sources.log" || fail "sources.sh did not take the source put by hand"
(cd "$work/sources" && sha256sum -c SHA256SUMS)
listed=$(sed 's/^[0-9a-f]*  //' "$work/sources/SHA256SUMS" | grep -v '^mingw-w64_' | paste -s -d' ' -)
[[ $listed == 'glibc_0.0-0.dsc glibc_0.0.orig.tar.xz' ]] ||
    fail "sources.sh's list is not the records' sources alone: $(cat "$work/sources/SHA256SUMS")"

# The notice that the tree keeps of glibc's files, against those files in
# glibc's Debian source package, which sources.sh fetches: check.sh
# --sources passes the maintainer's release, having compared it, and
# refuses it with the rows of test/faults/table.sh for sources planted in
# the clone.
made=$(record_of "$release")
glibc=$(record_field "$made" X-Tiered-Built-Using | tr ',' '\n' | sed 's/^ *//' | grep '^glibc ')
{
    grep '^X-Tiered-Build-Origin: ' "$made"
    echo "X-Tiered-Built-Using: $glibc"
} >"$work/glibc.buildinfo"
sh packaging/sources.sh "$work/glibc" "$work/glibc.buildinfo" >/dev/null
with_sources() { # the clone's check.sh --sources, on its release
    (cd "$work/tiered" && sh packaging/check.sh --build="$release" --out="$release/release" --record="$made" \
        --headers="$release/stage/facts/notice-headers" --arch="$(record_field "$made" Architecture)" --sources="$work/glibc")
}
with_sources >"$work/with-sources.log" 2>&1 ||
    fail "check.sh --sources refuses the maintainer's release: $(cat "$work/with-sources.log")"
! grep '^check\.sh: not checked: packaging/notices/glibc-libio' "$work/with-sources.log" ||
    fail "check.sh --sources did not compare packaging/notices/glibc-libio with glibc's source"
checked "packaging/notices/glibc-libio against glibc's source"
FAULTS_LOGS=$kept bash test/faults/run.sh --plant-in="$work/tiered" sources
! with_sources >"$work/planted.log" 2>&1 || fail "check.sh --sources passed the notices that the tree keeps, with the rows of sources planted"
FAULTS_LOGS=$kept bash test/faults/run.sh --said-in="$work/planted.log" sources
