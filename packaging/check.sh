#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Checks what release.sh made before it goes into place, from the outputs
# themselves, the link map and dpkg, never from release.sh's own reading
# of them:
#
#   check.sh --build=DIR --out=DIR --record=FILE --headers=FILE --arch=ARCH
#
#   - each package holds the program, stripped, its documents, the
#     notices and each licence text that they name, and nothing else;
#   - every archive reads to its end, and every file and folder in it has
#     the sources' time, owner root and its mode: 755 for the program
#     and folders, 644 for the rest (in the source release, either);
#   - the record's checksums and sizes are those of the files, and it
#     lists every one of them;
#   - Built-Using, in the record and the .deb, names exactly the sources
#     of the packages whose libraries the link map says were loaded, and
#     each package carries the copyright file of each of those packages;
#   - the record names the package of every header tiered was compiled
#     from, and each copyright line of a header that grants "Permission to
#     use, copy, modify" is in the package's notices;
#   - each notice that a member of the link obliges the packages to carry
#     is in them, as this file has its text;
#   - each SBOM, read as JSON, names its package by its checksum, and
#     every file in it by its checksum.

set -eu
export LC_ALL=C TZ=UTC0
me=check.sh
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

build='' out='' record='' headers='' arch=''
options "build out record headers arch" "$@"
shift "$options_used"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
# A fault is told at once, and counted in a file, as some are found in
# the subshells of pipelines.
fail() {
    echo "$me: $*" | tee -a "$work/faults" >&2
}
epoch=$(record_field "$record" Source-Date | sed -n 's/^\([0-9]*\) .*/\1/p')
[ -n "$epoch" ] || die "$record has no Source-Date"

# The record's checksums, and nothing made that it leaves out.
record_files "$record" >"$work/sums"
while read -r sum size file; do
    [ -f "$out/$file" ] || { fail "the record lists $file, which is not there"; continue; }
    [ "$(sha256sum <"$out/$file" | cut -d' ' -f1)" = "$sum" ] || fail "the record's checksum of $file is wrong"
    [ "$(wc -c <"$out/$file")" -eq "$size" ] || fail "the record's size of $file is wrong"
done <"$work/sums"
for file in "$out"/*; do
    [ "$file" = "$record" ] || grep -q " ${file##*/}\$" "$work/sums" || fail "the record leaves out ${file##*/}"
done
source_release=$(record_field "$record" Source-Release)
if [ -z "$source_release" ] || ! grep -q " $source_release\$" "$work/sums"; then
    fail "the record lists no source release"
fi

# listing ARCHIVE: "mode owner time name" for each entry, time as
# seconds since the epoch.
listing() {
    case $1 in
    *.zip)
        # A zip keeps local time to two seconds, here in UTC.
        zipinfo -T "$1" | awk 'NF == 8 && $1 ~ /^[-d]/ { print $1, "0/0", $7, $8 }' |
            while read -r mode owner stamp name; do
                echo "$mode $owner $(date -u -d "$(echo "$stamp" | sed 's/^\(........\)\.\(..\)\(..\)\(..\)$/\1 \2:\3:\4/')" +%s) $name"
            done
        ;;
    *.deb)
        # The control files as DEBIAN/, as dpkg-deb --build takes them.
        for part in ctrl fsys; do
            dpkg-deb --$part-tarfile "$1" | tar -tv --numeric-owner --full-time |
                while read -r mode owner _ day hour name; do
                    [ $part = fsys ] || name=DEBIAN/${name#./}
                    echo "$mode $owner $(date -u -d "$day $hour" +%s) $name"
                done
        done
        ;;
    *)
        tar -tzv --numeric-owner --full-time -f "$1" | while read -r mode owner _ day hour name; do
            echo "$mode $owner $(date -u -d "$day $hour" +%s) $name"
        done
        ;;
    esac
}
for archive in "$out"/*.tar.gz "$out"/*.deb "$out"/*.zip; do
    [ -f "$archive" ] || continue
    case $archive in
    *.zip) zipinfo -t "$archive" >/dev/null 2>&1 && unzip -tq "$archive" >/dev/null ;;
    *.deb) dpkg-deb --info "$archive" >/dev/null && dpkg-deb --fsys-tarfile "$archive" | tar -t >/dev/null ;;
    *) gzip -t "$archive" && tar -tzf "$archive" >/dev/null ;;
    esac || { fail "${archive##*/} does not read to its end"; continue; }
    listing "$archive" >"$work/listing" || { fail "${archive##*/} cannot be listed"; continue; }
    [ -s "$work/listing" ] || fail "${archive##*/} lists nothing"
    while read -r mode owner stamp name; do
        case $archive:$mode:$name in
        *:d*:*) want=drwxr-xr-x ;;
        "$out/$source_release":-rwxr-xr-x:*) want=-rwxr-xr-x ;;
        *:*/bin/tiered | *:*/bin/tiered.exe) want=-rwxr-xr-x ;;
        *) want=-rw-r--r-- ;;
        esac
        [ "$mode" = "$want" ] || fail "${archive##*/}: $name has mode $mode, not $want"
        [ "$owner" = 0/0 ] || fail "${archive##*/}: $name is owned by $owner"
        # A zip rounds the time to an even second.
        [ "$stamp" -eq "$epoch" ] || { [ "${archive##*.}" = zip ] && [ $((stamp - epoch)) -le 1 ] &&
            [ $((epoch - stamp)) -le 1 ]; } || fail "${archive##*/}: $name has the time $stamp, not $epoch"
    done <"$work/listing"
