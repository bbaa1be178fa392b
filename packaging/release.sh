#!/bin/sh
# The release: this build's packages, made from a staged install, each with
# its .sha256, and the build record that says what made them.  The build's
# target 'packages', which the release presets turn on, runs it:
#
#   release.sh --build=DIR --version=V --system=NAME [--deb=ARCH]
#              --static=ON|OFF --cxx=COMPILER [--rc=WINDRES] [--ninja=NINJA]
#              --strip=STRIP --cmake=CMAKE --cmake-root=DIR
#
# For Linux it writes tiered-V-NAME.tar.gz and tiered_V_ARCH.deb, for
# Windows (no --deb) tiered-V-NAME.zip, and beside them the record
# tiered-V-NAME.buildinfo.  The same sources and toolchain give the same
# bytes whoever builds them, wherever, whenever: every file gets the
# sources' time and a fixed mode, and every archive is written from a
# sorted list, owned by root, with nothing of the builder in it.

set -eu
export LC_ALL=C TZ=UTC0
umask 022
src=$(cd "$(dirname "$0")/.." && pwd -P)

die() {
    echo "release.sh: $*" >&2
    exit 1
}

deb='' rc='' ninja=''
for arg; do
    case $arg in
    --build=*) build=${arg#*=} ;;
    --version=*) version=${arg#*=} ;;
    --system=*) system=${arg#*=} ;;
    --deb=*) deb=${arg#*=} ;;
    --static=*) static=${arg#*=} ;;
    --cxx=*) cxx=${arg#*=} ;;
    --rc=*) rc=${arg#*=} ;;
    --ninja=*) ninja=${arg#*=} ;;
    --strip=*) strip=${arg#*=} ;;
    --cmake=*) cmake=${arg#*=} ;;
    --cmake-root=*) cmake_root=${arg#*=} ;;
    *) die "unknown argument: $arg" ;;
    esac
done
name=tiered-$version-$system
stage=$build/stage
rm -rf "$stage" "$build/$name".* "$build"/tiered_*.deb*
mkdir -p "$stage"

needs() { # command package
    command -v "$1" >/dev/null || die "making the packages needs $1: install $2"
}
needs dpkg-query dpkg
needs gzip gzip
if [ -n "$deb" ]; then
    needs tar tar
    needs dpkg-deb dpkg
    # A dynamic program's .deb must say what it needs.
    [ "$static" = ON ] || needs dpkg-shlibdeps dpkg-dev
else
    needs zip zip
fi

# 1. The sources' time, which every file in the packages carries: that of
# the commit, from git or, in an export made by git archive, from the
# line that git wrote into packaging/source-commit; SOURCE_DATE_EPOCH
# overrides it.
commit=unknown time='' from=''
exported=$(cat "$src/packaging/source-commit")
case $exported in
[0-9a-f]*' '[0-9]*)
    commit=${exported%% *} time=${exported#* } from="the time of commit $commit, from the export"
    ;;
*)
    # Git refuses a checkout owned by another user unless told it is safe;
    # the build runs this tree's code anyway, so trusting it adds nothing.
    if [ -e "$src/.git" ] && command -v git >/dev/null &&
        log=$(git -c safe.directory="$src" -C "$src" log -1 --format='%H %ct' 2>/dev/null); then
        commit=${log%% *} time=${log#* } from="the time of commit $commit"
    fi
    ;;
esac
if [ -n "${SOURCE_DATE_EPOCH-}" ]; then
    time=$SOURCE_DATE_EPOCH from="from SOURCE_DATE_EPOCH"
elif [ -z "$time" ]; then
    time=1797724800 from="this version's fixed date, as no commit was known"
    echo "release.sh: warning: neither git nor an export of a commit tells the sources' time, and" \
        "SOURCE_DATE_EPOCH is not set: the packages carry this version's fixed date, 2026-12-20," \
        "and name no commit." >&2
fi
case $time in '' | *[!0-9]*) die "the sources' time is not a number of seconds: $time" ;; esac
export SOURCE_DATE_EPOCH=$time

