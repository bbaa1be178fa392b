#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Checks what release.sh made before it goes into place, from the outputs
# themselves, the link map and dpkg, never from release.sh's own reading
# of them:
#
#   check.sh --build=DIR --out=DIR --record=FILE --headers=FILE [--arch=ARCH]
#            [--sources=DIR]
#
# ARCH, the Debian architecture whose packages hold what the link took
# in, is the machine's own unless given; DIR --sources holds the Debian
# sources as sources.sh fetches them.  What it cannot check, it names on
# a line "check.sh: not checked: WHAT: WHY".
#   - each package holds the program, stripped, its documents, the
#     notices and each licence text that they name, and nothing else;
#     each file as the build installs it (the man page compressed): the
#     program is the one that this build linked from the sources as they
#     are, known by its checksum, never by its time;
#   - each notice is whole: a copyright file as its package has it, one
#     of packaging/notices/ as the tree has it, a licence text as
#     /usr/share/common-licenses has it, the headers' notices as their
#     headers give them; and nothing else is among them;
#   - the .deb's control file is, whole, what dpkg-gencontrol makes from
#     packaging/deb/control for this build; its md5sums are those of its
#     files, its changelog is this version's, and its copyright file
#     holds the licence and the Linux archive's notices;
#   - every archive reads to its end, and every file and folder in it has
#     the sources' time, owner root and its mode: 755 for the program
#     and folders, 644 for the rest (in the source release, either);
#   - the record's checksums and sizes are those of the files, and it
#     lists every one of them;
#   - Built-Using, in the record and the .deb, names exactly the sources
#     of the packages whose libraries the link map says were loaded, and
#     each package carries the copyright file of each of those whose code
#     the link took in (not a shared library's, which stays in its file);
#   - the record names the package of every header tiered was compiled
#     from, and no package of an architecture that the build does not
#     use; each copyright line of a header that grants "Permission to
#     use, copy, modify" is in the package's notices;
#   - each notice that a member of the link obliges the packages to carry
#     is in them, as this file has its text;
#   - each SBOM, read as JSON, names its package by its checksum, and
#     every file in it by its checksum;
#   - a Windows zip holds tiered.exe at its top, the manual as mandoc
#     renders it in HTML, and each other document as a Windows text: named
#     .txt, UTF-8's byte-order mark, then the text with each line ended
#     by CR LF (windows_text, by that rule);
#   - and, each read from what it stands for rather than with the
#     writers' helpers: the source release is the files of the record's
#     commit as git archive gives them; the record's commit is the tree's,
#     its preset the build's, its Build-Depends CMakePresets.json's, and
#     its Md5 and Sha1 lists those of the files; each package that the
#     link loaded, as dpkg says, is in its Installed-Build-Depends and in
#     each SBOM as a library at its version, and each SBOM names tiered's
#     version and the licence of LICENSE and the sources; each NOTICE
#     names the version, commit and source release, and where libc.a is
#     linked in, how to relink; every line of the headers' permission
#     paragraphs is in the notices; the .deb's changelog says what
#     CHANGELOG.md does, for unstable at urgency medium; each archive is
#     as its format is written here (no empty folder, owners root's, one
#     gzip member, the .deb's members, a zip without links, extra fields,
#     comments or a name twice); each program's format and machine are
#     those that its package's name and the record say, a Windows
#     program's version resource this version; the headers' notices are
#     read from the headers, the notices of packaging/notices/ that the
#     link asks for from the members that the map's memory map places,
#     and every notice asked for is in each package; and the .deb's
#     copyright file, taken apart, is LICENSE, NOTICE and each of those
#     notices, whole.

set -eu
export LC_ALL=C TZ=UTC0
me=check.sh
here=$(cd "$(dirname "$0")" && pwd -P)
src=$(dirname "$here")
# shellcheck source=lib.sh
. "$here/lib.sh"

build='' out='' record='' headers='' arch='' sources=''
only_options "build out record headers arch sources" "$@"
for option in build out record headers; do
    eval "[ -n \"\$$option\" ]" ||
        die "--$option is missing: check.sh --build=DIR --out=DIR --record=FILE --headers=FILE [--arch=ARCH] [--sources=DIR]"
done
[ -n "$arch" ] || arch=$(dpkg --print-architecture)
[ -z "$sources" ] || sources=$(cd "$sources" && pwd -P) || die "--sources is no folder: $sources"
# Absolute, as the checks below read them from other folders.
build=$(cd "$build" && pwd -P) || die "--build is no folder: $build"
out=$(cd "$out" && pwd -P) || die "--out is no folder: $out"
for file in "$record" "$headers"; do [ -f "$file" ] || die "no file $file"; done
record=$(realpath "$record") headers=$(realpath "$headers")
work=$(mktemp -d) || exit 1
scratch "$work"
# The tools' own temporary files (dpkg-deb --info makes a folder) go
# with it, however check.sh ends.
export TMPDIR="$work"
cr=$(printf '\r')
# windows_text SOURCE PACKED: what is wrong with PACKED as SOURCE made a
# Windows text, if anything: a byte-order mark, then SOURCE's lines, each
# ended by CR LF, and nothing else.
windows_text() {
    if [ "$(head -c 3 "$2" | od -An -tx1 | tr -d ' \n')" != efbbbf ]; then
        echo "does not start with UTF-8's byte-order mark"
    elif tail -c +4 "$2" | grep -q -v "$cr\$"; then
        echo "has a line end without CR before it (LF alone): a Windows text ends each line with CR LF"
    elif ! tail -c +4 "$2" | sed "s/$cr\$//" | cmp -s - "$1"; then
        echo "is not, as a Windows text, $1"
    fi
}
epoch=$(record_field "$record" X-Tiered-Source-Date | sed -n 's/^\([0-9]*\) .*/\1/p')
[ -n "$epoch" ] || die "$record has no X-Tiered-Source-Date"
# The toolchain's strip writes a PE file's time from it, as packing did.
export SOURCE_DATE_EPOCH="$epoch"
# What the build was configured with, from its cache.
setting() { # NAME
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"
}
[ -f "$build/CMakeCache.txt" ] || die "no CMakeCache.txt in $build"
version=$(setting CMAKE_PROJECT_VERSION)
[ "$(record_field "$record" Version)" = "$version" ] || fault "the record's Version is not $version"

# The record's checksums, and nothing made that it leaves out.
record_files "$record" >"$work/sums"
while read -r sum size file; do
    [ -f "$out/$file" ] || { fault "the record lists $file, which is not there"; continue; }
    [ "$(sha256sum <"$out/$file" | cut -d' ' -f1)" = "$sum" ] || fault "the record's checksum of $file is wrong"
    [ "$(wc -c <"$out/$file")" -eq "$size" ] || fault "the record's size of $file is wrong"
