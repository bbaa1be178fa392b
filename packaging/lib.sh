# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# What the release's scripts share: how they stop, and how they ask dpkg
# which Debian package installed a file and which sources that package was
# built from.  Sourced, with $me set to the script's name.

die() {
    echo "${me:?}: $*" >&2
    exit 1
}
# fault TEXT: a fault told at once, and noted in $work/faults, for a check
# that goes on to find the others, some in the subshells of pipelines
# (printf, as paths and forms hold backslashes, which dash's echo reads).
fault() {
    printf '%s: %s\n' "${me:?}" "$*" | tee -a "${work:?}/faults" >&2
}

# empty_or DIR TEST...: DIR is absent or empty, or passes TEST, which
# tells a folder that the script made before (its mark, its files): one
# that the script may fill, where it would otherwise overwrite another's.
empty_or() {
    if [ ! -e "$1" ] || { [ -d "$1" ] && [ -z "$(ls -A "$1")" ]; }; then
        return 0
    fi
    shift
    "$@"
}

# version_of TREE: the version that TREE's CMakeLists.txt gives the
# project, on the line of its own that a release changes.
version_of() { sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' "$1/CMakeLists.txt"; }

# scratch FOLDER: a temporary folder that the caller has just made
# (mktemp -d), which goes however the script ends: at its exit, and on
# HUP, INT or TERM, which end it with their status (dash runs no EXIT trap
# on a signal that it does not trap).  A subshell's own folders go with
# it, never its parent's.
scratch() {
    [ -d "$1" ] || exit 1
    read -r scratch_pid _ </proc/self/stat
    scratch_list="${scratch_list-}$scratch_pid $1
"
    trap scratch_gone EXIT
    trap 'exit 129' HUP
    trap 'exit 130' INT
    trap 'exit 143' TERM
}
scratch_gone() {
    read -r scratch_pid _ </proc/self/stat
    echo "${scratch_list-}" | while read -r scratch_of scratch_made; do
        [ "$scratch_of" != "$scratch_pid" ] || rm -rf --one-file-system "$scratch_made"
    done
}

# said FILE TEXT: FILE holds TEXT, any run of white space in either as one
# space, as the tools wrap their lines.
said() {
    said_text=$(printf '%s' "$2" | tr -s '[:space:]' ' ')
    [ -n "$said_text" ] && tr -s '[:space:]' ' ' <"$1" | grep -aF -e "$said_text" >/dev/null
}

# owners WHY: the packages that installed the files named on standard
# input, one path a line: each once, as name:arch, sorted.  A file that
# several packages list (a header of two architectures) counts as $arch's,
# or the first's; a file that a package diverted to itself
# (binutils-multiarch's strip, say) as that package's.  A file that no
# package holds fails, saying WHY it was wanted.  One dpkg-query for all,
# as each reads the whole database.
owners() {
    owners_tmp=$(mktemp -d) || exit 1
    scratch "$owners_tmp"
    while IFS= read -r file; do realpath "$file"; done | sort -u >"$owners_tmp/files"
    # Merged /usr: a package may list the file under /lib or /bin.
    sed 's|^/usr/|/|' "$owners_tmp/files" | cat "$owners_tmp/files" - | sort -u | tr '\n' '\0' |
        xargs -0 dpkg-query -S >"$owners_tmp/owners" 2>/dev/null || true # the awk below names what none holds
    owners_status=0
    awk -v arch=":${arch:-none}" -v why="$1" -v me="$me" '
        function short(path) { sub(/^\/usr\//, "/", path); return path }
        /^diversion by [^ ]+ from: / { diverted[short(substr($0, index($0, ": ") + 2))] = $3; next }
        /^(local )?diversion / { next }
        NR == FNR {
            at = index($0, ": /")
            listed[short(substr($0, at + 2))] = substr($0, 1, at - 1)
            next
        }
        {
            path = short($0)
            if (path in diverted) { print diverted[path]; next }
            if (!(path in listed)) {
                print me ": no Debian package holds " $0 ", " why >"/dev/stderr"
                missing = 1
                next
            }
            n = split(listed[path], packages, ", ")
            pick = packages[1]
            for (i = 1; i <= n; i++)
                if (substr(packages[i], length(packages[i]) - length(arch) + 1) == arch)
                    pick = packages[i]
            print pick
        }
        END { exit missing }' "$owners_tmp/owners" "$owners_tmp/files" >"$owners_tmp/picked" || owners_status=1
    sort -u "$owners_tmp/picked"
    rm -rf "$owners_tmp"
    return $owners_status
}

# sources_of PACKAGE: the source packages whose code PACKAGE holds, one a
# line as "name (= version)": its own, and those its Built-Using names,
# which a package that builds another's sources (MinGW-w64's GCC builds
# gcc-12's) declares.
sources_of() {
    dpkg-query -W -f='${source:Package} (= ${source:Version})\n${Built-Using}\n' "$1" |
        tr ',' '\n' | sed -e 's/^ *//' -e '/^$/d'
}

# debian_sources TYPE CODENAME: apt's one-line sources for a Debian
# release and its updates and security suites, from the mirrors that this
# machine's apt uses for its own release, or from Debian's own where it
# names none.  TYPE is deb or deb-src.
debian_sources() {
    own=$(. /etc/os-release && echo "${VERSION_CODENAME-}")
    apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 'Created-By: Packages' 2>/dev/null | sort -u |
        awk -v type="$1" -v codename="$2" -v own="$own" '
            $1 == own && !debian { debian = $2 }
            $1 == own "-security" && !security { security = $2 }
            END {
                if (!debian) debian = "http://deb.debian.org/debian"
                if (!security) security = "http://deb.debian.org/debian-security"
                print type, debian, codename, "main"
                print type, debian, codename "-updates", "main"
                print type, security, codename "-security", "main"
            }'
}

# header_notices LIST: headers.notices, the permission notices of the
# headers that LIST names, one path a line, each of which grants
# "Permission to use, copy, modify": each copyright that such a paragraph
# follows, through the end of that paragraph, once, after the headers that
# carry it.
header_notices() {
    echo "The library headers below, from which tiered's code was compiled, carry"
    echo "permission notices that ask to appear in copies and in supporting"
    echo "documentation; each notice follows the headers that carry it.  Where"
    echo "the C++ library is linked in, they are all of its headers that carry"
    echo "one: its archive does not say which headers its code was compiled from."
    echo
    awk '
        function text(line) {
            sub(/^[ \t]*(\/\/|\/\*+|\*+\/?)?[ \t]?/, "", line)
            sub(/[ \t]*(\*\/)?[ \t]*$/, "", line)
            return line
        }
        {
            header = $0
            open = 0
            while ((getline line <header) > 0) {
                line = text(line)
                if (line ~ /Copyright/) { block = ""; open = 1; permission = 0 }
                if (!open) continue
                block = block (line == "" ? "" : "   " line) "\n"
                if (line ~ /Permission to use, copy, modify/) permission = 1
                if (permission && line ~ /warranty\.$/) {
                    if (!(block in carriers)) order[++n] = block
                    carriers[block] = carriers[block] "  " header "\n"
                    open = 0
                }
            }
            close(header)
        }
        END { for (i = 1; i <= n; i++) printf "%s\n%s\n", carriers[order[i]], order[i] }
    ' "$1"
}

# asked_for NOTICE MAP: whether a file of packaging/notices/ goes into the
# packages: one of its Linked-As patterns matches an archive member that
# the link map shows.
asked_for() {
    asked_members=$(sed -n 's/^\/[^(]*\/\([^/(]*\.a([^)]*)\).*/\1/p' "$2" | sort -u)
    set -f # the patterns are for case, not for the file system
    # shellcheck disable=SC2013 # a line holds several patterns
    for asked_pattern in $(sed -n 's/^Linked-As: //p' "$1"); do
        for asked_member in $asked_members; do
            # shellcheck disable=SC2254 # the pattern is meant to match
            case $asked_member in $asked_pattern) set +f && return 0 ;; esac
        done
    done
    set +f
    return 1
}

# signer_gpg ARGUMENT...: gpg, as the user that $signer names where it
# names one: root signs so with the maintainer's key, by the maintainer's
# own gpg, home and agent, which root's files would spoil; else as the
# caller.  The files go by standard input and output, which the caller
# opens.
signer_gpg() {
    if [ -n "${signer-}" ]; then
        runuser -u "$signer" -- gpg "$@"
    else
        gpg "$@"
    fi
}
# signer_sign KEY: standard input's detached signature by KEY, armored,
# on standard output.  With a terminal (GPG_TTY), gpg asks for the key's
# passphrase there itself (loopback), where the agent has forgotten it:
# sudo gives its command a terminal of its own, root's (use_pty, as
# Debian sets it), which the maintainer's pinentry cannot open ("signing
# failed: Permission denied").  Without one, it fails at once (--batch).
signer_sign() {
    if [ -n "${GPG_TTY-}" ]; then
        signer_gpg --pinentry-mode loopback --local-user "$1" --armor --detach-sign
    else
        signer_gpg --batch --local-user "$1" --armor --detach-sign
    fi
}

# The .deb's maintainer where TIERED_MAINTAINER is not set.
# shellcheck disable=SC2034 # for the scripts that source this
unset_maintainer='TIERED_MAINTAINER unset <unset@example.org>'

# deb_copyright LICENSE DOCDIR: the .deb's copyright file, of tiered's
# licence and the notices that DOCDIR holds, NOTICE and third-party/.
deb_copyright() {
    cat "$1"
    echo
    cat "$2/NOTICE"
    echo
    echo "In this package the licence texts that the notices name are those of"
    echo "/usr/share/common-licenses."
    for notice in "$2"/third-party/*; do
        [ -f "$notice" ] || continue
        printf '\n---- third-party/%s\n\n' "${notice##*/}"
        cat "$notice"
    done
}

# clean_room WORK CODENAME ARCHITECTURES TARGET [OPTION...]: a fresh
# minimal Debian CODENAME of the ARCHITECTURES (comma-separated, the
# machine's own first), made by mmdebstrap from the apt sources in
# WORK/sources.list, in which WORK/in is /work and /work/run runs as root
# with nothing of the caller's environment; what it leaves in /made comes
# out as WORK/made; its log is on standard output.  TARGET keeps the
# Debian (a folder), or /dev/null nothing of it; each OPTION goes to
# mmdebstrap.  mmdebstrap copies in
# and out itself (sync-in, sync-out), which its unshare mode, for a user
# who is not root, needs; and a file: archive among the sources is
# mounted inside too (its hook file-mirror-automount), for apt there.
clean_room() {
    clean_room_work=$1 clean_room_codename=$2 clean_room_architectures=$3 clean_room_target=$4
    shift 4
    # The hook unmounts the archive as it customizes: after the run.  A run
    # that fails leaves it mounted, read-only, in mmdebstrap's folder (its
    # own in WORK/tmp, or TARGET), which mmdebstrap then cannot remove:
    # it is unmounted here.
    # mmdebstrap's unshare mode makes its root, for a user who is not root,
    # another user's (a subordinate ID), which enters no folder that is the
    # user's alone: WORK, whose inputs are no secret, opens to all, and its
    # tmp is as /tmp is.
    chmod 755 "$clean_room_work" && mkdir -p "$clean_room_work/tmp" && chmod 1777 "$clean_room_work/tmp" || return 1
    clean_room_status=0
    (cd "$clean_room_work" && TMPDIR=$clean_room_work/tmp mmdebstrap --variant=minbase \
        --architectures="$clean_room_architectures" "$@" \
        --customize-hook='mkdir -p "$1/work"' --customize-hook='sync-in in /work' \
        --customize-hook='chroot "$1" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh /work/run' \
        --customize-hook='sync-out /made made' \
        --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
        "$clean_room_codename" "$clean_room_target" sources.list) || clean_room_status=$?
    if [ "$clean_room_status" -ne 0 ]; then
        for clean_room_in in "$(realpath "$clean_room_work")/tmp" "$(realpath -m "$clean_room_target")"; do
            [ "$clean_room_in" != /dev/null ] || continue
            findmnt -rn -o TARGET | grep "^$clean_room_in/" | sort -r | while IFS= read -r clean_room_mount; do
                umount "$clean_room_mount"
            done
        done
    fi
    return "$clean_room_status"
}

# local_archive DEBS DIR CODENAME: a flat apt archive in DIR of the .deb
# files in the folder DEBS (a clean room's apt cache), from which
# mmdebstrap makes a Debian CODENAME, and apt's one-line source of it on
# standard output, for rebuild.sh --archive.  mmdebstrap finds the
# Essential packages only in a release of the suite that it is asked for,
# so the Release file names it.  It is not signed: the source line says
# that it is trusted, as its packages are those that apt checked when it
# installed them.
local_archive() {
    mkdir -p "$2" || return 1
    # Linked, not copied, where they are on the same file system.
    cp -l "$1"/*.deb "$2/" 2>/dev/null || cp "$1"/*.deb "$2/" || return 1
    (cd "$2" && apt-ftparchive packages . >Packages &&
        apt-ftparchive -o APT::FTPArchive::Release::Suite="$3" -o APT::FTPArchive::Release::Codename="$3" release . >Release) ||
        return 1
    echo "deb [trusted=yes] file:$(cd "$2" && pwd -P) ./"
}

# record_field RECORD NAME: the value of a one-line field of a build record.
record_field() {
    sed -n "s/^$2: //p" "$1"
}
# record_origin RECORD: the codename of the Debian release that made it,
# which tiered's field names (Debian's Build-Origin names only Debian).
record_origin() {
    record_field "$1" X-Tiered-Build-Origin | sed -n 's/.*(\([a-z]*\))$/\1/p'
}
# record_lines RECORD NAME: the lines of a field of many lines, without
# their leading space.
record_lines() {
    awk -v name="$2:" '$1 == name { within = 1; next } within && /^ / { print substr($0, 2); next } { within = 0 }' "$1"
}
# record_stable RECORD [FIELD...]: the record without the fields that
# dpkg-genbuildinfo writes of the builder rather than of the build (when it
# ran, what the machine has in /usr/local and the like, and the build's
# environment), which two builders of the same bytes need not share, nor
# the FIELDs named.
record_stable() {
    record_stable_file=$1
    shift
    awk -v fields=" Build-Date Build-Tainted-By Environment $* " '
        /^[^ ]/ { name = $1; sub(/:.*/, "", name); left_out = index(fields, " " name " ") > 0 }
        !left_out' "$record_stable_file"
}