# 2. What the link took in besides tiered's own code: every archive member
# and start file in its map; the Debian package that installed each, as
# name:arch; and the source packages whose code that is, which a package
# that only repackages another's build (MinGW-w64's GCC) names in its
# Built-Using.
owners() { # what the files are for, the files on standard input
    # The packages that installed them, one a line: the target
    # architecture's where several share a file (a header, say).  One
    # dpkg-query for all, as each reads the whole database.
    while read -r file; do realpath "$file"; done | sort -u >"$stage/files"
    # Merged /usr: a package may list the file under /lib or /bin.
    sed 's|^/usr/|/|' "$stage/files" | cat "$stage/files" - | sort -u |
        xargs dpkg-query -S 2>/dev/null | sed '/^diversion /d' >"$stage/owners"
    awk -F ': ' -v arch=":${deb:-none}" -v what="$1" '
        NR == FNR { owners[$2] = $1; next }
        {
            short = $0
            sub(/^\/usr\//, "/", short)
            list = ($0 in owners) ? owners[$0] : (short in owners) ? owners[short] : ""
            if (list == "") {
                print "release.sh: no Debian package holds " $0 ", " what >"/dev/stderr"
                missing = 1
                next
            }
            n = split(list, packages, ", ")
            pick = packages[1]
            for (i = 1; i <= n; i++)
                if (substr(packages[i], length(packages[i]) - length(arch) + 1) == arch)
                    pick = packages[i]
            print pick
        }
        END { exit missing }' "$stage/owners" "$stage/files"
}
source_of() { # package
    from=$(dpkg-query -W -f='${Built-Using}' "$1")
    [ -n "$from" ] || from=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$1")
    echo "$from" | tr ',' '\n' | sed 's/^ *//'
}
ours() { # drops the lines that name files of this tree or this build
    awk -v src="$src/" -v build="$build/" 'index($0, src) != 1 && index($0, build) != 1'
}
map=$build/tiered.map
[ -s "$map" ] || die "no link map: $map"
members=$(sed -n 's/^\/[^ (]*\/\([^/ (]*\.a([^)]*)\).*/\1/p' "$map" | sort -u)
linked=$(sed -n -e 's/^LOAD \(\/.*\.o\)$/\1/p' -e 's/^\(\/[^ (]*\.a\)(.*/\1/p' "$map" |
    ours | sort -u)
[ -n "$linked" ] || die "$map names no library"
packages=$(echo "$linked" | owners "which tiered links: its notice cannot be found") || exit 1
packages=$(echo "$packages" | sort -u)
sources=$(for package in $packages; do source_of "$package"; done | sort -u)
built_using=$(echo "$sources" | paste -s -d, - | sed 's/,/, /g')

# 3. Their notices: each source package's copyright file, from a package
# of it that is installed, the same version if one is; the licence texts
# that those name; and the notices of linked files that a copyright file
# leaves out, from packaging/notices/.
notices=$stage/notices
mkdir -p "$notices/third-party/common-licenses"
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${binary:Package} ${source:Package} ${source:Version}\n')
copyrights=''
while read -r source _ source_version; do
    source_version=${source_version%)}
    package=$(echo "$installed" | awk -v s="$source" -v v="$source_version" \
        '$1 == "ii" && $3 == s { print ($4 == v ? 0 : 1), $2 }' | sort | sed -n '1s/^. //p')
    copyright=/usr/share/doc/${package%%:*}/copyright
    [ -n "$package" ] && [ -s "$copyright" ] ||
        die "no copyright file of $source on this machine: install a package built from it"
    cp "$(realpath "$copyright")" "$notices/third-party/$source.copyright"
    copyrights="$copyrights$source.copyright $source (= $source_version): $copyright