done <"$work/sums"
for file in "$out"/*; do
    case $file in
    "$record") ;;
    # A checksum file beside its file, as packing writes it once checked.
    *.sha256) (cd "$out" && sha256sum -c --quiet --strict "${file##*/}") >/dev/null 2>&1 ||
        fault "${file##*/} is not the checksum of $(basename "$file" .sha256)" ;;
    *) grep -q " ${file##*/}\$" "$work/sums" || fault "the record leaves out ${file##*/}" ;;
    esac
done
source_release=$(record_field "$record" X-Tiered-Source-Release)
if [ -z "$source_release" ] || ! grep -q " $source_release\$" "$work/sums"; then
    fault "the record lists no source release"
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
    esac || { fault "${archive##*/} does not read to its end"; continue; }
    listing "$archive" >"$work/listing" || { fault "${archive##*/} cannot be listed"; continue; }
    [ -s "$work/listing" ] || fault "${archive##*/} lists nothing"
    # The archive's own shape: no empty folder; owned by root, by number
    # or by name; each format exactly as packing writes it.
    awk '{ name = $0; sub(/^[^ ]+ [^ ]+ [^ ]+ /, "", name); sub(/^\.\//, "", name); sub(/\/$/, "", name)
           if ($1 ~ /^d/) folder[name] = 1
           n = split(name, part, "/"); path = ""
           for (i = 1; i < n; i++) { path = path (i > 1 ? "/" : "") part[i]; held[path] = 1 } }
         END { for (f in folder) if (f != "" && !(f in held)) print f }' "$work/listing" | sort |
        while IFS= read -r empty; do fault "${archive##*/} holds the empty folder $empty"; done
    case $archive in
    *.deb)
        members=$(ar t "$archive" | paste -s -d ' ' -)
        [ "$members" = "debian-binary control.tar.xz data.tar.xz" ] ||
            fault "${archive##*/} holds $members, not debian-binary control.tar.xz data.tar.xz, as dpkg-deb -Zxz writes it"
        { dpkg-deb --ctrl-tarfile "$archive" | tar -tv && dpkg-deb --fsys-tarfile "$archive" | tar -tv; } >"$work/named"
        ;;
    *.tar.gz)
        gzip -dc "$archive" | gzip -9 -n | cmp -s - "$archive" ||
            fault "${archive##*/} is not one gzip member, as gzip -9 -n writes it"
        tar -tzvf "$archive" >"$work/named"
        ;;
    *.zip)
        : >"$work/named"
        zipinfo "$archive" | awk '$1 ~ /^l/ { print $NF }' | while IFS= read -r link; do
            fault "${archive##*/} holds the symbolic link $link"
        done
        zipinfo -1 "$archive" | sort | uniq -d | while IFS= read -r twice; do fault "${archive##*/} holds $twice twice"; done
        zipinfo -v "$archive" >"$work/zipinfo"
        grep -q '^There is no zipfile comment\.$' "$work/zipinfo" || fault "${archive##*/} has a comment"
        ! grep -q '^  length of extra field: *[1-9]' "$work/zipinfo" ||
            fault "${archive##*/} has extra fields (a uid, or a time), which zip -X leaves out"
        ! grep -q '^  length of file comment: *[1-9]' "$work/zipinfo" || fault "${archive##*/} has a file's comment"
        ;;
    esac
    awk '$2 != "0/0" && $2 != "root/root" { print $2 }' "$work/named" | sort -u | while read -r names; do
        fault "${archive##*/} names its owners $names, not root's"
    done
    while read -r mode owner stamp name; do
        case $archive:$mode:$name in
        *:d*:*) want=drwxr-xr-x ;;
        "$out/$source_release":-rwxr-xr-x:*) want=-rwxr-xr-x ;;
        *:*/bin/tiered | *.zip:*:*/tiered.exe) want=-rwxr-xr-x ;;
        *) want=-rw-r--r-- ;;
        esac
        [ "$mode" = "$want" ] || fault "${archive##*/}: $name has mode $mode, not $want"
        [ "$owner" = 0/0 ] || fault "${archive##*/}: $name is owned by $owner"
        # A zip rounds the time to an even second.
        [ "$stamp" -eq "$epoch" ] || { [ "${archive##*.}" = zip ] && [ $((stamp - epoch)) -le 1 ] &&
            [ $((epoch - stamp)) -le 1 ]; } || fault "${archive##*/}: $name has the time $stamp, not $epoch"
    done <"$work/listing"
done

# The link map's LOAD lines list every file and library that the link
# loaded: their packages, each found by its own dpkg-query, and those
# packages' sources.
sed -n 's/^LOAD \(\/.*\)$/\1/p' "$build/tiered.map" >"$work/loaded"
# Of a file that packages of several architectures hold, ARCH's.
packages_of_files() { # the files, a line each, on standard input
    while read -r file; do
        path=$(realpath "$file")
        dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "${path#/usr}" 2>/dev/null ||
            fault "no Debian package holds $path, which the link loaded"
    done | awk -v arch=":$arch" '/^diversion/ { next } {
        sub(/: \/.*/, ""); n = split($0, held, ", "); pick = held[1]
        for (i = 1; i <= n; i++) if (substr(held[i], length(held[i]) - length(arch) + 1) == arch) pick = held[i]
        print pick }' | sort -u
}
packages_of_files <"$work/loaded" >"$work/loaded-packages"
# Those whose code the link took in: a shared library's stays in its file.
grep -v '\.so\(\.[0-9.]*\)\{0,1\}$' "$work/loaded" | packages_of_files >"$work/taken-packages"
# Their sources: each one's own, and those that its Built-Using names.
while read -r package; do
    dpkg-query -W -f='${source:Package} (= ${source:Version})\n${Built-Using}\n' "$package"
done <"$work/loaded-packages" | tr ',' '\n' | sed -e 's/^ *//' -e '/^$/d' |
    sort -u | paste -s -d, - | sed 's/,/, /g' >"$work/built-using"
built_using=$(cat "$work/built-using")
[ "$(record_field "$record" X-Tiered-Built-Using)" = "$built_using" ] || fault "the record's X-Tiered-Built-Using is not: $built_using"
# The copyright file of each package whose code the link took in, named
# after the folder it is really in.
while read -r package; do
    copyright=$(realpath "/usr/share/doc/${package%%:*}/copyright")
    echo "$(basename "$(dirname "$copyright")").copyright $copyright"
done <"$work/taken-packages" | sort -u >"$work/copyrights"


