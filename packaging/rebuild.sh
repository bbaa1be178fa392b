#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Makes a release again from its build record, as anyone can: in a fresh
# minimal Debian of the release that the record names, with exactly the
# packages and versions that it names, from the source release, by its
# release preset's workflow, with the settings that the record names; then
# compares what it made with the record's checksums.  A record comes with a
# download: it is read as data, and nothing of it runs as a command.
#
#   sh packaging/rebuild.sh RECORD [SOURCE_RELEASE] [OUT]
#
# SOURCE_RELEASE is the file that the record names, beside it unless
# given; what the rebuild made goes to OUT (a new folder beside the record
# unless given).  It needs mmdebstrap, as root (or where mmdebstrap's
# unshare mode works), and Debian's archive: a version that the archive no
# longer has stops it, saying which (snapshot.debian.org keeps every one,
# as an apt source for mmdebstrap).

set -eu
export LC_ALL=C
me=rebuild.sh
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

[ $# -ge 1 ] || die "usage: sh packaging/rebuild.sh RECORD [SOURCE_RELEASE] [OUT]"
record=$(realpath "$1")
field() { record_field "$record" "$1"; }
release=$(field Source-Release)
source_release=$(realpath "${2:-$(dirname "$record")/$release}")
out=${3:-$(dirname "$record")/rebuilt}
preset=$(field Release-Preset)
codename=$(record_origin "$record")
[ -n "$preset" ] || die "$record names no release preset: it was not made by a release preset"
case $preset in *[!a-z0-9-]*) die "$record names a release preset that no preset is called: $preset" ;; esac
case $codename in '' | *[!a-z]*) die "$record does not say which Debian release made it (Build-Origin)" ;; esac
case $release in tiered-*.tar.gz) ;; *) die "$record names a source release that is not one: $release" ;; esac
command -v mmdebstrap >/dev/null || die "a rebuild needs mmdebstrap: install mmdebstrap"

# The sources are those that the record names.
want=$(record_files "$record" | awk -v name="$release" '$3 == name { print $1 }')
[ "$(sha256sum <"$source_release" | cut -d' ' -f1)" = "$want" ] ||
    die "$source_release is not the source release that $record names"

# What to install: every package at the version observed, and what
# Build-Depends declares, its choices as apt takes them.
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
trap 'exit 130' INT
trap 'exit 143' TERM
sed -n '/^Installed-Build-Depends:$/,/^[^ ]/s/^ \([^ ]*\) (= \([^)]*\)),\{0,1\}$/\1=\2/p' "$record" >"$work/in/pinned"
# The settings, each a cache variable that the release step takes.
sed -n '/^Release-Settings:$/,/^[^ ]/s/^ //p' "$record" >"$work/in/settings"
while IFS= read -r setting; do
    case $setting in
    TIERED_MAINTAINER=*) ;;
    *) die "$record names a setting that the release step does not take: $setting" ;;
    esac
done <"$work/in/settings"
echo "$preset" >"$work/in/preset"
field Build-Depends >"$work/in/declared"
# Package names and versions, as Debian spells them, and nothing that apt
# would take as an option.
! grep -v -E '^[a-z0-9][a-z0-9+.-]*(:[a-z0-9]+)?=[A-Za-z0-9.+~:-]+$' "$work/in/pinned" ||
    die "$record names the packages above in a form that no Debian package has"
tr ',|' '\n' <"$work/in/declared" | sed -e 's/([^)]*)//' -e 's/ //g' -e '/^$/d' >"$work/names"
! grep -v -E '^[a-z0-9][a-z0-9+.-]*(:[a-z0-9]+)?$' "$work/names" ||
    die "$record's Build-Depends names the packages above in a form that no Debian package has"
! grep -q -v -E '^[][a-z0-9+.:~ ,|()<>=-]*$' "$work/in/declared" ||
    die "$record's Build-Depends is not in the form that Debian's Build-Depends has"
case $(field Build-Architecture) in '' | *[!a-z0-9]*) die "$record names no Build-Architecture" ;; esac
# The architectures of the packages that it names, the declared ones too:
# the win32 workflow's Wine (wine32:i386) runs only its tests, and so is
# declared, not recorded.
architectures=$( (dpkg --print-architecture; field Build-Architecture; sed -n 's/^[^:=]*:\([a-z0-9]*\)=.*/\1/p' "$work/in/pinned"
    sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' "$work/names") | sort -u | paste -s -d, -)
cp "$source_release" "$work/in/source.tar.gz"
debian_sources deb "$codename" >"$work/sources.list"

# In the fresh Debian: the versions that its archive lacks stop the
# rebuild; the rest go in, and the release command runs on the sources.
cat >"$work/in/rebuild" <<EOF
set -eu
missing=''
while IFS='=' read -r package version; do
    apt-cache show --no-all-versions "\$package=\$version" 2>/dev/null | grep -qx "Version: \$version" ||
        missing="\$missing \$package=\$version"
done </work/pinned
[ -z "\$missing" ] || { echo "$me: the archive lacks these versions, which the record names:\$missing" >&2; exit 1; }
apt-get install -y --no-install-recommends \$(cat /work/pinned)
apt-get satisfy -y --no-install-recommends "\$(cat /work/declared)"
mkdir /rebuild && cd /rebuild && tar -xzf /work/source.tar.gz
cd */
preset=\$(cat /work/preset)
set --
while IFS= read -r setting; do
    set -- "\$@" "-D\$setting"
done </work/settings
cmake --preset "\$preset" "\$@"
cmake --workflow --preset "\$preset"
mkdir /made && cp build/*/tiered[-_]* /made/
EOF
log=$work/log
# mmdebstrap copies in and out itself (sync-in, sync-out), which its
# unshare mode, for a user who is not root, needs.
if ! (cd "$work" && mmdebstrap --variant=minbase --architectures="$architectures" \
    --customize-hook='mkdir "$1/work"' --customize-hook='sync-in in /work' \
    --customize-hook='chroot "$1" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh /work/rebuild' \
    --customize-hook='sync-out /made made' \
    "$codename" /dev/null "$work/sources.list") >"$log" 2>&1; then
    grep "^$me: " "$log" >&2 || tail -n 30 "$log" >&2
    die "the rebuild failed"
fi

# The same bytes, file by file, as the record's checksums say.
rm -rf "$out" && mkdir -p "$out" && cp "$work"/made/* "$out/"
record_files "$record" | sed 's/^\([0-9a-f]*\) [0-9]* /\1  /' >"$work/sums"
(cd "$out" && sha256sum -c "$work/sums") || die "the rebuild made other bytes than $record says; they are in $out"
echo "$me: the rebuild in a fresh Debian $codename made the same bytes as $record says"