"
done <<EOF
$sources
EOF
linked_as() { # pattern: whether the link took in an archive member that matches it
    for member in $members; do
        case $member in $1) return 0 ;; esac
    done
    return 1
}
for supplement in "$src"/packaging/notices/*; do
    set -f # the patterns are for case, not for the file system
    for pattern in $(sed -n 's/^Linked-As: //p' "$supplement"); do
        if linked_as "$pattern"; then
            cp "$supplement" "$notices/third-party/"
            break
        fi
    done
    set +f
done
for text in $(find "$notices/third-party" -type f -exec cat {} + |
    grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' | sort -u); do
    [ ! -e "$text" ] || cp -L "$text" "$notices/third-party/common-licenses/"
done
relink=''
if echo "$sources" | grep -q '^glibc '; then
    relink="
Relinking.  The GNU C Library is under the GNU LGPL, which lets you link
tiered with a changed version of it.  Build tiered from its sources as its
README's section \"Relinking with a changed C library\" says: configure
with -DTIERED_LIBRARY_DIRS=DIR, where DIR holds the changed libc.a, and
the linker takes it in place of the toolchain's own.
"
fi
holds="Besides tiered's own code, the program holds code that the link took from
the runtime libraries of the toolchain that built it, each under its own
licence, from these Debian source packages:

$(echo "$sources" | sed 's/^/  /')
"
sourcing="
Sources.  tiered's sources, and the commands that build it, are those of
its release; its build record (the .buildinfo file beside the packages)
names the commit and the toolchain.  The libraries' sources are Debian's
source packages of the versions above, in the Debian archive.
$relink"
cat >"$notices/NOTICE" <<EOF
tiered $version

tiered's own code is under the MIT licence, in LICENSE.

$holds
Their copyright files, as Debian ships them, are in third-party/, with
the notices of linked files that those leave out; the licence texts that
they name in /usr/share/common-licenses are in third-party/common-licenses/.
$sourcing
EOF

# 4. The files as they are installed, stripped, with the man page
# compressed and every file made the sources' time and a plain mode.
stage_install() { # prefix, components...
    prefix=$1
    shift
    for component; do
        "$cmake" --install "$build" --prefix "$prefix" --component "$component" --strip >/dev/null
    done
    find "$prefix" -name '*.1' -exec gzip -9 -n {} +
}
normalise() { # root
    chmod -R u+rwX,go+rX,go-w "$1"
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
sorted() { # the files and folders below the current one, as archives list them
    find "$@" -print | sort
}

# 5. The archive: the program, its documents, LICENSE and the notices.
archive=$stage/archive
stage_install "$archive/$name" runtime licence
docdir=$(dirname "$(find "$archive" -name README.md)")
cp -R "$notices/NOTICE" "$notices/third-party" "$docdir/"
normalise "$archive"
if [ -n "$deb" ]; then
    (cd "$archive" && sorted "$name" | tar --create --no-recursion --files-from=- --format=gnu \
        --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH") | gzip -9 -n >"$build/$name.tar.gz"
    packs="$name.tar.gz"
else
    # Without -X a zip records its builder's user and group.
    (cd "$archive" && sorted "$name" | zip -X -9 -q -@ "$build/$name.zip")
    packs="$name.zip"
fi

# 6. The Debian package: the runtime files under /usr, Debian's copyright
# file (this licence, then the notices), a changelog and, for a static
# program, the lintian override that says why it is one.
if [ -n "$deb" ]; then
    # Staged as debhelper stages it, where dpkg-shlibdeps expects it.
    root=$stage/debian/tiered
    stage_install "$root/usr" runtime
    docdir=$(dirname "$(find "$root" -name README.md)")
    {
        printf 'tiered %s\n\n' "$version"
        cat "$src/LICENSE"
        printf '\n%s\nTheir copyright files follow, as Debian ships them, with the notices of\n' "$holds"
        printf 'linked files that those leave out; the licences they name are in\n'
        printf '/usr/share/common-licenses.\n%s' "$sourcing"
        # Each notice under the name of what it covers.
        for notice in "$notices"/third-party/*; do
            [ -f "$notice" ] || continue
            file=${notice##*/}
            title=$(echo "$copyrights" | sed -n "s/^$file //p")
            printf '\n---- %s\n\n%s\n' "${title:-$file}" "$(cat "$notice")"
        done
    } >"$docdir/copyright"
    cat <<EOF | gzip -9 -n >"$docdir/changelog.gz"
tiered ($version) unstable; urgency=medium

  * Release $version.

 -- The tiered developers <tiered@example.org>  $(date -u -d "@$SOURCE_DATE_EPOCH" -R)
EOF
    if [ "$static" = ON ]; then
        mkdir -p "$root/usr/share/lintian/overrides"
        cp "$src/packaging/deb/lintian-overrides" "$root/usr/share/lintian/overrides/tiered"
        relation="Built-Using: $built_using"
    else
        printf 'Source: tiered\n\nPackage: tiered\nArchitecture: any\n' >"$stage/debian/control"
        relation=$(cd "$stage" && dpkg-shlibdeps -O debian/tiered/usr/bin/tiered | sed -n 's/^shlibs:Depends=/Depends: /p')
        [ -n "$relation" ] || die "dpkg-shlibdeps found nothing that a dynamic tiered needs"
    fi
    normalise "$root"
    # As dpkg-gencontrol counts it: a file its size in KiB, rounded up, and
    # anything else 1, whatever the file system says a folder takes.
    size=$(find "$root" -printf '%y %s\n' | awk '{ n += $1 == "f" || $1 == "l" ? int(($2 + 1023) / 1024) : 1 } END { print n }')
    mkdir -m 755 "$root/DEBIAN"
    cat >"$root/DEBIAN/control" <<EOF