# The program is the one that the build linked last, and from tiered's
# sources as they are now: by their checksums, which the link wrote.
program=$build/tiered
[ -f "$program" ] || program=$program.exe
if [ ! -f "$build/tiered.built" ]; then
    fault "$build/tiered.built is missing, which each link of tiered writes: build it afresh (cmake --build --clean-first)"
elif ! (cd "$src" && sha256sum -c --quiet "$build/tiered.built") >"$work/built" 2>&1; then
    fault "$program is not the program that this build linked from the sources as they are:" \
        "$(grep -v '^sha256sum:' "$work/built" | paste -s -d ' ' -): build it afresh (cmake --build --clean-first)"
fi
# What the build installs, stripped, as the packages' files are made from.
installed=$work/installed
for component in runtime licence; do
    "$(setting CMAKE_COMMAND)" --install "$build" --prefix "$installed" --component $component --strip >/dev/null
done
# The headers' notices, read from the headers that grant permission to
# copy: from each line that grants it, back to the copyright line before
# it and on to the line that ends "warranty.", as the comment's text (its
# marker and one blank after it gone), indented; each notice once, after
# the headers that carry it, in the order first met.  Their opening
# paragraph is notices.sh's words: the check compares what follows it.
tr '\n' '\0' <"$headers" | xargs -0 -r grep -l 'Permission to use, copy, modify' >"$work/noticed" || true
tr '\n' '\0' <"$work/noticed" | xargs -0 -r awk '
    function notices_of(   at, from, to, i, text) {
        for (at = 1; at <= n; at++) {
            if (!index(line[at], "Permission to use, copy, modify")) continue
            for (from = at; from > 0 && !index(line[from], "Copyright"); from--) continue
            for (to = at; to <= n && line[to] !~ /warranty\.$/; to++) continue
            if (from == 0 || to > n) continue
            text = ""
            for (i = from; i <= to; i++) text = text (line[i] == "" ? "" : "   " line[i]) "\n"
            if (!(text in carried)) told[++notices] = text
            carried[text] = carried[text] "  " header "\n"
        }
        n = 0
    }
    FNR == 1 { notices_of(); header = FILENAME }
    {
        sub(/^[ \t]+/, ""); sub(/^(\/\/|\/\*+|\*+\/?)/, ""); sub(/^[ \t]/, "")
        sub(/[ \t]+$/, ""); sub(/\*\/$/, ""); sub(/[ \t]+$/, "")
        line[++n] = $0
    }
    END { notices_of(); for (i = 1; i <= notices; i++) printf "%s\n%s\n", carried[told[i]], told[i] }' >"$work/headers.read"
# headers_notices PACKED: headers.notices as it should be, after PACKED's
# opening paragraph (less a Windows text's byte-order mark and CRs).
headers_notices() {
    sed -e '1s/^\xef\xbb\xbf//' -e "s/$cr\$//" "$1" | sed '/^$/q'
    cat "$work/headers.read"
}
# The archive members whose sections the link placed in the program, as
# the map's memory map shows them (not its list of members that it took
# in): "libc.a(filedoalloc.o)".
awk '/^Linker script and memory map$/ { placed = 1; next }
    placed && $NF ~ /\.a\([^()]*\)$/ && $(NF - 1) ~ /^0x/ && $(NF - 1) !~ /^0x0*$/ { n = split($NF, part, "/"); print part[n] }' \
    "$build/tiered.map" | sort -u >"$work/placed"
# The notices that this build asks for, but the licence texts, each as
# "NAME FILE": the copyright files; each of packaging/notices/ whose
# Linked-As patterns (globs) name a member placed; the headers' notices.
{
    cat "$work/copyrights"
    for kept in "$src"/packaging/notices/*; do
        sed -n 's/^Linked-As: //p' "$kept" | tr -s ' ' '\n' | sed -e '/^$/d' -e 's/[.\\^$]/\\&/g; s/\*/.*/g; s/?/./g' |
            if grep -qx -f - "$work/placed"; then echo "${kept##*/} $kept"; fi
    done
    [ ! -s "$work/noticed" ] || echo "headers.notices $work/headers.notices"
} | sort >"$work/asked"
maintainer=$(setting TIERED_MAINTAINER)
[ -n "$maintainer" ] || maintainer=$unset_maintainer
static=$(setting TIERED_STATIC)

# kind_of PROGRAM: "SYSTEM DEB-ARCH", as the packages' names and the record
# say them, of what the program is by its format and machine (DEB-ARCH -
# for a Windows one); nothing, and a fault, for one that tiered does not pack.
kind_of() {
    case $(od -An -c -N 4 "$1" | tr -d ' ') in
    177ELF*)
        kind_words=$(readelf -h "$1" | sed -n 's/^ *\(Class\|Machine\): *//p' | paste -s -d ' ' -)
        case $kind_words in
        'ELF64 Advanced Micro Devices X86-64') echo Linux amd64 ;;
        'ELF64 AArch64') echo Linux-aarch64 arm64 ;;
        'ELF32 Intel 80386') echo Linux-i686 i386 ;;
        'ELF32 ARM') echo Linux-armhf armhf ;;
        'ELF64 RISC-V') echo Linux-riscv64 riscv64 ;;
        *) fault "$1 is an ELF program of no system that tiered packs: $kind_words" ;;
        esac
        ;;
    MZ*)
        kind_pe=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
        kind_words=$(od -An -t x2 -j $((kind_pe + 4)) -N 2 "$1" | tr -d ' ')
        # MinGW-w64's C runtime is a DLL: the UCRT's, or msvcrt.dll.
        kind_crt=''
        ! grep -qai 'api-ms-win-crt-\|ucrtbase\.dll' "$1" || kind_crt=-ucrt
        case $kind_words in
        8664) echo "win64$kind_crt -" ;;
        014c) echo "win32$kind_crt -" ;;
        *) fault "$1 is a PE program for the machine 0x$kind_words, which tiered does not pack" ;;
        esac
        ;;
    *) fault "$1 is neither an ELF nor a PE program" ;;
    esac
}
# fixed_version EXE: the version resource's fixed FILEVERSION and
# PRODUCTVERSION, each as a.b.c.d, read from its VS_FIXEDFILEINFO.
fixed_version() {
    fixed_at=$(grep -obUaP '\xbd\x04\xef\xfe' "$1" | head -n 1 | cut -d: -f1)
    [ -n "$fixed_at" ] || return 0
    od -An -t u4 -j $((fixed_at + 8)) -N 16 "$1" |
        awk '{ for (i = 1; i <= 4; i += 2) printf "%d.%d.%d.%d\n", int($i / 65536), $i % 65536, int($(i + 1) / 65536), $(i + 1) % 65536 }' |
        paste -s -d ' ' -
}

