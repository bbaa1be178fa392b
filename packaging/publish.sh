#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Makes the published release in a clean room: a fresh minimal Debian 13
# made for it, which has only what the release presets' Build-Depends
# declare, builds the commit's export by each release preset's workflow,
# tests included; then gathers what they made into one folder, with the
# libraries' sources that the records name (sources.sh) and the release's
# checksum list, signed where a key is given (checksums.sh):
#
#   sh packaging/publish.sh [--maintainer='Name <address>'] [--key=KEY] [--out=DIR]
#                           [--sources=no] [--keep=ROOT]
#
# The tree must be a commit with no changes.  DIR is build/publish unless
# given; it holds this release alone, to be published as it is.  KEY is
# the maintainer's gpg key (its fingerprint).  --sources=no leaves the
# sources out, for a trial.  ROOT keeps the clean room (CI goes on in
# it), with the packages installed there in its apt cache; without it,
# nothing of it is left.  It needs git, jq and
# mmdebstrap, as root (or where mmdebstrap's unshare mode works), and
# Debian's archive.

set -eu
export LC_ALL=C
me=publish.sh
here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=lib.sh
. "$here/lib.sh"

# The published release: Debian 13 has every one of these; the UCRT zip
# is not among them (RELEASING.md says why).
presets="release linux-arm64 linux-i386 linux-armhf linux-riscv64 windows windows-win32"
codename=trixie

maintainer='' key='' out='' keep='' sources=yes
options "maintainer key out sources keep" "$@"
for tool in git jq mmdebstrap; do
    command -v "$tool" >/dev/null || die "the release needs $tool: install $tool"
done
src=$(git -C "$here/.." rev-parse --show-toplevel)
[ -z "$(git -C "$src" status --porcelain --untracked-files=no)" ] ||
    die "the tree has changes that no commit holds: commit them, or make the release from a clean clone"
out=$(realpath -m "${out:-$src/build/publish}")
case $maintainer in *'
'*) die "the maintainer is one line: Name <address>" ;; esac

# A second release into the same folder waits for the first to end.
mkdir -p "$(dirname "$out")"
exec 9>"$out.lock"
if ! flock -n 9; then
    echo "$me: another release is being made into $out: waiting for it to end"
    flock 9
fi

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
trap 'exit 130' INT
trap 'exit 143' TERM

# What the presets declare, as one Build-Depends, and the architectures
# that it names besides the machine's.
for preset in $presets; do
    depends=$(jq -r --arg p "$preset" '.configurePresets[] | select(.name == $p) | .cacheVariables.TIERED_BUILD_DEPENDS // ""' \
        "$src/CMakePresets.json")
    [ -n "$depends" ] || die "the preset $preset declares no TIERED_BUILD_DEPENDS"
    echo "$depends"
done | paste -s -d, - | sed 's/, */, /g' >"$work/in/depends"
architectures=$( (dpkg --print-architecture && grep -o ':[a-z0-9]*' "$work/in/depends" | tr -d :) | sort -u | paste -s -d, -)
echo "$presets" >"$work/in/presets"
printf '%s' "$maintainer" >"$work/in/maintainer"
git -C "$src" archive --format=tar -o "$work/in/source.tar" HEAD
debian_sources deb "$codename" >"$work/sources.list"

# In the clean room: the declared packages, then each workflow, with the
# maintainer given as data; then what each made, gathered for copying out.
cat >"$work/in/run" <<'EOF'
set -eu
apt-get satisfy -y --no-install-recommends "$(cat /work/depends)"
mkdir /publish && cd /publish && tar -xf /work/source.tar
maintainer=$(cat /work/maintainer)
for preset in $(cat /work/presets); do
    if [ -n "$maintainer" ]; then
        cmake --preset "$preset" -DTIERED_MAINTAINER="$maintainer" >/dev/null
    fi
    cmake --workflow --preset "$preset"
done
cd build
for build in */; do
    mkdir -p "/made/$build" && cp "$build"tiered[-_]* "/made/$build"
done
EOF
# A clean room that is kept keeps, in its apt cache, every package that
# was installed in it, the Essential ones too: an archive made of them
# holds the versions that the records name.
set -- /dev/null
if [ -n "$keep" ]; then
    keep=$(realpath -m "$keep") && rm -rf "$keep" && mkdir -p "$keep"
    set -- "$keep" --skip=essential/unlink --skip=cleanup/apt/cache
fi
echo "$me: making the release in a fresh Debian $codename ($architectures); its log: $out.log"
if ! clean_room "$work" "$codename" "$architectures" "$@" >"$out.log" 2>&1; then
    tail -n 30 "$out.log" >&2
    die "the release failed in the clean room; its log: $out.log"
fi

# One folder, this release alone.  Each build made the source release:
# the same bytes, or no release.
rm -rf "$out" && mkdir -p "$out"
for file in "$work"/made/*/*; do
    name=${file##*/}
    if [ -e "$out/$name" ]; then
        cmp -s "$file" "$out/$name" || die "two builds made different files $name"
    else
        cp "$file" "$out/"
    fi
done
if [ "$sources" != no ]; then
    sh "$here/sources.sh" "$out" "$out"/*.buildinfo
fi
sh "$here/checksums.sh" --key="$key" "$out"
echo "$me: the release, made in a fresh Debian $codename, is in $out"