Package: tiered
Version: $version
Architecture: $deb
Maintainer: The tiered developers <tiered@example.org>
Installed-Size: $size
$relation
Section: utils
Priority: optional
Description: Scale a whole number by the factor of its tier of ten
 tiered reads one whole number from standard input, multiplies it by the
 factor of its tier of ten (1.8, 1.5, 1.2 or none) and prints the result
 with two decimals.
EOF
    (cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
    normalise "$root/DEBIAN"
    dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$build/tiered_${version}_$deb.deb" >/dev/null
    packs="$packs tiered_${version}_$deb.deb"
fi

# 7. The build record, in the manner of deb-buildinfo(5): the commit, the
# sources' time and where it came from, the packages' checksums, and the
# Debian packages whose versions can change their bytes: the toolchain and
# the libraries it loads, the headers and libraries the program was built
# from, CMake and the archivers.  The build's path, date and machine stay
# out: they change no byte.
tool() { # name: its path, if the toolchain has it (clang has no cc1plus)
    case $1 in
    /*) echo "$1" ;;
    *) command -v "$1" || true ;;
    esac
}
tools="$(tool "$cxx") $(tool "$strip") $(tool gzip)"
for program in cc1plus as ld collect2; do
    tools="$tools $(tool "$("$cxx" -print-prog-name=$program)")"
done
if [ -n "$rc" ]; then
    # The resource script goes through the C preprocessor.
    tools="$tools $(tool "$rc") $(tool "$("$cxx" -print-prog-name=cc1)")"
fi
if [ -n "$deb" ]; then
    tools="$tools $(tool tar) $(tool dpkg-deb)"
    [ "$static" = ON ] || tools="$tools $(tool dpkg-shlibdeps)"
else
    tools="$tools $(tool zip)"
fi
# The headers that the compiler read, as the build's dependency files list
# them (Ninja keeps them in its own log).
if [ -n "$ninja" ]; then
    headers=$("$ninja" -C "$build" -t deps |
        awk '/^[^ ]/ { own = $1 ~ /^CMakeFiles\/tiered(_lib)?\.dir\// } own && /^    \// { print $1 }')
else
    headers=$(cat "$build"/CMakeFiles/tiered.dir/src/*.d "$build"/CMakeFiles/tiered_lib.dir/src/*.d | tr ' ' '\n' | grep '^/')
fi
files=$(
    for tool in $tools; do
        echo "$tool"
        ldd "$tool" 2>/dev/null | sed -n -e 's/.*=> \(\/[^ ]*\) .*/\1/p' -e 's/^[[:space:]]*\(\/[^ ]*\) .*/\1/p'
    done
    # CMake's own libraries fetch and hash, but write no byte of these.
    echo "$cmake"
    echo "$cmake_root/Modules/GNUInstallDirs.cmake"
    echo "$headers" | ours
)
tooling=$(echo "$files" | owners "which made the packages") || exit 1
depends=$(dpkg-query -W -f='${binary:Package} (= ${Version})\n' $(printf '%s\n' $packages $tooling | sort -u) | sort -u)
record=$build/$name.buildinfo
{
    echo "Format: 1.0"
    echo "Source: tiered"
    echo "Version: $version"
    echo "Architecture: ${deb:-$system}"
    echo "Build-Architecture: $(dpkg --print-architecture)"
    echo "Commit: $commit"
    echo "Source-Date: $SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)), $from"
    echo "Built-Using: $built_using"
    echo "Checksums-Sha256:"
    for pack in $packs; do
        echo " $(cd "$build" && sha256sum "$pack" | cut -d' ' -f1) $(wc -c <"$build/$pack") $pack"
    done
    echo "Installed-Build-Depends:"
    echo "$depends" | sed -e 's/^/ /' -e '$!s/$/,/'
} >"$record"

for file in $packs "$name.buildinfo"; do
    (cd "$build" && sha256sum "$file" >"$file.sha256")
    echo "release.sh: $build/$file"
done