# Each package: the program, stripped, its documents and the notices, and
# nothing else; beside the notices, each licence text that their
# copyright files name (the .deb's are in /usr/share/common-licenses).
# Every file as the build installs it, and every notice whole.
docs='share/doc/tiered/LICENSE share/doc/tiered/NOTICE share/doc/tiered/README.md'
for archive in "$out"/*.tar.gz "$out"/*.zip "$out"/*.deb; do
    case $archive in "$out/$source_release" | *'*'*) continue ;; esac
    pack=${archive##*/}
    rm -rf "$work/held" && mkdir "$work/held"
    unpack "$archive" "$work/held"
    case $archive in
    *.deb) top=$work/held/usr program=bin/tiered
        want='bin/tiered share/doc/tiered/README.md share/doc/tiered/changelog.gz
            share/doc/tiered/copyright share/man/man1/tiered.1.gz'
        case $static in ON | on | TRUE | true | YES | yes | 1) want="$want share/lintian/overrides/tiered" ;; esac ;;
    *.zip) top=$(echo "$work"/held/*) program=tiered.exe want='tiered.exe tiered.html README.txt LICENSE.txt NOTICE.txt' ;;
    *) top=$(echo "$work"/held/*) program=bin/tiered want="bin/tiered $docs share/man/man1/tiered.1.gz" ;;
    esac
    # An archive's one folder is named as it is, of this version.
    folder=${pack%.tar.gz} && folder=${folder%.zip}
    case $pack in
    *.deb) ;;
    "tiered-$version-"*)
        [ "$(cd "$work/held" && echo *)" = "$folder" ] ||
            fault "$pack holds $(cd "$work/held" && echo *), not the one folder $folder"
        ;;
    *) fault "$pack is not named for version $version" ;;
    esac
    held=$(cd "$work/held" && find . -type f ! -path '*/third-party/*' | sed "s|^\./${top#"$work"/held/}/||" | sort)
    # shellcheck disable=SC2086 # the words of the list
    [ "$held" = "$(printf '%s\n' $want | sort)" ] || fault "$pack holds: $(echo "$held" | paste -s -d ' ' -)"
    objdump -t "$top/$program" 2>&1 | grep -q 'no symbols' || fault "$pack: $program is not stripped"
    # Its name's system and architecture, and a Windows program's version, as the program is.
    # shellcheck disable=SC2046 # its two words
    set -- $(kind_of "$top/$program")
    case $#:$pack in
    2:"tiered-$version-$1".tar.gz | 2:"tiered-$version-$1".zip | 2:"tiered_${version}_$2.deb") ;;
    2:*) fault "$pack is not named for its $program, a $1 program ($(echo "${2#-}" | sed 's/^$/Windows/'))" ;;
    esac
    case $program in
    *.exe)
        fixed=$(fixed_version "$top/$program")
        [ "$fixed" = "$version.0 $version.0" ] ||
            fault "$pack: $program's version resource gives FILEVERSION and PRODUCTVERSION ${fixed:-none}, not $version.0 each"
        ;;
    esac
    # Each file as installed; the man page compressed.
    # On Windows, at the top and as Windows texts.
    (cd "$installed" && find . -type f | sed 's|^\./||') | while IFS= read -r file; do
        case $pack:$file in *.deb:share/doc/tiered/LICENSE) continue ;; esac
        case $pack:$file in
        *.zip:bin/tiered.exe) cmp -s "$top/tiered.exe" "$installed/$file" ;;
        *.zip:*)
            name=${file##*/} && name=${name%.txt}.txt
            why=$(windows_text "$installed/$file" "$top/$name")
            [ -z "$why" ] || fault "$pack: $name $why"
            ;;
        *.1) gzip -dc "$top/$file.gz" 2>/dev/null | cmp -s - "$installed/$file" ;;
        *) cmp -s "$top/$file" "$installed/$file" ;;
        esac || fault "$pack: $file is not the build's $file"
    done
    case $archive in *.deb) continue ;; esac
    notices=$top/share/doc/tiered/third-party ext=''
    case $archive in
    *.zip)
        notices=$top/third-party ext=.txt
        mandoc -T html "$build/tiered.1" >"$work/tiered.html" || fault "mandoc could not render $build/tiered.1"
        cmp -s "$work/tiered.html" "$top/tiered.html" || fault "$pack: tiered.html is not the man page as mandoc renders it in HTML"
        # NOTICE's words are notices.sh's: here, its form alone.
        tail -c +4 "$top/NOTICE.txt" | sed "s/$cr\$//" >"$work/notice"
        why=$(windows_text "$work/notice" "$top/NOTICE.txt")
        [ -z "$why" ] || fault "$pack: NOTICE.txt $why"
        ;;
    esac
    [ -d "$notices" ] || continue
    for copyright in "$notices"/*.copyright"$ext"; do
        grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' "$copyright" | sort -u | while read -r text; do
            [ -s "$notices/common-licenses/${text##*/}$ext" ] ||
                fault "$pack: ${copyright##*/} names ${text##*/}, which the package lacks"
        done
    done
    # Every notice whole, as its source has it, and none that is not asked for.
    named=$(cat "$notices"/*.copyright$ext | grep -o '/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]' | sort -u)
    (cd "$notices" && find . -type f | sed 's|^\./||' | sort) | while IFS= read -r packed; do
        notice=${packed%"$ext"}
        [ "$notice$ext" = "$packed" ] || { fault "$pack: third-party/$packed is not named $ext"; continue; }
        case $notice in
        common-licenses/*)
            whole=/usr/share/common-licenses/${notice#*/}
            echo "$named" | grep -qxF "$whole" || whole=''
            ;;
        */*) whole='' ;;
        *) whole=$(awk -v name="$notice" '$1 == name { sub(/^[^ ]+ /, ""); print; exit }' "$work/asked") ;;
        esac
        [ "$whole" != "$work/headers.notices" ] || headers_notices "$notices/$packed" >"$whole"
        if [ -z "$whole" ] || [ ! -f "$whole" ]; then
            fault "$pack: third-party/$notice is no notice that this build asks for"
        elif [ -n "$ext" ]; then
            why=$(windows_text "$whole" "$notices/$packed")
            [ -z "$why" ] || fault "$pack: third-party/$packed $why"
        elif ! cmp -s "$notices/$notice" "$whole"; then
            as="as $whole has it"
            [ "$notice" != headers.notices ] || as="as its headers give it"
            fault "$pack: third-party/$notice is not whole, $as:" \
                "$(diff "$whole" "$notices/$notice" | grep '^[<>]' | head -n 3 | paste -s -d ' ' -)"
        fi
    done
    cut -d' ' -f1 "$work/asked" | while IFS= read -r notice; do
        [ -f "$notices/$notice$ext" ] || fault "$pack lacks third-party/$notice$ext, a notice that this build asks for"
    done
    # The NOTICE that the .deb's copyright file holds.
    case $pack in *-Linux*.tar.gz) cp "$top/share/doc/tiered/NOTICE" "$work/linux-notice" ;; esac
done

# The .deb: its name, its control file whole as dpkg-gencontrol makes it
# for this build from the package's own files, its md5sums, changelog and
# copyright file.
for deb in "$out"/*.deb; do
    [ -f "$deb" ] || continue
    pack=${deb##*/}
    deb_arch=$(record_field "$record" Architecture)
    [ "$pack" = "tiered_${version}_$deb_arch.deb" ] || fault "$pack is not named tiered_${version}_$deb_arch.deb"
    rm -rf "$work/deb" && mkdir -p "$work/deb/debian"
    root=$work/deb/debian/tiered
    dpkg-deb -R "$deb" "$root"
    # dpkg-gencontrol counts the control folder, empty as it is then.
    mv "$root/DEBIAN" "$work/deb/DEBIAN" && mkdir "$root/DEBIAN"
    [ "$(cd "$work/deb/DEBIAN" && echo *)" = "control md5sums" ] ||
        fault "$pack's control files are not control and md5sums: $(cd "$work/deb/DEBIAN" && echo *)"
    (cd "$root" && find usr -type f | sort | tr '\n' '\0' | xargs -0 md5sum) >"$work/md5sums"
    cmp -s "$work/md5sums" "$work/deb/DEBIAN/md5sums" ||
        fault "$pack's DEBIAN/md5sums is not that of its files:" \
            "$(diff "$work/md5sums" "$work/deb/DEBIAN/md5sums" | grep '^[<>]' | head -n 3 | paste -s -d ' ' -)"
    cp "$src/packaging/deb/control" "$work/deb/debian/control"
    printf 'tiered (%s) unstable; urgency=medium\n\n  * Read back.\n\n -- %s  %s\n' "$version" "$maintainer" \
        "$(date -u -d "@$epoch" -R)" >"$work/deb/debian/changelog"
    depends='' deb_built_using=$built_using
    case $static in
    ON | on | TRUE | true | YES | yes | 1) ;;
    *)
        deb_built_using=''
        depends=$(cd "$work/deb" && dpkg-shlibdeps -O debian/tiered/usr/bin/tiered 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
        ;;
    esac
    if (cd "$work/deb" && dpkg-gencontrol -ptiered -Pdebian/tiered -f"$work/deb/files" -T"$work/deb/substvars" \
        -O"$work/control" -DArchitecture="$deb_arch" -V"tiered:Maintainer=$maintainer" \
        -V"tiered:Description=$(setting CMAKE_PROJECT_DESCRIPTION)" -V"tiered:Built-Using=$deb_built_using" \
        -V"shlibs:Depends=$depends") 2>"$work/gencontrol"; then
        cmp -s "$work/control" "$work/deb/DEBIAN/control" ||
            fault "$pack's control file is not what dpkg-gencontrol makes for this build:" \
                "$(diff "$work/control" "$work/deb/DEBIAN/control" | grep '^[<>]' | head -n 4 | paste -s -d ' ' -)"
    else
        fault "dpkg-gencontrol could not make the control file of $pack again: $(cat "$work/gencontrol")"
    fi
    gzip -dc "$root/usr/share/doc/tiered/changelog.gz" >"$work/changelog" 2>/dev/null || : >"$work/changelog"
    changelog() { dpkg-parsechangelog -l"$work/changelog" -S"$1" 2>/dev/null; }
    if [ "$(changelog Version)" != "$version" ] || [ "$(changelog Maintainer)" != "$maintainer" ] ||
        [ "$(changelog Timestamp)" != "$epoch" ]; then
        fault "$pack's changelog is not this version's, by $maintainer, of the sources' time"
    fi
    [ "$(changelog Distribution) $(changelog Urgency)" = "unstable medium" ] ||
        fault "$pack's changelog is not for unstable at urgency medium, as a package made outside Debian is"
    # Its entry says what CHANGELOG.md's says of this version, item for item.
    said=$(sed -e '1d' -e '/^ -- /,$d' "$work/changelog" | sed 's/^  \* /* /' | tr -s ' \n' '  ')
    entry=$(awk -v version="$version" '/^## / { within = index($0, "## " version " - ") == 1; next } within' "$src/CHANGELOG.md" |
        sed 's/^- /* /' | tr -s ' \n' '  ')
    [ "$said" = "$entry" ] || fault "$pack's changelog does not say what CHANGELOG.md says of $version"
    if [ -f "$root/usr/share/lintian/overrides/tiered" ]; then
        cmp -s "$root/usr/share/lintian/overrides/tiered" "$src/packaging/deb/lintian-overrides" ||
            fault "$pack's lintian overrides are not packaging/deb/lintian-overrides"
    fi
    # Its copyright file: LICENSE, a blank line, the Linux archive's NOTICE,
    # a blank line, a paragraph that names /usr/share/common-licenses;
    # then each notice that this build asks for, in the order of their
    # names, each after a blank line, "---- third-party/NAME" and a blank
    # line.
    if [ ! -f "$work/linux-notice" ]; then
        fault "$pack has no Linux archive beside it whose notices its copyright file would hold"
        continue
    fi
    not_whole="$pack's copyright file is not the licence and the Linux archive's notices:"
    rm -rf "$work/parts" && mkdir "$work/parts"
    awk -v to="$work/parts/" '/^---- third-party\// { print substr($0, 18) >(to "names"); n++; next } { print >(to (n + 0)) }' \
        "$root/usr/share/doc/tiered/copyright"
    { cat "$src/LICENSE" && echo && cat "$work/linux-notice" && echo; } >"$work/opening"
    head -c "$(wc -c <"$work/opening")" "$work/parts/0" 2>/dev/null | cmp -s - "$work/opening" ||
        fault "$not_whole it does not open with LICENSE and NOTICE, each as a paragraph"
    tail -c +"$(($(wc -c <"$work/opening") + 1))" "$work/parts/0" >"$work/said" 2>/dev/null || : >"$work/said"
    if ! grep -q /usr/share/common-licenses "$work/said" || [ -n "$(tail -n 1 "$work/said")" ]; then
        fault "$not_whole it does not say, after NOTICE, that the licence texts are those of /usr/share/common-licenses"
    fi
    cut -d' ' -f1 "$work/asked" | sort >"$work/asked-names"
    touch "$work/parts/names"
    cmp -s "$work/parts/names" "$work/asked-names" ||
        fault "$not_whole it holds the notices $(paste -s -d ' ' - <"$work/parts/names"), not those that this build asks for: $(paste -s -d ' ' - <"$work/asked-names")"
    last=$(wc -l <"$work/parts/names")
    at=0
    while IFS= read -r name; do
        at=$((at + 1))
        whole=$(awk -v name="$name" '$1 == name { sub(/^[^ ]+ /, ""); print; exit }' "$work/asked")
        [ -n "$whole" ] || continue
        if [ "$whole" = "$work/headers.notices" ]; then
            sed 1d "$work/parts/$at" >"$work/packed" && headers_notices "$work/packed" >"$whole"
        fi
        { echo && cat "$whole" && { [ "$at" -eq "$last" ] || echo; }; } >"$work/part"
        as="as $whole has it"
        [ "$name" != headers.notices ] || as="as its headers give it"
        cmp -s "$work/part" "$work/parts/$at" ||
            fault "$not_whole third-party/$name is not whole, $as:" \
                "$(diff "$work/part" "$work/parts/$at" | grep '^[<>]' | head -n 3 | paste -s -d ' ' -)"
    done <"$work/parts/names"
done

# The copyright lines of the headers that grant permission to copy, but
# GCC's own (the FSF's, or the GNU Toolchain Authors'), whose GPL the
# copyright files carry, and every line of each paragraph that grants it,
# through its disclaimer: "line<TAB>header".
tr '\n' '\0' <"$headers" | xargs -0 -r grep -l 'Permission to use, copy, modify' | tr '\n' '\0' |
    xargs -0 -r awk '
    FNR == 1 { granting = 0 }
    {
        line = $0
        sub(/^[ \t\/*]*/, "", line)
        sub(/[ \t*\/]*$/, "", line)
    }
    /Permission to use, copy, modify/ { granting = 1 }
    granting && line == "" { granting = 0 }
    granting || (/Copyright/ && !/Free Software Foundation/ && !/The GNU Toolchain Authors/) { print line "\t" FILENAME }
    granting && line ~ /warranty\.$/ { granting = 0 }' >"$work/header-lines"

# The notices: each package's copyright file, whole, and NOTICE naming
# its sources; the .deb's copyright file holds the same.
for archive in "$out"/*.tar.gz "$out"/*.deb "$out"/*.zip; do
    case $archive in "$out/$source_release" | *'*'*) continue ;; esac
    rm -rf "$work/unpacked" && mkdir "$work/unpacked"
    unpack "$archive" "$work/unpacked"
    notices=$(find "$work/unpacked" -name NOTICE -o -name NOTICE.txt -o -name copyright | head -n 1)
    [ -n "$notices" ] || { fault "${archive##*/} holds no notices"; continue; }
    # The .deb's copyright file holds NOTICE and the files of third-party/;
    # Windows texts are read less their byte-order marks and CRs.
    find "$(dirname "$notices")" -type f ! -name '*.exe' ! -name '*.html' \
        -exec sed -s -e '1s/^\xEF\xBB\xBF//' -e "s/$cr\$//" {} + >"$work/notices"
    while read -r package; do
        copyright=$(realpath "/usr/share/doc/${package%%:*}/copyright")
        # Every line of it, as it stands.
        ! grep -qvxF -f "$work/notices" "$copyright" || fault "${archive##*/} lacks $copyright, of $package"
        dpkg-query -W -f='${source:Package} (= ${source:Version})\n' "$package" | while read -r source; do
            grep -qF "  $source" "$work/notices" || fault "${archive##*/}'s notices do not name $source, of $package"
        done
    done <"$work/loaded-packages"
    # Every copyright line of a header that grants permission to copy.
    awk -F '\t' -v archive="${archive##*/}" '
        NR == FNR { notices = notices $0 "\n"; next }
        !index(notices, $1) { print archive "\047s notices lack \047" $1 "\047, of " $2 }' \
        "$work/notices" "$work/header-lines" | while IFS= read -r fault; do fault "$fault"; done
done

# The record names the package of every header, at the version installed.
tr '\n' '\0' <"$headers" | xargs -0 dpkg-query -S 2>/dev/null | sed -n '/^diversion/!s/: \/.*//p' |
    tr ',' '\n' | sed 's/^ *//' | sort -u >"$work/header-packages"
# A header that two architectures' packages hold is one's.
while read -r package; do
    at=$(dpkg-query -W -f='${Version}' "$package")
    grep -q "^ ${package%%:*}\(:[a-z0-9]*\)\{0,1\} (= $at),\{0,1\}\$" "$record" ||
        fault "the record does not name ${package%%:*} (= $at), whose headers tiered was built from"
done <"$work/header-packages"
# It names no package of another architecture than the build's own: this
# machine's, the program's and those that the preset declares, whatever
# else the machine has installed.
own=" $(dpkg --print-architecture) $arch $(record_field "$record" X-Tiered-Build-Depends | grep -o ':[a-z0-9]*' | tr -d : | paste -s -d' ' -) "
record_lines "$record" Installed-Build-Depends | sed -n 's/^\([^ :]*:[a-z0-9]*\) (.*/\1/p' | while read -r package; do
    case $own in *" ${package#*:} "*) ;; *) fault "the record names $package, of an architecture that the build does not use" ;; esac