# record_only RECORD FIELD...: the record's FIELDs alone.
record_only() {
    record_only_file=$1
    shift
    awk -v fields=" $* " '
        /^[^ ]/ { name = $1; sub(/:.*/, "", name); kept = index(fields, " " name " ") > 0 }
        kept' "$record_only_file"
}

# compare_builds GIVEN MADE LESS NAME...: whether the files NAME... of the
# folder MADE are those of the folder GIVEN, byte for byte; a record as
# record_stable gives it less the fields LESS (space-separated; '' for
# none), a release's checksum list less its lines of records, and what is
# of a whole record (its checksum file, the list's signature) not at all.  Each that differs, or that either lacks, is named on standard
# error with what diffoscope shows of it (diff -u or cmp where diffoscope
# is not installed).  It returns 1 if any differ.
compare_builds() {
    compare_given=$1 compare_made=$2 compare_less=$3
    shift 3
    compare_tmp=$(mktemp -d) || exit 1
    mkdir "$compare_tmp/given" "$compare_tmp/made"
    compare_status=0
    for compare_name; do
        case $compare_name in *.buildinfo.sha256 | *-SHA256SUMS.asc) continue ;; esac
        for compare_side in given made; do
            compare_file=$compare_made/$compare_name
            [ "$compare_side" = made ] || compare_file=$compare_given/$compare_name
            if [ ! -f "$compare_file" ]; then
                echo "${me:-compare_builds}: $compare_file is not there" >&2
                compare_status=1
                continue 2
            fi
            case $compare_name in
            *.buildinfo)
                # shellcheck disable=SC2086 # the field names
                record_stable "$compare_file" $compare_less >"$compare_tmp/$compare_side/$compare_name"
                ;;
            *-SHA256SUMS) grep -v '\.buildinfo\(\.sha256\)\{0,1\}$' "$compare_file" >"$compare_tmp/$compare_side/$compare_name" ;;
            *) cp -L "$compare_file" "$compare_tmp/$compare_side/$compare_name" ;;
            esac
        done
        cmp -s "$compare_tmp/given/$compare_name" "$compare_tmp/made/$compare_name" && continue
        compare_status=1
        compare_what=$compare_name
        case $compare_name in *.buildinfo) compare_what="$compare_name, less what it says of its builder${compare_less:+ and $compare_less}," ;; esac
        echo "${me:-compare_builds}: $compare_what differs between $compare_given and $compare_made:" >&2
        if command -v diffoscope >/dev/null; then
            (cd "$compare_tmp" && diffoscope --no-progress --text=- "given/$compare_name" "made/$compare_name") >&2
        elif ! diff -u "$compare_tmp/given/$compare_name" "$compare_tmp/made/$compare_name" >&2; then
            echo "${me:-compare_builds}: (diffoscope, where installed, shows what differs inside)" >&2
        fi
    done
    rm -rf "$compare_tmp"
    return $compare_status
}

