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

preset='' build_depends='' rc='' deb=''
for option; do
    case $option in
    --out=*) record=${option#*=} ;;
    --facts=*) facts=${option#*=} ;;
    --version=*) version=${option#*=} ;;
    --arch=*) label=${option#*=} ;;
    --commit=*) commit=${option#*=} ;;
    --source-date=*) source_date=${option#*=} ;;
    --preset=*) preset=${option#*=} ;;
    --build-depends=*) build_depends=${option#*=} ;;
    --cxx=*) cxx=${option#*=} ;;
    --strip=*) strip=${option#*=} ;;
    --rc=*) rc=${option#*=} ;;
    --deb=*) deb=${option#*=} ;;
    --static=*) static=${option#*=} ;;
    --cmake=*) cmake=${option#*=} ;;
    --cmake-root=*) cmake_root=${option#*=} ;;
    --program=*) program=${option#*=} ;;
    --*) die "unknown option: $option" ;;
    *) break ;;
    esac
    shift
done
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
    tool "$cxx" && tool "$strip" && tool gzip && tool tar
    if [ -n "$rc" ]; then
        # The resource script goes through the C preprocessor.
        tool "$rc" && tool "$("$cxx" -print-prog-name=cc1)"
    fi
    if [ -z "$deb" ]; then
        tool zip
    else
        tool dpkg-deb
    fi
} >"$facts/tools"
if [ -n "$deb" ] && [ "$static" != ON ]; then
    # dpkg-shlibdeps, its Perl library, and the shared libraries whose
    # symbols files it read for Depends.
    {
        tool dpkg-shlibdeps
        perl -MDpkg -e 'print $INC{"Dpkg.pm"}, "\n"'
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

# Which state of Debian's archive the versions come from: the date of each
# suite's Release file, as apt last fetched it.
apt-get indextargets --format '$(RELEASE) $(FILENAME)' 'Created-By: Packages' 2>/dev/null | sort -u |
    while read -r suite index; do
        release=${index%%_dists_*}_dists_$(echo "$suite" | tr / _)_InRelease
        [ -r "$release" ] && echo "$suite $(sed -n 's/^Date: //p' "$release")"
    done | sort -u >"$facts/archive" || true

{
    echo "Format: 1.0"
    echo "Source: tiered"
    echo "Version: $version"
    echo "Architecture: $label"
    echo "Build-Architecture: $(dpkg --print-architecture)"
    echo "Build-Origin: $(. /etc/os-release && echo "$NAME $VERSION_ID ($VERSION_CODENAME)")"
    if [ -s "$facts/archive" ]; then
        echo "Build-Archive:"
        sed 's/^/ /' "$facts/archive"
    fi
    echo "Commit: $commit"
    echo "Source-Date: $source_date"
    echo "Source-Release: $(basename "$1")"
    if [ -n "$preset" ]; then
        echo "Release-Command: cmake --workflow --preset $preset"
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