done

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
        grep -rqF "$line" "$work/obliged" || fault "${archive##*/} lacks '$line', which the link of $member asks for"
    done
done

# Each SBOM, read as JSON: the package by its checksum, and each of its
# files, and nothing else, by its checksum.
for sbom in "$out"/*.cdx.json; do
    [ -f "$sbom" ] || continue
    pack=${sbom%.cdx.json}
    [ "$(jq -r '.metadata.component.hashes[] | select(.alg == "SHA-256") | .content' "$sbom")" = \
        "$(sha256sum <"$pack" | cut -d' ' -f1)" ] || fault "${sbom##*/} does not name ${pack##*/}'s checksum"
    rm -rf "$work/files" && mkdir "$work/files"
    unpack "$pack" "$work/files"
    # The files by their paths in the package, as the SBOM names them.
    (cd "$work/files" && find . -type f -printf '%P\0' | sort -z | xargs -0 -r sha256sum) |
        awk '{ print $2, $1 }' >"$work/files.sums"
    jq -r '.components[] | select(.type == "file") | .name + " " + (.hashes[] | select(.alg == "SHA-256") | .content)' \
        "$sbom" | sort >"$work/sbom.sums" || { fault "${sbom##*/} cannot be read as an SBOM"; continue; }
    sort "$work/files.sums" | cmp -s - "$work/sbom.sums" ||
        fault "${sbom##*/} does not list ${pack##*/}'s files by their checksums: $(sort "$work/files.sums" | diff - "$work/sbom.sums" | grep '^[<>]' | head -n 3)"
done

# What the record and the packages say of themselves, each read from what
# it stands for, apart from the writers and their helpers.

# The record's other checksum lists, of the same files.
for list in Md5:md5sum Sha1:sha1sum; do
    field=Checksums-${list%%:*} tool=${list#*:}
    record_lines "$record" "$field" >"$work/listed"
    [ "$(awk '{ print $3 }' "$work/listed" | sort)" = "$(awk '{ print $3 }' "$work/sums" | sort)" ] ||
        fault "the record's $field does not list the files of its Checksums-Sha256"
    while read -r sum size file; do
        [ -f "$out/$file" ] || continue
        [ "$($tool <"$out/$file" | cut -d' ' -f1) $(wc -c <"$out/$file")" = "$sum $size" ] ||
            fault "the record's $field of $file is wrong"
    done <"$work/listed"
done

# The commit: the tree's, from git, or from an export's source-commit.
in_git() { git -c safe.directory="$src" -C "$src" "$@"; }
commit=$(record_field "$record" X-Tiered-Commit)
exported=$(cat "$src/packaging/source-commit")
case $exported in
[0-9a-f]*' '[0-9]*) tree_commit=${exported%% *} ;;
*)
    if [ -e "$src/.git" ] && tree_commit=$(in_git rev-parse --verify HEAD 2>/dev/null); then
        [ -z "$(in_git status --porcelain --untracked-files=no)" ] || tree_commit=$tree_commit-dirty
    else
        tree_commit=unknown
    fi
    ;;