done

# Each package: the program, stripped, its documents and the notices, and
# nothing else; beside the notices, each licence text that their
# copyright files name (the .deb's are in /usr/share/common-licenses).
docs='share/doc/tiered/LICENSE share/doc/tiered/NOTICE share/doc/tiered/README.md'
for archive in "$out"/*.tar.gz "$out"/*.zip "$out"/*.deb; do
    case $archive in "$out/$source_release" | *'*'*) continue ;; esac
    rm -rf "$work/held" && mkdir "$work/held"
    unpack "$archive" "$work/held"
    case $archive in
    *.deb) top=$work/held program=usr/bin/tiered
        want='usr/bin/tiered usr/share/doc/tiered/README.md usr/share/doc/tiered/changelog.gz
            usr/share/doc/tiered/copyright usr/share/man/man1/tiered.1.gz' ;;
    *.zip) top=$(echo "$work"/held/*) program=bin/tiered.exe want="bin/tiered.exe $docs" ;;
    *) top=$(echo "$work"/held/*) program=bin/tiered want="bin/tiered $docs share/man/man1/tiered.1.gz" ;;
    esac
    [ ! -f "$top/usr/share/lintian/overrides/tiered" ] || want="$want usr/share/lintian/overrides/tiered"
    held=$(cd "$top" && find . -type f ! -path './share/doc/tiered/third-party/*' | sed 's|^\./||' | sort)
    # shellcheck disable=SC2086 # the words of the list
    [ "$held" = "$(printf '%s\n' $want | sort)" ] || fail "${archive##*/} holds: $(echo "$held" | paste -s -d ' ' -)"
    objdump -t "$top/$program" 2>&1 | grep -q 'no symbols' || fail "${archive##*/}: $program is not stripped"
    [ -d "$top/share/doc/tiered/third-party" ] || continue
    for copyright in "$top"/share/doc/tiered/third-party/*.copyright; do
        grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$copyright" | sort -u | while read -r text; do
            [ -s "$top/share/doc/tiered/third-party/common-licenses/${text##*/}" ] ||
                fail "${archive##*/}: ${copyright##*/} names ${text##*/}, which the package lacks"
        done
    done
done

# The link map's LOAD lines list every file and library that the link
# loaded: their packages, each found by its own dpkg-query, and those
# packages' sources.
sed -n 's/^LOAD \(\/.*\)$/\1/p' "$build/tiered.map" >"$work/loaded"
owners "which the link loaded" <"$work/loaded" >"$work/loaded-packages" || fail "the link loaded a file of no package"
while read -r package; do sources_of "$package"; done <"$work/loaded-packages" |
    sort -u | paste -s -d, - | sed 's/,/, /g' >"$work/built-using"
want=$(cat "$work/built-using")
[ "$(record_field "$record" Built-Using)" = "$want" ] || fail "the record's Built-Using is not: $want"
for deb in "$out"/*.deb; do
    [ -f "$deb" ] || continue
    dpkg-deb -f "$deb" Depends | grep -q . && continue # a dynamic one names what it needs instead
    [ "$(dpkg-deb -f "$deb" Built-Using)" = "$want" ] || fail "${deb##*/}'s Built-Using is not: $want"
done

# The copyright lines of the headers that grant permission to copy, but
# GCC's own (the FSF's, or the GNU Toolchain Authors'), whose GPL the
# copyright files carry: "line<TAB>header".
tr '\n' '\0' <"$headers" | xargs -0 -r grep -l 'Permission to use, copy, modify' | tr '\n' '\0' |
    xargs -0 -r awk '/Copyright/ && !/Free Software Foundation/ && !/The GNU Toolchain Authors/ {
        line = $0
        sub(/^[ \t\/*]*/, "", line)
        sub(/[ \t*\/]*$/, "", line)
        print line "\t" FILENAME
    }' >"$work/header-lines"

