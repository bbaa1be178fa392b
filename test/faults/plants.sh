# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The plants of table.sh that take more than one command, each run in its
# row's folder by run.sh, which has set the variables of the row's place.
# A plant that makes its fault without changing a file there says so:
# planted=1.
# shellcheck disable=SC2034,SC2154,SC2317 # the variables are run.sh's; the plants are called by the table

# In a clone (stage:, passes:, ctest:).
fresh() { planted=1; } # the clone as it is
a_run_under_way() {    # a first run of the dev stage, once it has started
    env -u TIERED_CI_LOCK CI=true CI_LOGS="$row_log.first" bash .ci/run dev </dev/null >"$row_log.first.log" 2>&1 &
    local first=$!
    until grep -qx '==== dev' "$row_log.first.log"; do
        kill -0 "$first" 2>/dev/null || return 1
        sleep 0.1
    done
    planted=1
}

# In a copy of a packaged build's outputs (packages), or of its record
# (rebuild).
in_record() { # sed script: changes the record
    sed -i "$1" "${record##*/}"
}
repack_deb() { # sed script [file]: changes the .deb's control file, or another of its files
    dpkg-deb -R "${deb##*/}" root && sed -i "$1" "root/${2:-DEBIAN/control}" &&
        dpkg-deb --root-owner-group -Zxz --build root "${deb##*/}" >/dev/null && rm -rf root
}
in_sboms() { # gives every file of the Linux archive's SBOM a wrong checksum
    local f
    for f in tiered-*-Linux*.tar.gz.cdx.json; do
        jq --arg zero "$(printf '%064d' 0)" '(.components[] | select(.type == "file") | .hashes[].content) |= $zero' "$f" >t && mv t "$f"
    done
}
in_archive() { # shell command: changes the Linux archive, run where it is unpacked
    local f
    f=$(echo tiered-*-Linux*.tar.gz) && mkdir x && tar -xzf "$f" -C x && (cd x && sh -c "$1") &&
        (cd x && tar --sort=name --owner=0 --group=0 --numeric-owner -czf "../$f" .) && rm -rf x
}

# In a copy of the tree whose release is built (tree).
packages_alone() { # the target packages no longer building the program first
    sed -i '/^add_dependencies(packages tiered)$/d' cmake/packages.cmake && cmake "$tree_build" >/dev/null
}
packages_before_program() { # and a source changed since the program was built
    packages_alone && echo '// changed' >>src/tier_rule.cpp
}
old_program() { # copied or restored: a program whose factor for the lowest tier was 1.9, with a new time, which packing alone does not build again
    local old=$tree_build/old-tiered
    packages_alone && sed -i 's/x \* 1\.8/x * 1.9/' src/tier_rule.cpp &&
        cmake --build "$tree_build" --target tiered >/dev/null && cp "$tree_build/tiered" "$old" &&
        [ "$(echo 5 | "$old")" = 9.50 ] && sed -i 's/x \* 1\.9/x * 1.8/' src/tier_rule.cpp || return 1
    # Copied in where the build's own program is; or a build folder of
    # that old one, restored from a cache, where the sources have changed
    # since.
    if [ "$1" = copied ]; then
        cmake --build "$tree_build" --target tiered >/dev/null && cp "$old" "$tree_build/tiered" || return 1
    fi
    rm "$old" && find "$tree_build" -exec touch {} + && planted=1
}

# In a clone tagged as a release is, with a key of its own (publish):
# each runs the command that must be refused.
publish() { sh packaging/publish.sh "$@"; }
whole() { publish --maintainer="$maintainer" --key="$key" "$@"; } # what a release needs, and more
tagged() {                                                      # tag... -- command...: run with exactly the tags given
    local tags=()
    while [ "$1" != -- ]; do tags+=("$1") && shift; done
    shift
    tags_are "${tags[@]}" && "$@"
    local status=$?
    tags_are "v$version"
    return $status
}
tags_are() {
    local tag
    git tag -l | xargs -r git tag -d >/dev/null
    for tag; do git -c user.name=ci -c user.email=ci@localhost tag -a "$tag" -m "$tag"; done
}
user_folder_out() { # publish.sh --out=DIR, where DIR holds a file of the user's, which must stay
    mkdir "$work/user" && touch "$work/user/mine" && publish --trial --sources=no --out="$work/user"
    local status=$?
    [ -f "$work/user/mine" ] || { echo "run.sh: publish.sh --out=DIR removed a file of the user's" && return 0; }
    return $status
}

# In a copy of a packaged build's record (rebuild).
without_source_release() { # the source release that the record names, gone from beside it
    rm -- "$(sed -n 's/^X-Tiered-Source-Release: //p' "${record##*/}")"
}

# In a clone tagged as a release is, with a key of its own (publish):
# each runs the command that must be refused.
passphrase_key() { # publish.sh with a key that has a passphrase, where there is no terminal to ask it on
    local key
    gpg --batch --pinentry-mode loopback --passphrase secret --quick-generate-key 'Pat Doe <pat@example.org>' ed25519 sign 1d 2>/dev/null &&
        gpgconf --kill gpg-agent &&
        key=$(gpg --batch --with-colons --list-keys pat@example.org | awk -F: '$1 == "fpr" { print $10; exit }') &&
        env -u GPG_TTY setsid sh packaging/publish.sh --maintainer="$maintainer" --key="$key" </dev/null
}
renamed_dsc() { # sources.sh with a .dsc of another version, renamed as the one that the record names
    mkdir "$work/renamed" && (
        cd "$work/renamed" &&
            printf 'X-Tiered-Build-Origin: Debian 13 (trixie)\nX-Tiered-Built-Using: glibc (= 0.0-0)\n' >record.buildinfo &&
            mkdir sources && echo glibc >sources/glibc_0.0.orig.tar.xz &&
            printf 'Format: 3.0 (quilt)\nSource: glibc\nVersion: 0.0-1\nChecksums-Sha256:\n %s 6 glibc_0.0.orig.tar.xz\n' \
                "$(sha256sum <sources/glibc_0.0.orig.tar.xz | cut -d' ' -f1)" >sources/glibc_0.0-0.dsc
    ) && sh packaging/sources.sh "$work/renamed/sources" "$work/renamed/record.buildinfo"
}

# in_each_zip COMMAND: runs COMMAND where each Windows zip of the folder
# is unpacked, and packs it again as release.sh packs it, so that only
# COMMAND's change differs: in a folder of zips without their record.
in_each_zip() {
    for in_zip_file in tiered-*-win*.zip; do
        [ -f "$in_zip_file" ] || return 1
        rm -rf in_zip.d && mkdir in_zip.d && unzip -q -d in_zip.d "$in_zip_file" &&
            (cd in_zip.d && sh -c "$1") &&
            (cd in_zip.d && find . -mindepth 1 | sed 's|^\./||' | sort | zip -X -9 -q -@ "../$in_zip_file.new") &&
            mv "$in_zip_file.new" "$in_zip_file" && rm -rf in_zip.d || return 1
    done
}

# manifest_field FILE SED: changes a manifest of winget/ or scoop/ by
# the sed script SED, which must change it.
manifest_field() {
    cp "$1" manifest_field.was && sed -i "$2" "$1" && ! cmp -s "$1" manifest_field.was && rm manifest_field.was
}

# The packaged build's record names a package of an architecture that no
# build uses, as one made in a clean room for every preset named theirs.
foreign_package_in_record() {
    set -- tiered-*-*.buildinfo
    [ -f "$1" ] || return 1
    sed -i 's/^Installed-Build-Depends:$/&\n gcc-14-base:s390x (= 14.2.0-19),/' "$1"
}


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
