# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The plants of table.sh that take more than one command, each run in its
# row's folder by run.sh, which has set the variables of the row's place.
# shellcheck disable=SC2034,SC2154,SC2317 # the variables are run.sh's; the plants are called by the table

# In a copy of a packaged build's outputs (packages): each repacked as
# packing packs it, at the sources' time, so that only the fault differs.
source_time() { record_field "${record##*/}" X-Tiered-Source-Date | cut -d' ' -f1; }
at_source_time() { find "$1" -exec touch -h -d "@$(source_time)" {} +; }
in_deb() { # shell command, run in the unpacked .deb: [dpkg-deb option...]
    local f=${deb##*/} command=$1
    shift
    dpkg-deb -R "$f" root && (cd root && sh -c "$command") && at_source_time root &&
        dpkg-deb --root-owner-group -Zxz "$@" --build root "$f" >/dev/null && rm -rf root
}
in_source_release() { # shell command, run in the unpacked source release
    local f
    f=$(record_field "${record##*/}" X-Tiered-Source-Release)
    mkdir x && tar -xzf "$f" -C x && (cd x && sh -c "$1") && at_source_time x &&
        (cd x && tar --create --sort=name --format=gnu --owner=0 --group=0 --numeric-owner ./* | gzip -9 -n) >"$f" &&
        rm -rf x
}
in_sbom_json() { # jq filter: changes each SBOM
    local f
    for f in *.cdx.json; do
        jq "$1" "$f" >t && mv t "$f" || return
    done
}
# in_step PLANT...: the plant, with the SBOMs and the record kept in step
# with the packages as planted: each SBOM made again by sbom.sh, and the
# record's checksums and sizes of every file; record_in_step PLANT...:
# the record alone (the plant changes an SBOM).
in_step() { "$@" && sboms_again && record_again; }
record_in_step() { "$@" && record_again; }
sboms_again() {
    local f
    for f in tiered[-_]*; do
        case $f in *.buildinfo | *.cdx.json | *.sha256) continue ;; esac
        [ ! -f "$f.cdx.json" ] || sh "$here/packaging/sbom.sh" --package="$f" --facts="$build/stage/facts" \
            --version="$(record_field "${record##*/}" Version)" --epoch="$(source_time)" --out="$f.cdx.json" \
            --description="$(jq -r .metadata.component.description "$f.cdx.json")" || return
    done
}
record_again() {
    local f sum list
    for f in tiered[-_]*; do
        case $f in *.buildinfo) continue ;; esac
        for list in md5sum:32 sha1sum:40 sha256sum:64; do
            sum=$(${list%:*} <"$f" | cut -d' ' -f1)
            sed -i "s/^ [0-9a-f]\{${list#*:}\} [0-9]* $f\$/ $sum $(wc -c <"$f") $f/" "${record##*/}"
        done
    done
}
in_zip() { # shell command, run in the unpacked zip: [zip's options, -X unless given]
    local f command=$1
    f=$(echo tiered-*-win*.zip)
    shift
    [ $# -gt 0 ] || set -- -X
    mkdir x && unzip -q -d x "$f" && (cd x && sh -c "$command") && at_source_time x && rm "$f" &&
        (cd x && find ./* | sed 's|^\./||' | sort | TZ=UTC0 zip "$@" -9 -q -@ "../$f") && rm -rf x
}
twice_in_zip() { # the program's name twice in the zip
    in_zip 'f=$(find . -name tiered.exe) && cp "$f" "${f%e}f"' &&
        LC_ALL=C sed -i 's/tiered\.exf/tiered.exe/g' tiered-*-win*.zip
}
product_version_7() { # the program's fixed PRODUCTVERSION of major version 7
    in_zip 'f=$(find . -name tiered.exe) &&
        at=$(LC_ALL=C grep -obUaP "\xbd\x04\xef\xfe" "$f" | head -n 1 | cut -d: -f1) &&
        printf "\007" | dd of="$f" bs=1 seek=$((at + 18)) conv=notrunc 2>/dev/null'
}
