#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Makes the published release in a clean room, a fresh minimal Debian 13
# with only what the release presets declare, and gathers it, signed,
# into one folder, as RELEASING.md §3 says (--keep: §4; --url: §7;
# SIGNING: §8):
#
#   sh packaging/publish.sh --maintainer='Name <address>' --key=KEY [--signer=USER] [--url=BASE] [SIGNING] [--out=DIR] [--keep=ROOT]
#   sh packaging/publish.sh --trial [--maintainer=...] [--key=KEY] [--signer=USER] [--url=BASE] [SIGNING] [--out=DIR] [--sources=no] [--keep=ROOT]
#
# SIGNING: --authenticode=FILE|pkcs11:URI [--authenticode-passphrase=FILE]
#          [--pkcs11-module=PATH] [--timestamp=URL] [--authenticode-ca=FILE]
#
# It needs git, jq and mmdebstrap, as root (or where mmdebstrap's unshare
# mode works), gpg for the key, and Debian's archive.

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

maintainer='' key='' signer='' out='' keep='' sources=yes trial=no url=''
authenticode='' authenticode_passphrase='' pkcs11_module='' timestamp='' authenticode_ca=''
only_options "maintainer key signer out sources keep trial! url authenticode authenticode-passphrase pkcs11-module timestamp authenticode-ca" "$@"
case $sources in yes | no) ;; *) die "--sources is yes or no, not $sources" ;; esac
[ "$trial" = yes ] || [ "$sources" = yes ] || die "--sources=no makes no release: give --trial too"
for tool in git jq mmdebstrap; do
    command -v "$tool" >/dev/null || die "the release needs $tool: install $tool"
done
src=$(git -C "$here/.." rev-parse --show-toplevel)
[ -z "$(git -C "$src" status --porcelain --untracked-files=no)" ] ||
    die "the tree has changes that no commit holds: commit them, or make the release from a clean clone"
if [ "$trial" = yes ]; then out=${out:-$src/build/trial}; fi
out=$(realpath -m "${out:-$src/build/publish}")
case $maintainer in *'
'*) die "the maintainer is one line: Name <address>" ;; esac
if [ -n "$signer" ]; then
    [ "$(id -u)" = 0 ] || die "--signer=$signer is for root, to sign as that user: run publish.sh as root, or without it"
    id -u "$signer" >/dev/null 2>&1 || die "--signer=$signer: no such user"
fi
# The passphrase, where the key has one, is asked on this terminal.
if [ -z "${GPG_TTY-}" ] && tty -s; then GPG_TTY=$(tty) && export GPG_TTY; fi

# What the release lacks to be whole: a release stops here, a trial goes on.
lacks=''
lack() { lacks=${lacks:+$lacks; }$*; }
version=$(version_of "$src")
[ -n "$version" ] || die "CMakeLists.txt's project() sets no VERSION"
tags=$(git -C "$src" tag --points-at HEAD 'v[0-9]*' | paste -s -d' ' -)
case " $tags " in
*" v$version "*) ;;
'  ') lack "the tag v$version at HEAD (git tag -a v$version)" ;;
*) lack "the tag v$version at HEAD, which is tagged $tags, not project()'s version $version" ;;
esac
[ -n "$maintainer" ] || lack "a maintainer (--maintainer='Name <address>')"
if [ -z "$key" ]; then
    lack "the signature (--key=FINGERPRINT)"
elif ! command -v gpg >/dev/null; then
    lack "the signature: signing needs gpg: install gpg gpgv"
    key=''
elif ! signer_gpg --batch --list-secret-keys "$key" >/dev/null 2>&1; then
    if [ -n "$signer" ]; then
        lack "the signature: gpg has no secret key $key in $signer's gpg"
    elif [ "$(id -u)" = 0 ]; then
        lack "the signature: gpg has no secret key $key in root's gpg (--signer=USER signs with USER's)"
    else
        lack "the signature: gpg has no secret key $key"
    fi
    key=''