esac
[ "$commit" = "$tree_commit" ] || fault "the record's X-Tiered-Commit is $commit, not the tree's commit $tree_commit"
# The source release: the files of that commit, as git archive gives them.
case $commit in
*-dirty | unknown) echo "$me: not checked: the source release against git archive: commit $commit is none that git archive can give" >&2 ;;
*)
    if in_git cat-file -e "$commit^{commit}" 2>/dev/null; then
        mkdir "$work/exported" "$work/released"
        in_git archive --prefix="tiered-$version/" "$commit" | tar -x -C "$work/exported"
        tar -xzf "$out/$source_release" -C "$work/released"
        diff -r --no-dereference "$work/exported" "$work/released" >"$work/source.diff" ||
            fault "$source_release is not the files of commit $commit, as git archive gives them:" \
                "$(sed "s|$work/[a-z]*/||g" "$work/source.diff" | head -n 3 | paste -s -d ' ' -)"
        for tree in exported released; do
            (cd "$work/$tree" && find . -type f -perm -u+x | sort)
        done | sort | uniq -u | while IFS= read -r file; do
            fault "$source_release: ${file#./} is a program in one of it and git archive, not in both"
        done
    else
        echo "$me: not checked: the source release against git archive: git does not hold commit $commit here" >&2
    fi
    ;;
