#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The notices of the code in a static tiered that is not tiered's own:
#
#   notices.sh --map=FILE --headers=FILE --arch=ARCH --static=ON|OFF
#              --version=V --source-release=NAME --commit=COMMIT --out=DIR
#              --facts=DIR
#
# FILE --map is the link map; --headers lists the headers that tiered's
# own code was compiled from, one real path a line.  It writes DIR/NOTICE
# and DIR/third-party/: the copyright file of each Debian package that
# supplied linked code, the notices of linked files that those leave out
# (from packaging/notices/), the notices of the headers, and the licence
# texts that they name.  Into the facts folder go what the other steps
# need: sources (the source packages, as Built-Using names them),
# packages (those that supplied linked code, as name:arch) and copied
# (the real paths of the files copied into the notices).

set -eu
export LC_ALL=C
me=notices.sh
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

map='' headers='' arch='' static='' version='' source_release='' commit='' out='' facts=''
options "map headers arch static version source-release commit out facts" "$@"
shift "$options_used"
third=$out/third-party
mkdir -p "$third/common-licenses" "$facts"

# 1. What the link took in that is not tiered's own: each archive member
# and start file, read off the map; the package that installed it; the
# sources that package holds.
sed -n -e 's/^LOAD \(\/.*\.o\)$/\1/p' -e 's/^\(\/[^(]*\.a\)(.*/\1/p' "$map" | sort -u >"$facts/linked"
[ -s "$facts/linked" ] || die "$map names no library"
owners "which tiered links: its notice cannot be found" <"$facts/linked" >"$facts/packages"
while read -r package; do sources_of "$package"; done <"$facts/packages" | sort -u >"$facts/sources"

# 2. The copyright file of each package that supplied code, by its real
# path: several packages of one source share one file.  Named after the
# folder it is really in, it depends only on the packages that took part.
: >"$facts/copied" && : >"$facts/covers"
while read -r package; do
    copyright=$(realpath "/usr/share/doc/${package%%:*}/copyright") ||
        die "$package has no copyright file"
    name=$(basename "$(dirname "$copyright")").copyright
    if [ ! -e "$third/$name" ]; then
        cp "$copyright" "$third/$name"
        echo "$copyright" >>"$facts/copied"
    fi
    sources_of "$package" | sed "s|^|$name |" >>"$facts/covers"
done <"$facts/packages"
sort -u -o "$facts/covers" "$facts/covers"

# 3. The notices of linked files that their copyright files leave out:
# each file of packaging/notices/ whose Linked-As patterns match an
# archive member in the map.
for notice in "$here"/notices/*; do
    ! asked_for "$notice" "$map" || cp "$notice" "$third/"
done

# 4. The notices of the headers that tiered's code was compiled from, as
# far as their terms ask to be reproduced: each copyright that a
# "Permission to use, copy, modify" paragraph follows, through the end of
# that paragraph, once, after the headers that carry it.
tr '\n' '\0' <"$headers" | xargs -0 grep -l 'Permission to use, copy, modify' >"$facts/noticed" || true
if [ -s "$facts/noticed" ]; then
    header_notices "$facts/noticed" >"$third/headers.notices"
    cat "$facts/noticed" >>"$facts/copied"
fi

# 5. The licence texts in /usr/share/common-licenses that those name.
cat "$third"/*.copyright | grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' | sort -u |
    while read -r text; do
        [ -e "$text" ] || continue
        cp -L "$text" "$third/common-licenses/"
        realpath "$text" >>"$facts/copied"
    done

# 6. NOTICE, which says what all of that is and where the sources are.
{
    cat <<EOF
tiered $version

tiered's own code is under the MIT licence, in LICENSE.

Besides its own code, the program holds code that the link took from the
runtime libraries of the toolchain that built it, each under its own
licence, from these Debian source packages:

$(sed 's/^/  /' "$facts/sources")

The copyright files of the Debian packages that supplied that code are
in third-party/, as Debian ships them, each named for the sources it
covers:

$(awk '{ source = $0; sub(/^[^ ]+ /, "", source) }
       $1 == file { line = line ", " source; next }
       { if (line != "") print line; file = $1; line = "  " file ": " source }
       END { print line }' "$facts/covers")

Beside them are the notices of linked files that those leave out, and
those of the library headers that tiered's code was compiled from, and,
where the C++ library is linked in, of all of its headers that carry one
(headers.notices); the licence texts that they name in
/usr/share/common-licenses are in third-party/common-licenses/.

Sources.  tiered's sources are its source release, $source_release,
published beside these packages, with the build record (the .buildinfo
file) that says how to build them: the files of commit
$commit.  The
libraries' sources are the Debian source packages above, at those
versions, which are published beside them too.  Debian's archive keeps
only a release's current versions; snapshot.debian.org keeps every one.
EOF
    # A dynamic program links the C library that the system has.
    if [ "$static" = ON ] && grep -q '^glibc ' "$facts/sources"; then
        cat <<EOF

Relinking.  The GNU C Library is under the GNU LGPL, which lets you link
tiered with a changed version of it.  Build tiered from its sources as
BUILDING.md's section "Relinking with a changed C library" says:
configure with -DTIERED_LIBRARY_DIRS=DIR, where DIR holds the changed
libc.a, and the linker takes it in place of the toolchain's own.
EOF
    fi
} >"$out/NOTICE"
