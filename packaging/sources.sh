#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The Debian source packages whose code the release's binaries hold, at
# the versions that their build records name, gathered for publishing
# beside the packages, as the LGPL and the GPL ask; packaging/README.md
# ("The libraries' sources") says what it takes, fetches and lists, and
# RELEASING.md when to run it:
#
#   sh packaging/sources.sh DIR RECORD...

set -eu
export LC_ALL=C
me=sources.sh
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

[ $# -ge 2 ] || die "usage: sh packaging/sources.sh DIR RECORD..."
dir=$1
shift
mkdir -p "$dir"
dir=$(cd "$dir" && pwd -P)
apt=$(mktemp -d) || exit 1
scratch "$apt"

codename=$(record_origin "$1")
[ -n "$codename" ] || die "$1 does not say which Debian release built it (X-Tiered-Build-Origin)"
for record; do
    [ "$(record_origin "$record")" = "$codename" ] ||
        die "$record was built on another Debian release than $1"
done
sources=$(for record; do record_field "$record" X-Tiered-Built-Using | tr ',' '\n'; done | sed 's/^ *//' | sort -u)
debian_sources deb-src "$codename" >"$apt/sources.list"
mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
set -- -o Dir::Etc::SourceList="$apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=true
apt-get -q "$@" update >"$apt/log" 2>&1 || die "apt-get update failed: $(cat "$apt/log")"

[ -n "$sources" ] || die "the records name no source"
# dsc_files DSC: the files that a .dsc names, as sha256sum -c reads them.
dsc_files() {
    sed -n '/^Checksums-Sha256:/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) [0-9]* \([^ /]*\)$/\1  \2/p' "$1"
}
# dsc_differs DSC SOURCE VERSION APT-OPTION...: how a .dsc in DIR differs
# from that source at that version, a line each: its Source and Version,
# and its checksum, where the archive still has that version, against the
# archive's.  A file's name says nothing: another version's, renamed, is
# not taken.
dsc_differs() {
    differs_dsc=$1 differs_source=$2 differs_version=$3
    shift 3
    for field in Source:"$differs_source" Version:"$differs_version"; do
        got=$(sed -n "s/^${field%%:*}: *//p" "$differs_dsc" | head -n 1)
        [ "$got" = "${field#*:}" ] || echo "its ${field%%:*} is ${got:-missing}, not ${field#*:}"
    done
    known=$(cd "$apt" && apt-get -q "$@" source --print-uris "$differs_source=$differs_version" 2>/dev/null |
        awk -v name="${differs_dsc##*/}" '$2 == name && $4 ~ /^SHA256:/ { print substr($4, 8) }')
    [ -z "$known" ] || [ "$(sha256sum <"$differs_dsc" | cut -d' ' -f1)" = "$known" ] ||
        echo "its SHA-256 is not the archive's, $known"
}
# Each source into a folder of its own, then beside the others once whole.
: >"$apt/names"
echo "$sources" | while read -r source _ version; do
    version=${version%)}
    dsc=${source}_${version#*:}.dsc
    if [ -f "$dir/$dsc" ]; then
        differs=$(dsc_differs "$dir/$dsc" "$source" "$version" "$@" | paste -s -d';' - | sed 's/;/; /g')
        if [ -n "$differs" ]; then
            echo "$me: $dir/$dsc is not the source $source $version: $differs; remove it, or put that source's there" >&2
            echo "$source $version" >>"$apt/missing"
            continue
        fi
        if [ -n "$(dsc_files "$dir/$dsc")" ] && (cd "$dir" && dsc_files "$dsc" | sha256sum -c --quiet --status); then
            echo "$me: $source $version, in $dir already"
            (echo "$dsc" && dsc_files "$dir/$dsc" | sed 's/^[0-9a-f]*  //') >>"$apt/names"
            continue
        fi
        echo "$me: $dir/$dsc names files that are not there as it says: $( (cd "$dir" && dsc_files "$dsc" | sha256sum -c 2>&1) |
            grep -v ': OK$' | paste -s -d';' - | sed 's/;/; /g'); fetching it" >&2
    fi
    echo "$me: $source $version"
    rm -rf "$apt/fetch" && mkdir "$apt/fetch"
    if (cd "$apt/fetch" && apt-get -q "$@" source --download-only "$source=$version") >"$apt/log" 2>&1; then
        ls "$apt/fetch" >>"$apt/names"
        mv "$apt"/fetch/* "$dir/"
    else
        echo "$me: cannot fetch the source $source $version: $(grep '^E: ' "$apt/log" | head -n 3)" >&2
        echo "$source $version" >>"$apt/missing"
    fi
done
(cd "$dir" && sort -u "$apt/names" | tr '\n' '\0' | xargs -0 -r sha256sum --) >"$apt/sums"
mv "$apt/sums" "$dir/SHA256SUMS"
echo "$me: $dir/SHA256SUMS"
[ ! -s "$apt/missing" ] || die "these sources could not be fetched, and are not in $dir: $(paste -s -d, "$apt/missing" | sed 's/,/, /g')"