esac

# The preset: the build's own, whose Build-Depends CMakePresets.json
# declares, each (one of its choices) installed as the record says.
preset=$(record_field "$record" X-Tiered-Release-Preset)
[ "$preset" = "$(setting TIERED_PRESET)" ] || fault "the record's X-Tiered-Release-Preset is $preset, not the build's preset $(setting TIERED_PRESET)"
declared=$(jq -r --arg name "$preset" '. as $all
    | def declared($n): ($all.configurePresets[] | select(.name == $n)) as $p
        | $p.cacheVariables.TIERED_BUILD_DEPENDS
            // ([($p.inherits // []) | if type == "string" then [.] else . end | .[] | declared(.)] | first);
    declared($name) // ""' "$src/CMakePresets.json")
[ "$(record_field "$record" X-Tiered-Build-Depends)" = "$declared" ] ||
    fault "the record's X-Tiered-Build-Depends is not what CMakePresets.json declares for $preset: $declared"
record_lines "$record" Installed-Build-Depends | sed 's/ (.*//; s/:[a-z0-9]*$//' >"$work/installed-names"
echo "$declared" | tr ',' '\n' | while IFS= read -r dependency; do
    found=''
    for choice in $(echo "$dependency" | tr '|' '\n' | sed 's/([^)]*)//g; s/:[a-z0-9]*//'); do
        ! grep -qxF "$choice" "$work/installed-names" || found=yes
    done
    [ -n "$found" ] || fault "the record's Installed-Build-Depends names none of$dependency, which $preset declares"
done

# The packages whose code the link took in, each asked of dpkg alone, at
# the version installed: in the record, and in each SBOM as its libraries.
tr '\n' '\0' <"$work/taken-packages" | xargs -0 -r dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' |
    sort -u >"$work/linked-at"
# The record names the machine's own architecture's packages unqualified.
native=$(dpkg --print-architecture)
while read -r package at on; do
    case $on in "$native" | all) ;; *) package=$package:$on ;; esac
    grep -qxF " $package (= $at)," "$record" || grep -qxF " $package (= $at)" "$record" ||
        fault "the record's Installed-Build-Depends does not name $package (= $at), whose code the link took in"
done <"$work/linked-at"
cut -d' ' -f1,2 "$work/linked-at" | sort -u >"$work/linked"
# tiered's licence: LICENSE's, which each source file's REUSE line names.
licence=$(grep -h '^// SPDX-License-Identifier: ' "$src"/src/*.cpp "$src"/src/*.h | sed 's/.*: //' | sort -u)
[ "$(head -n 1 "$src/LICENSE")" = "$licence License" ] || fault "LICENSE is not the $licence licence that tiered's sources name"
for sbom in "$out"/*.cdx.json; do
    [ -f "$sbom" ] || continue
    said=$(jq -r '.metadata.component | .name + " " + .version' "$sbom")
    [ "$said" = "tiered $version" ] || fault "${sbom##*/} names $said, not tiered $version"
    said=$(jq -r '[.metadata.component.licenses[].license.id] | join(" ")' "$sbom")
    [ "$said" = "$licence" ] || fault "${sbom##*/} gives tiered the licence $said, not $licence"
    jq -r '.components[] | select(.type == "library") | .name + " " + .version' "$sbom" | sort >"$work/libraries"
    cmp -s "$work/libraries" "$work/linked" ||
        fault "${sbom##*/} does not name the libraries that the link took in, at their versions:" \
            "$(diff "$work/linked" "$work/libraries" | grep '^[<>]' | head -n 3 | paste -s -d ' ' -)"
done