# A key that cannot sign here (a passphrase without a terminal, a card
# not inserted) stops it now, with gpg's reason, not after the build.
elif ! why=$(echo "a test of the key" | signer_sign "$key" 2>&1 >/dev/null); then
    lack "the signature: gpg cannot sign with the key $key: $(echo "$why" | grep -v '^gpg: using ' | awk '!seen[$0]++' | paste -s -d' ' -)"
    key=''
fi
[ "$sources" = yes ] || lack "the libraries' sources (--sources=no)"
# The address and the tools of the manifests, before anything is built.
[ -z "$url" ] || sh "$here/manifests.sh" --url="$url"
# The signing key, as authenticode.sh takes it.
set_signing() {
    signing="--authenticode=$authenticode${authenticode_passphrase:+ --passphrase=$authenticode_passphrase}"
    signing="$signing${pkcs11_module:+ --pkcs11-module=$pkcs11_module}${authenticode_ca:+ --ca=$authenticode_ca}"
}
if [ -n "$authenticode" ]; then
    set_signing
    # shellcheck disable=SC2086 # its options, paths without spaces
    sh "$here/authenticode.sh" --try $signing
elif [ -n "$authenticode_passphrase$pkcs11_module$timestamp$authenticode_ca" ]; then
    die "--authenticode-passphrase, --pkcs11-module, --timestamp and --authenticode-ca go with --authenticode"
fi
[ "$trial" = yes ] || [ -z "$lacks" ] ||
    die "this is not a whole release, and is not made: it lacks $lacks (--trial makes a trial of it, which is not published)"

# DIR and ROOT: a folder that publish.sh made, or a new or empty one.  A
# release folder is its own: everything at its top is in its checksum
# list, or is the list or its signature.  A clean room it kept holds its
# mark.
release_folder() {
    set -- "$1" "$1"/tiered-*-SHA256SUMS
    [ $# -eq 2 ] && [ -f "$2" ] || return 1
    (sed 's/^[0-9a-f]\{64\}  //' "$2" | cut -d/ -f1 && echo "${2##*/}" && echo "${2##*/}.asc") | sort -u >"$work/ours"
    ! (cd "$1" && ls -A) | sort | comm -23 - "$work/ours" | grep -q .
}
root_mark=.publish.sh-clean-room

work=$(mktemp -d) || exit 1
new=''
last=$out.last
locked=no placing=no
trap '[ "$locked" = no ] || repair; rm -rf "$work" ${new:+"$new"}' EXIT
mkdir "$work/in"
# The release goes into place by two renames, the last one aside as
# DIR.last, then the new one as DIR; between them DIR is missing.
# Whatever ends publish.sh puts the last one back there (its traps, or
# for a kill, which no trap sees, the next run), and once the new one is
# in place removes the last.
repair() {
    if [ -d "$last" ]; then
        if [ -e "$out" ]; then rm -rf "$last"; else mv -T "$last" "$out"; fi
    fi
}
# An interrupt says so on the terminal (3), where the clean room's output
# goes to the log.
exec 3>&2
ended() { # HOW STATUS
    [ "$locked" = no ] || repair
    if [ "$placing" = yes ] && [ ! -e "$new" ]; then
        echo "$me: $1: the release is in place, in $out" >&3
    else
        echo "$me: $1: no release was made" >&3
    fi
    exit "$2"
}
trap 'ended interrupted 130' INT
trap 'ended stopped 143' TERM
trap 'ended "hung up" 129' HUP
empty_or "$out" release_folder "$out" ||
    die "$out is not a release folder that publish.sh made, and is not empty: give a new folder (--out=DIR)"
[ -z "$keep" ] || keep=$(realpath -m "$keep")
[ -z "$keep" ] || empty_or "$keep" [ -f "$keep/$root_mark" ] ||
    die "$keep is not a clean room that publish.sh kept, and is not empty: give a new folder (--keep=ROOT)"

# A second release into the same folder waits for the first to end.
mkdir -p "$(dirname "$out")"
exec 9>"$out.lock"
if ! flock -n 9; then
    echo "$me: another release is being made into $out: waiting for it to end"
    flock 9
fi
locked=yes
repair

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
    # A Windows preset's Wine prefix, 1.3 GB, serves its tests alone.
    rm -rf "build/$preset/wine"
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
    rm -rf --one-file-system "$keep" && mkdir -p "$keep"
    set -- "$keep" --skip=essential/unlink --skip=cleanup/apt/cache
fi
echo "$me: making the release in a fresh Debian $codename ($architectures); its log: $out.log"
if ! clean_room "$work" "$codename" "$architectures" "$@" >"$out.log" 2>&1; then
    tail -n 30 "$out.log" >&2
    [ -z "$keep" ] || rm -rf --one-file-system "$keep"
    ! grep -qE 'signal:? (INT|TERM|HUP)' "$out.log" ||
        die "the release was interrupted in the clean room; its log: $out.log"
    die "the release failed in the clean room; its log: $out.log"
fi
[ -z "$keep" ] || echo "kept by $me for ${out##*/}" >"$keep/$root_mark"
# Packing that warned made no release's packages (RELEASING.md).
if grep ': warning: ' "$out.log" >"$work/warnings"; then
    cat "$work/warnings" >&2
    lack "packing without a warning (above, and in $out.log)"
fi

# One folder, this release alone, made beside DIR and put in its place
# whole.  Each build made the source release: the same bytes, or no
# release.
# The lock makes the name this run's alone.
new=$out.new.$$
rm -rf "$new" && mkdir "$new"
for file in "$work"/made/*/*; do
    name=${file##*/}
    if [ -e "$new/$name" ]; then
        cmp -s "$file" "$new/$name" || die "two builds made different files $name"
    else
        cp "$file" "$new/"
    fi