# The notices: each package's copyright file, whole, and NOTICE naming
# its sources; the .deb's copyright file holds the same.
for archive in "$out"/*.tar.gz "$out"/*.deb "$out"/*.zip; do
    case $archive in "$out/$source_release" | *'*'*) continue ;; esac
    rm -rf "$work/unpacked" && mkdir "$work/unpacked"
    unpack "$archive" "$work/unpacked"
    notices=$(find "$work/unpacked" -name NOTICE -o -name copyright | head -n 1)
    [ -n "$notices" ] || { fail "${archive##*/} holds no notices"; continue; }
    # The .deb's copyright file holds NOTICE and the files of third-party/.
    find "$(dirname "$notices")" -type f -exec cat {} + >"$work/notices"
    while read -r package; do
        copyright=$(realpath "/usr/share/doc/${package%%:*}/copyright")
        # Every line of it, as it stands.
        ! grep -qvxF -f "$work/notices" "$copyright" || fail "${archive##*/} lacks $copyright, of $package"
        dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "$package" | while read -r source; do
            grep -qF "  $source" "$work/notices" || fail "${archive##*/}'s notices do not name $source, of $package"
        done
    done <"$work/loaded-packages"
    # Every copyright line of a header that grants permission to copy.
    awk -F '\t' -v archive="${archive##*/}" '
        NR == FNR { notices = notices $0 "\n"; next }
        !index(notices, $1) { print archive "\047s notices lack \047" $1 "\047, of " $2 }' \
        "$work/notices" "$work/header-lines" | while IFS= read -r fault; do fail "$fault"; done
done

# The record names the package of every header, at the version installed.
tr '\n' '\0' <"$headers" | xargs -0 dpkg-query -S 2>/dev/null | sed -n '/^diversion/!s/: \/.*//p' |
    tr ',' '\n' | sed 's/^ *//' | sort -u >"$work/header-packages"
# A header that two architectures' packages hold is one's.
while read -r package; do
    version=$(dpkg-query -W -f='${Version}' "$package")
    grep -q "^ ${package%%:*}\(:[a-z0-9]*\)\{0,1\} (= $version),\{0,1\}\$" "$record" ||
        fail "the record does not name ${package%%:*} (= $version), whose headers tiered was built from"
done <"$work/header-packages"

# What members of the link oblige the notices to say, kept here apart from
# packaging/notices/, so that a notice lost there fails: a member, as a
# pattern of the link map's "archive(member)", and a line of its notice.
obliged='libc.a(filedoalloc.o)	Copyright (C) 1990 The Regents of the University of California.
lib*pthread.a(libwinpthread_la-mutex.o)	Copyright (c) 2015 Intel Corporation'
echo "$obliged" | while IFS='	' read -r member line; do
    grep -q "/$(echo "$member" | sed 's/\./\\./g; s/\*/.*/g')\$" "$build/tiered.map" || continue
    for archive in "$out"/*.tar.gz "$out"/*.deb "$out"/*.zip; do
        case $archive in "$out/$source_release" | *'*'*) continue ;; esac
        rm -rf "$work/obliged" && mkdir "$work/obliged"
        unpack "$archive" "$work/obliged"
        grep -rqF "$line" "$work/obliged" || fail "${archive##*/} lacks '$line', which the link of $member asks for"
    done
done

# Each SBOM, read as JSON: the package by its checksum, and each of its
# files, and nothing else, by its checksum.
for sbom in "$out"/*.cdx.json; do
    [ -f "$sbom" ] || continue
    pack=${sbom%.cdx.json}
    [ "$(jq -r '.metadata.component.hashes[] | select(.alg == "SHA-256") | .content' "$sbom")" = \
        "$(sha256sum <"$pack" | cut -d' ' -f1)" ] || fail "${sbom##*/} does not name ${pack##*/}'s checksum"
    rm -rf "$work/files" && mkdir "$work/files"
    unpack "$pack" "$work/files"
    # The files by their paths in the package, as the SBOM names them.
    (cd "$work/files" && find . -type f -printf '%P\0' | sort -z | xargs -0 -r sha256sum) |
        awk '{ print $2, $1 }' >"$work/files.sums"
    jq -r '.components[] | select(.type == "file") | .name + " " + (.hashes[] | select(.alg == "SHA-256") | .content)' \
        "$sbom" | sort >"$work/sbom.sums" || { fail "${sbom##*/} cannot be read as an SBOM"; continue; }
    sort "$work/files.sums" | cmp -s - "$work/sbom.sums" ||
        fail "${sbom##*/} does not list ${pack##*/}'s files by their checksums: $(sort "$work/files.sums" | diff - "$work/sbom.sums" | grep '^[<>]' | head -n 3)"
done

[ ! -s "$work/faults" ] || die "the packages are not as they should be"
