#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The build record, in the manner of deb-buildinfo(5): what was built, from
# which sources, by which command, and the Debian packages that a rebuild
# needs to make the same bytes.
#
#   record.sh --out=FILE --facts=DIR --version=V --arch=ARCH --commit=C
#             --source-date=TEXT [--preset=NAME] [--build-depends=LIST]
#             [--maintainer='NAME <ADDRESS>']
#             --cxx=C --strip=S [--rc=R] [--deb=ARCH] --static=ON|OFF
#             --cmake=C --cmake-root=DIR --program=FILE  FILE...
#
# FILE... are the source release, the packages and their SBOMs, whose
# checksums it records.  Installed-Build-Depends names, at their versions,
# the packages whose programs wrote the packages' bytes (the compiler and
# what it runs, the linker, strip, CMake, the archivers, and the libraries
# that they load) and those whose files went into them (the headers and
# libraries that tiered was built from, the copyright files and licence
# texts), as they were observed.  Build-Depends declares, the same for
# every builder, what the release command needs besides.  The build's
# path, date and machine stay out: they change no byte.

set -eu
export LC_ALL=C
me=record.sh
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

out='' facts='' version='' arch='' commit='' source_date='' preset='' build_depends='' maintainer='' cxx='' strip='' rc='' deb='' static='' cmake='' cmake_root='' program=''
options "out facts version arch commit source-date preset build-depends maintainer cxx strip rc deb static cmake cmake-root program" "$@"
shift "$options_used"
record=$out label=$arch
arch=${deb:-$(dpkg --print-architecture)}

# The programs that wrote bytes, found as the build ran them.
tool() { # name: its path, if the toolchain has it (clang has no cc1plus)
    case $1 in
    /*) echo "$1" ;;
    *) command -v "$1" || true ;;
    esac
}
{
    for program_name in cc1plus as ld collect2; do
        tool "$("$cxx" -print-prog-name=$program_name)"
    done
    tool "$cxx" && tool "$strip" && tool gzip && tool tar && tool jq
    if [ -n "$rc" ]; then
        # The resource script goes through the C preprocessor.
        tool "$rc" && tool "$("$cxx" -print-prog-name=cc1)"
    fi
    if [ -z "$deb" ]; then
        tool zip
    else
        # dpkg-gencontrol and its Perl library wrote the control file.
        tool dpkg-deb && tool dpkg-gencontrol
        perl -MDpkg -e 'print $INC{"Dpkg.pm"}, "\n"'
    fi
} >"$facts/tools"
if [ -n "$deb" ] && [ "$static" != ON ]; then
    # dpkg-shlibdeps, and the shared libraries whose symbols files it
    # read for Depends.
    {
        tool dpkg-shlibdeps
        ldd "$program" | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p'
    } >>"$facts/tools"
fi
{
    while IFS= read -r file; do
        echo "$file"
        ldd "$file" 2>/dev/null | sed -n -e 's/.*=> \(\/[^ ]*\) .*/\1/p' -e 's/^[[:space:]]*\(\/[^ ]*\) .*/\1/p'
    done <"$facts/tools"
    # CMake installs the files where GNUInstallDirs said when configuring;
    # its own libraries fetch and hash, but write no byte of these.
    echo "$cmake"
    echo "$cmake_root/Modules/GNUInstallDirs.cmake"
} >"$facts/ran"
owners "which made the packages" <"$facts/ran" >"$facts/ran-packages"
cat "$facts/headers" "$facts/copied" | owners "whose file went into the packages" >"$facts/read-packages"
sort -u "$facts/ran-packages" "$facts/read-packages" "$facts/packages" | tr '\n' '\0' |
    xargs -0 dpkg-query -W -f='${binary:Package} (= ${Version})\n' | sort -u >"$facts/installed"
# A rebuild installs these versions from Debian's archive: say so when
# apt's lists, as apt last fetched them, lack any (a builder behind the
# archive, or a package from elsewhere).  apt names a package of the
# machine's own architecture without it.
sed "s/:$(dpkg --print-architecture) (/ (/" "$facts/installed" | sort -u >"$facts/wanted"
# shellcheck disable=SC2046 # the package names
apt-cache madison $(sed 's/ (= .*//' "$facts/wanted") 2>/dev/null |
    awk -F '|' '{ gsub(/ /, "", $1); gsub(/ /, "", $2); print $1 " (= " $2 ")" }' | sort -u >"$facts/fetchable" || true
if comm -23 "$facts/wanted" "$facts/fetchable" | grep . >"$facts/unfetchable"; then
    echo "$me: warning: apt's lists lack these installed versions, which the record names, so that" \
        "packaging/rebuild.sh cannot install them: $(paste -s -d, "$facts/unfetchable" | sed 's/,/, /g');" \
        "bring the machine up to the archive (apt-get update, apt-get upgrade) and make the release again" \
        "(RELEASING.md)." >&2
fi


{
    echo "Format: 1.0"
    echo "Source: tiered"
    echo "Version: $version"
    echo "Architecture: $label"
    echo "Build-Architecture: $(dpkg --print-architecture)"
    # Debian testing and unstable have a codename but no version.
    echo "Build-Origin: $(. /etc/os-release && echo "$NAME ${VERSION_ID:-$VERSION_CODENAME} ($VERSION_CODENAME)")"
    echo "Commit: $commit"
    echo "Source-Date: $source_date"
    echo "Source-Release: $(basename "$1")"
    # The preset's workflow, and the settings given when configuring that
    # change the packages' bytes, as data that rebuild.sh applies.
    if [ -n "$preset" ]; then
        echo "Release-Preset: $preset"
        if [ -n "$maintainer" ]; then
            echo "Release-Settings:"
            echo " TIERED_MAINTAINER=$maintainer"
        fi
        echo "Build-Depends: $build_depends"
    fi
    echo "Built-Using: $(paste -s -d, "$facts/sources" | sed 's/,/, /g')"
    echo "Checksums-Sha256:"
    for file; do
        echo " $(sha256sum "$file" | cut -d' ' -f1) $(wc -c <"$file") $(basename "$file")"
    done
    echo "Installed-Build-Depends:"
    sed -e 's/^/ /' -e '$!s/$/,/' "$facts/installed"
} >"$record"