# Each NOTICE names this version, commit and source release; where the C
# library is linked in whole (libc.a), its paragraph on relinking.
for archive in "$out"/*.tar.gz "$out"/*.deb "$out"/*.zip; do
    case $archive in "$out/$source_release" | *'*'*) continue ;; esac
    rm -rf "$work/told" && mkdir "$work/told"
    unpack "$archive" "$work/told"
    notice=$(find "$work/told" -name 'NOTICE*' -o -name copyright | head -n 1)
    [ -n "$notice" ] || continue
    tr -d '\r' <"$notice" | sed '1s/^\xef\xbb\xbf//' >"$work/notice"
    grep -qxF "tiered $version" "$work/notice" || fault "${archive##*/}'s NOTICE does not name tiered $version"
    case $commit in
    unknown) told="a commit that no one knows." ;;
    *-dirty) told="${commit%-dirty}, with changes that no commit holds." ;;
    *) told=$commit. ;;
    esac
    grep -qF "$told  " "$work/notice" || fault "${archive##*/}'s NOTICE does not name commit $commit: $told"
    grep -qF "source release, $source_release," "$work/notice" || fault "${archive##*/}'s NOTICE does not name $source_release"
    if grep -q '/libc\.a$' "$work/loaded"; then
        grep -q '^Relinking\.  ' "$work/notice" ||
            fault "${archive##*/}'s NOTICE lacks its paragraph Relinking., which the C library's LGPL, linked in from libc.a, asks for"
    fi
done

# What the program is, against what the record says: its format and
# machine, the system and architecture in its words (the packages' names
# are read so above).
program=$build/tiered
[ -f "$program" ] || program=$program.exe
# shellcheck disable=SC2046 # its two words
set -- $(kind_of "$program")
if [ $# -ge 2 ]; then
    said=$(record_field "$record" X-Tiered-System)
    [ "$said" = "$1" ] || fault "the record's X-Tiered-System is $said, but $program is a $1 program"
    said=$(record_field "$record" Architecture)
    [ "${said:--}" = "$2" ] || fault "the record's Architecture is ${said:-none}, but $program is a $1 program"
fi
# The notices that the tree keeps, against the files that their Files:
# line names, in the library's Debian source package (the upstream
# tarball, before Debian's patches): the same text but for copyright
# lines, each file's copyright lines among the notice's, and none there
# that no file has.  Only with --sources, a folder of the sources as
# sources.sh fetches them; without it the check says it did not run.
# comment_text: the text of C comments on standard input, a line a line.
comment_text() {
    sed -e 's|^[ \t]*/\*\+||' -e 's|\*\+/[ \t]*$||' -e 's|^[ \t]*\*\+[ \t]\?||' -e 's/^[ \t]*//' -e 's/[ \t]*$//'
}
words() { tr -s ' \t\n' '   ' | sed 's/^ //; s/ $//'; }
for kept in "$src"/packaging/notices/*; do
    name=${kept##*/}
    library=''
    # shellcheck disable=SC2013 # a line holds several patterns
    for pattern in $(sed -n 's/^Linked-As: //p' "$kept" | sed 's/([^)]*)//g'); do
        while IFS= read -r loaded; do
            # shellcheck disable=SC2254 # the pattern is meant to match
            case ${loaded##*/} in $pattern) library=$loaded ;; esac
        done <"$work/loaded"
    done
    [ -n "$library" ] || continue
    source=$(dpkg-query -S "$(realpath "$library")" 2>/dev/null | sed -n '1s/: .*//p' | sed 's/, .*//' |
        xargs -r dpkg-query -W -f='${source:Package} ${source:Version}')
    dsc=$sources/${source% *}_$(echo "${source#* }" | sed 's/^[0-9]*://').dsc
    if [ -z "$sources" ] || [ ! -f "$dsc" ]; then
        echo "$me: not checked: packaging/notices/$name against its source: the files that it names in $source," \
            "as ${sources:+there is no ${dsc##*/} in $sources}${sources:-no --sources=DIR holds its source}" >&2
        continue
    fi
    rm -rf "$work/upstream" && mkdir "$work/upstream"
    files=$(sed -n 's/^Files: //p' "$kept" | tr ',' ' ')
    first=${files%% *}
    sed -n 's/^ [0-9a-f]\{32\} [0-9]* \(.*\.orig[^ ]*\.tar\.[a-z0-9]*\)$/\1/p' "$dsc" >"$work/tarballs"
    [ -s "$work/tarballs" ] || sed -n 's/^ [0-9a-f]\{32\} [0-9]* \(.*\.tar\.[a-z0-9]*\)$/\1/p' "$dsc" >"$work/tarballs"
    # The notice's quoted text, less its copyright lines, and those lines.
    sed -n 's/^   //p' "$kept" | grep -v '^ *Copyright ' | words >"$work/kept-text"
    sed -n 's/^   //p' "$kept" | sed -n 's/^ *\(Copyright .*\)$/\1/p' | sort -u >"$work/kept-copyrights"
    : >"$work/upstream-copyrights"
    for file in $files; do
        # A shorter path is the first's, but for its last folders.
        depth=$(echo "$file" | tr -cd / | wc -c) first_depth=$(echo "$first" | tr -cd / | wc -c)
        [ "$depth" -ge "$first_depth" ] || file=$(echo "$first" | cut -d/ -f1-$((first_depth - depth)))/$file
        while read -r tarball; do
            tar -xf "$sources/$tarball" -C "$work/upstream" --wildcards "*/$file" 2>/dev/null || true
        done <"$work/tarballs"
        carrier=$(find "$work/upstream" -path "*/$file" -type f | head -n 1)
        if [ -z "$carrier" ]; then
            fault "packaging/notices/$name names $file, which $source's source does not hold"
            continue
        fi
        # The comment that carries one of the notice's copyright lines.
        rm -f "$work"/comment.*
        awk -v to="$work/comment." 'index($0, "/*") { n++; within = 1 } within { print >(to n) }
            index($0, "*/") { close(to n); within = 0 }' "$carrier"
        : >"$work/carried"
        for comment in "$work"/comment.*; do
            [ -f "$comment" ] || continue
            comment_text <"$comment" >"$work/carried"
            ! grep -qxF -f "$work/kept-copyrights" "$work/carried" || break
            : >"$work/carried"
        done
        if [ ! -s "$work/carried" ]; then
            fault "packaging/notices/$name: $file in $source's source carries none of its copyright lines"
            continue
        fi
        grep '^Copyright ' "$work/carried" | tee -a "$work/upstream-copyrights" | grep -vxF -f "$work/kept-copyrights" |
            while IFS= read -r line; do fault "packaging/notices/$name lacks '$line', of $file in $source's source"; done
        grep -v '^Copyright ' "$work/carried" | words | cmp -s - "$work/kept-text" ||
            fault "packaging/notices/$name does not quote the notice of $file in $source's source whole"
    done
    grep -vxF -f "$work/upstream-copyrights" "$work/kept-copyrights" | while IFS= read -r line; do
        fault "packaging/notices/$name has '$line', which no file that it names in $source's source has"
    done
done

[ ! -s "$work/faults" ] || die "the packages are not as they should be"