done
if [ "$sources" = yes ]; then
    if sh "$here/sources.sh" "$out.sources" "$new"/*.buildinfo; then
        mkdir "$new/sources"
        (cd "$out.sources" && sed 's/^[0-9a-f]*  //' SHA256SUMS | tr '\n' '\0' | xargs -0 cp -t "$new/sources/" -- &&
            cp SHA256SUMS "$new/sources/")
    else
        [ "$trial" = yes ] ||
            die "the release lacks the libraries' sources named above: put each in $out.sources by hand (RELEASING.md), then make the release again"
        lack "the libraries' sources named above, which are not in $out.sources"
    fi
fi
if [ -n "$authenticode" ]; then
    # shellcheck disable=SC2086 # its options, paths without spaces
    sh "$here/authenticode.sh" --sign $signing ${timestamp:+--timestamp="$timestamp"} "$new"
fi
if [ -n "$url" ]; then
    sh "$here/manifests.sh" --url="$url" "$new"
    sh "$here/check-manifests.sh" "$new"
fi
sh "$here/checksums.sh" ${key:+--key="$key"} ${signer:+--signer="$signer"} "$new"
[ "$trial" = yes ] || [ -z "$lacks" ] || die "this is not a whole release, and is not made: it lacks $lacks"
# What checksums.sh read is what goes in place.
empty_or "$out" release_folder "$out" || die "$out has changed, and is not a release folder that publish.sh made"
[ ! -e "$out" ] || mv -T "$out" "$last"
placing=yes
mv -T "$new" "$out"
rm -rf "$last"
new=''
if [ -z "$authenticode" ]; then
    echo "$me: the Windows exes are unsigned: --authenticode=FILE signs them with a code-signing certificate"
elif [ -z "$timestamp" ]; then
    echo "$me: the Windows exes' signatures have no timestamp, and stop verifying when the certificate expires: --timestamp=URL gives one"
fi
[ -n "$url" ] || echo "$me: no winget or scoop manifests were made: --url=BASE, the address where the release is published, makes them"
if [ "$trial" = yes ]; then
    echo "$me: a trial, in $out, which is not a release: it lacks ${lacks:-nothing; without --trial, it is made as the release}"
else
    echo "$me: the release, made in a fresh Debian $codename, is in $out"
fi