# record_files RECORD: the files that a build record lists, one a line as
# "sha256 size name", from its Checksums-Sha256 field.
record_files() {
    sed -n '/^Checksums-Sha256:$/,/^[^ ]/s/^ \([0-9a-f]\{64\}\) \([0-9]*\) \(.*\)$/\1 \2 \3/p' "$1"
}

# unpack ARCHIVE DIR: a package's files into DIR, by its suffix.
unpack() {
    case $1 in
    *.deb) dpkg-deb -x "$1" "$2" ;;
    *.zip) unzip -q -d "$2" "$1" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *) die "cannot unpack $1" ;;
    esac
}

# options NAMES ARGUMENT...: each leading --NAME=VALUE, for a NAME of the
# space-separated NAMES, sets the variable NAME (a hyphen as _) to VALUE;
# a NAME written NAME! there is a switch instead, set to yes by --NAME
# alone.  Any other option stops the script.  $options_used says how many
# arguments they were, for the caller to shift.
options() {
    options_names=" $1 "
    shift
    options_used=0
    for option; do
        case $option in
        --*=*)
            option_name=${option%%=*}
            option_name=${option_name#--}
            case $options_names in *" $option_name "*) ;; *) die "unknown option: $option" ;; esac
            # The name is one of the caller's, never the argument's text.
            eval "$(echo "$option_name" | tr - _)=\${option#*=}"
            ;;
        --*)
            option_name=${option#--}
            case $options_names in
            *" $option_name! "*) ;;
            *" $option_name "*) die "the option $option takes a value: $option=VALUE" ;;
            *) die "unknown option: $option" ;;
            esac
            eval "$(echo "$option_name" | tr - _)=yes"
            ;;
        -*) die "unknown option: $option" ;;
        *) break ;;
        esac
        options_used=$((options_used + 1))
    done
}

# only_options NAMES ARGUMENT...: options, for a script that takes no
# other argument: one that is not an option stops it, named.
only_options() {
    options "$@"
    shift $((options_used + 1))
    [ $# -eq 0 ] || die "unknown argument: $* (this takes options alone, each as --NAME=VALUE)"
}

# throwaway_certificate DIR: a self-signed code-signing certificate made
# for a trial or a test, never a release's: DIR/cert.pem, its key in
# DIR/cert.p12, whose passphrase is DIR/pass (authenticode.sh's KEY:
# --authenticode=DIR/cert.p12 --passphrase=DIR/pass, and --ca=DIR/cert.pem
# to verify).
throwaway_certificate() {
    mkdir -p "$1" && printf 'throwaway\n' >"$1/pass" &&
        openssl req -x509 -newkey rsa:2048 -nodes -keyout "$1/key.pem" -out "$1/cert.pem" -days 2 \
            -subj /CN=tiered-trial -addext extendedKeyUsage=codeSigning 2>/dev/null &&
        openssl pkcs12 -export -inkey "$1/key.pem" -in "$1/cert.pem" -passout "file:$1/pass" -out "$1/cert.p12"
}
