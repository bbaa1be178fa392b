#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The build record, a deb-buildinfo(5) that Debian's own dpkg-genbuildinfo
# writes, with tiered's fields after Debian's: what was built, from which
# sources and commit, by which preset and settings, and the Debian
# packages, at their versions, that a rebuild installs to make the same
# bytes.
#
#   record.sh --out=FILE --facts=DIR --version=V --system=NAME --commit=C
#             --source-date=TEXT --arch=ARCH [--preset=NAME] [--build-depends=LIST]
#             [--maintainer='NAME <ADDRESS>']  FILE...
#
# FILE... are the source release, the packages and their SBOMs, whose
# checksums it records; ARCH is the Debian architecture of the program
# (the machine's own for Windows).  packaging/README.md ("The build
# record") says what each field names, and why.

set -eu
export LC_ALL=C
me=record.sh
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

out='' facts='' version='' system='' commit='' source_date='' arch='' preset='' build_depends='' maintainer=''
options "out facts version system commit source-date arch preset build-depends maintainer" "$@"
shift "$options_used"
command -v dpkg-genbuildinfo >/dev/null || die "the build record needs dpkg-genbuildinfo: install dpkg-dev"
case $arch in '' | *[!a-z0-9]*) die "--arch=ARCH names the program's Debian architecture" ;; esac
native=$(dpkg --print-architecture)

# What went into the packages, by the packages that installed it (a file
# that packages of several architectures share, as ARCH's: owners reads
# $arch), named without the machine's own architecture (or all), as
# Build-Depends names a package of it.
cat "$facts/headers" "$facts/copied" | owners "whose file went into the packages" >"$facts/read-packages"
observed=$(sort -u "$facts/read-packages" "$facts/packages" | sed -e "s/:$native\$//" -e 's/:all$//' |
    sort -u | paste -s -d, - | sed 's/,/, /g')

# What dpkg-genbuildinfo reads, as a source package has it: the control
# file's Source stanza, the changelog's version (no other of its words
# reaches the record), and each output, which dpkg-distaddfile lists.
debian=$facts/debian
rm -rf "$debian" && mkdir "$debian"
{
    echo "Source: tiered"
    echo "Build-Depends: ${build_depends:+$build_depends, }$observed"
    echo
    echo "Package: tiered"
    echo "Architecture: any"
} >"$debian/control"
{
    printf 'tiered (%s) unstable; urgency=medium\n\n  * The packages of %s.\n\n' "$version" "$version"
    printf ' -- tiered <tiered@localhost>  %s\n' "$(date -u -d "@${SOURCE_DATE_EPOCH:?}" -R)"
} >"$debian/changelog"
: >"$debian/files"
for file; do
    (cd "$facts" && dpkg-distaddfile "$(basename "$file")" - -) || die "dpkg-distaddfile could not list $file"
done
# The installed packages of the build's own architectures, as dpkg's
# database has them, for dpkg-genbuildinfo to read.
architectures=$( (echo "$native" && echo "$arch" && echo all &&
    printf '%s\n' "$build_depends" "$observed" | grep -o ':[a-z0-9]*' | tr -d :) | sort -u | paste -s -d' ' -)
mkdir "$debian/admin"
awk -v architectures=" $architectures " '
    /^Architecture: / { ours = index(architectures, " " $2 " ") > 0 }
    { paragraph = paragraph $0 "\n" }
    /^$/ { if (ours) printf "%s", paragraph; paragraph = ""; ours = 0 }
    END { if (ours) printf "%s", paragraph }' "${DPKG_ADMINDIR:-/var/lib/dpkg}/status" >"$debian/admin/status"
# From /, as Debian's tool writes the folder where it runs as Build-Path
# when that is under /build/, and the build's path changes no byte.
(cd / && dpkg-genbuildinfo --build=binary --admindir="$debian/admin" -c"$debian/control" -l"$debian/changelog" \
    -f"$debian/files" -u"$(dirname "$1")" -O"$debian/buildinfo") || die "dpkg-genbuildinfo could not write the record"

# A rebuild installs these versions from Debian's archive: say so when
# apt's lists, as apt last fetched them, lack any (a builder behind the
# archive, or a package from elsewhere).  apt names a package of the
# machine's own architecture without it.
record_lines "$debian/buildinfo" Installed-Build-Depends | sed -e 's/,$//' -e "s/:$native (/ (/" | sort -u >"$facts/wanted"
# shellcheck disable=SC2046 # the package names
apt-cache madison $(sed 's/ (= .*//' "$facts/wanted") 2>/dev/null |
    awk -F '|' '{
        gsub(/ /, "", $1); gsub(/ /, "", $2); print $1 " (= " $2 ")"
        # A name without its architecture is also that of a package of
        # another, where this machine has none of its own (wine32).
        sub(/:.*/, "", $1); print $1 " (= " $2 ")"
    }' | sort -u >"$facts/fetchable" || true
if comm -23 "$facts/wanted" "$facts/fetchable" | grep . >"$facts/unfetchable"; then
    echo "$me: warning: apt's lists lack these installed versions, which the record names, so that" \
        "packaging/rebuild.sh cannot install them: $(paste -s -d, "$facts/unfetchable" | sed 's/,/, /g');" \
        "bring the machine up to the archive (apt-get update, apt-get upgrade) and make the release again" \
        "(RELEASING.md)." >&2
fi

# tiered's fields, after Debian's.  Debian's Build-Origin names the vendor
# alone; X-Tiered-Build-Origin names the release too, which a rebuild
# makes its fresh Debian of.
{
    cat "$debian/buildinfo"
    echo "X-Tiered-System: $system"
    # Debian testing and unstable have a codename but no version.
    echo "X-Tiered-Build-Origin: $(. /etc/os-release && echo "$NAME ${VERSION_ID:-$VERSION_CODENAME} ($VERSION_CODENAME)")"
    echo "X-Tiered-Commit: $commit"
    echo "X-Tiered-Source-Date: $source_date"
    echo "X-Tiered-Source-Release: $(basename "$1")"
    # The preset's workflow, and the settings given when configuring that
    # change the packages' bytes, as data that rebuild.sh applies.
    if [ -n "$preset" ]; then
        echo "X-Tiered-Release-Preset: $preset"
        if [ -n "$maintainer" ]; then
            echo "X-Tiered-Release-Settings:"
            echo " TIERED_MAINTAINER=$maintainer"
        fi
        echo "X-Tiered-Build-Depends: $build_depends"
    fi
    echo "X-Tiered-Built-Using: $(paste -s -d, "$facts/sources" | sed 's/,/, /g')"
} >"$out"
