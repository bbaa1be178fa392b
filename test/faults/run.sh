#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The rows of table.sh whose places match, each planted in a folder of
# its own, where the place's check must refuse it, saying its text:
#
#   bash test/faults/run.sh WHERE-PATTERN [BUILD]
#
# WHERE-PATTERN is one or more globs, joined by |, less those after a !:
# 'packages|tree', 'reproduce:*|!reproduce:time'.  BUILD is a Linux
# release preset's build folder, after its packages, for the places
# packages and rebuild; a Windows one for packages:windows, manifests,
# authenticode and rebuild-signature.  The places, and what a row may use
# there:
#
#   stage:NAME[,NAME...]  in a fresh clone of HEAD, the plant committed,
#                         CI=true .ci/run NAME...
#                         fails; passes:NAME[,NAME...] passes instead
#   ctest:PRESET[:REGEX]  in a fresh clone of HEAD, the preset configured,
#                         built and tested (ctest -R REGEX) fails
#   lines:DOC:RELEASE[:WORKFLOW]
#                         in a fresh clone of HEAD, test/install_lines.sh
#                         runs DOC's install lines (for WORKFLOW) alone in
#                         a minimal Debian RELEASE, and what they serve: it
#                         fails
#   packages[:NAME]       in a copy of BUILD's outputs, check.sh fails, with
#                         SOURCE_DATE_EPOCH as packing exported it
#                         ($record, $deb, $arch, $wrong_arch); NAME keeps
#                         apart the rows of another build (packages:windows)
#   manifests             in a copy of BUILD's Windows zips, their SBOMs and
#                         the winget and scoop manifests that manifests.sh
#                         made of them, check-manifests.sh fails
#   authenticode          in a copy of BUILD's Windows zips, which
#                         authenticode.sh --sign signed with a throwaway
#                         certificate, $cert, authenticode.sh --verify
#                         --ca=$cert . fails
#   rebuild-signature     in the same copy, authenticode.sh --attach
#                         --signatures=. --ca=$cert ZIP OUT fails, ZIP each
#                         unsigned zip of BUILD
#   rebuild               in a copy of BUILD's record beside its source
#                         release, rebuild.sh fails ($record)
#   tree                  in a copy of the tree, built, packing fails
#                         ($tree, $tree_build); the copy is made whole again
#                         after each row
#   publish               in a clone tagged v$version, with a key $key of
#                         $maintainer, the command fails, and leaves the
#                         clone whole ($clone, $version, $work)
#
# Where one check tests several rows together, its caller runs it:
#
#   bash test/faults/run.sh --plant-in=CLONE WHERE-PATTERN
#                         makes the rows' plants in the clone
#   bash test/faults/run.sh --said-in=FILE WHERE-PATTERN
#                         what the check printed says each row's text
#
#   reproduce:VARIATION   the reproduce stage's reprotest builds twice,
#                         varying VARIATION, the release of a clone with
#                         every row planted: diffoscope shows it
#   sources               the maintainer stage's check.sh --sources, on
#                         the release of a clone with every row planted,
#                         with glibc's Debian source: it fails
#
# Everywhere $here is the tree and $row_log the row's log, less its .log.
# The logs go to $FAULTS_LOGS (build/faults unless set), each named by its
# row's line in table.sh.  The rows of packages, rebuild and the Windows
# zips' places run side by side; the others one after another, in the
# table's order.
set -u -o pipefail
here=$(cd "$(dirname "$0")/../.." && pwd -P)
# shellcheck source=../../packaging/lib.sh
me=test/faults/run.sh
. "$here/packaging/lib.sh"
# shellcheck source=plants.sh
. "$here/test/faults/plants.sh"
plant_in='' said_in=''
options "plant-in said-in" "$@"
shift "$options_used"
[[ $# -ge 1 && $# -le 2 ]] || die "usage: bash test/faults/run.sh [--plant-in=CLONE | --said-in=FILE] WHERE-PATTERN [BUILD]"
pattern=$1
build=''
[[ -z ${2-} ]] || build=$(cd "$2" && pwd -P) || exit 1
logs=$(realpath -m "${FAULTS_LOGS:-$here/build/faults}")
mkdir -p "$logs"
work=$(mktemp -d) || exit 1
scratch "$work"
# Each row's fault, one a line, as the rows of places run in subshells.
failed=$work/failed
: >"$failed"

wanted() { # WHERE
    local glob globs found=1
    IFS='|' read -r -a globs <<<"$pattern"
    for glob in "${globs[@]}"; do
        # shellcheck disable=SC2053 # a glob
        if [[ $glob == !* && $1 == ${glob#!} ]]; then
            return 1
        elif [[ $glob != !* && $1 == $glob ]]; then
            found=0
        fi
    done
    return $found
}

# The files of a folder, as a plant must change them: a clone's changes
# and tags, a copy's checksums.
state() { # FOLDER
    if [[ -d $1/.git ]]; then
        git -C "$1" status --porcelain && git -C "$1" tag -l
    else
        (cd "$1" && find . -path ./build -prune -o -type f -print0 | sort -z | xargs -0 -r sha256sum)
    fi
}

# planting FOLDER PLANT...: the plant made in the folder, in this shell,
# which waits below for what it starts; it must change the folder.
planting() {
    local folder=$1 before
    shift
    before=$(state "$folder")
    planted=0
    cd "$folder" || return
    "$@" >>"$row_log.log" 2>&1
    local status=$?
    cd "$here" || return
    if ((status != 0)); then
        said_fault "could not be planted: $* failed"
        return 1
    elif ((planted == 0)) && [[ $(state "$folder") == "$before" ]]; then
        said_fault "could not be planted: $* changed nothing"
        return 1
    fi
}
said_fault() { # why
    echo "$what ($where, table.sh:$line): $1; its log: ${said_in:-$row_log.log}" >>"$failed"
}
# checked ENDS STATUS: the row's check ended as it must (refused, or
# passed), saying its text; what its plant started has ended well.
checked() {
    local ends=$1 status=$2 job
    for job in $(jobs -p); do
        wait "$job" || said_fault "what the plant started failed"
    done
    if [[ $ends == refused && $status == 0 ]]; then
        said_fault "the check passed"
    elif [[ $ends == passed && $status != 0 ]]; then
        said_fault "the check failed"
    elif ! said "$row_log.log" "$says"; then
        said_fault "the check did not say '$says'"
    else
        echo "$what: $ends, saying: $says"
        return 0
    fi
    return 1
}

# A clone of HEAD, for a row.
clone_for_row() {
    git clone -q "$here" "$work/$line" >>"$row_log.log" 2>&1 || { said_fault "could not clone $here" && return 1; }
}
stage_row() { # the row's words
    local stages ends=refused status=0
    IFS=, read -r -a stages <<<"${where#*:}"
    [[ $where != passes:* ]] || ends=passed
    clone_for_row || return
    planting "$work/$line" "$@" || return
    # Committed, as a fault reaches CI: a stage that reads back what it
    # packed from a commit would otherwise stop at the changed tree first.
    if ! { git -C "$work/$line" add -A &&
        git -C "$work/$line" -c user.name=ci -c user.email=ci@localhost commit -q --allow-empty -m "planted: $what"; }; then
        said_fault "could not commit the plant"
        return 1
    fi
    # Not nested in the run that runs this: a run of its own, in its clone.
    (cd "$work/$line" && env -u TIERED_CI_LOCK CI=true CI_LOGS="$row_log" bash .ci/run "${stages[@]}") \
        </dev/null >>"$row_log.log" 2>&1 || status=$?
    checked "$ends" "$status"
    rm -rf --one-file-system "${work:?}/$line"
}
passes_row() { stage_row "$@"; }
ctest_row() {
    local preset regex='' status=0
    IFS=: read -r _ preset regex <<<"$where"
    clone_for_row || return
    planting "$work/$line" "$@" || return
    (cd "$work/$line" && cmake --preset "$preset" && cmake --build --preset "$preset" &&
        ctest --preset "$preset" --output-on-failure ${regex:+-R "$regex"}) </dev/null >>"$row_log.log" 2>&1 || status=$?
    checked refused "$status"
    rm -rf --one-file-system "${work:?}/$line"
}
lines_row() {
    local status=0
    clone_for_row || return
    planting "$work/$line" "$@" || return
    (cd "$work/$line" && CI=true bash test/install_lines.sh "${where#lines:}") </dev/null >>"$row_log.log" 2>&1 || status=$?
    checked refused "$status"
    rm -rf --one-file-system "${work:?}/$line"
}

# A packaged build's outputs: the record and the packages that it lists.
packaged() {
    [[ -n $build ]] || die "$where needs a packaged build: bash test/faults/run.sh '$pattern' BUILD"
    record=$(echo "$build"/tiered-*.buildinfo)
    [[ -f $record && -f $build/stage/facts/notice-headers ]] || die "no record or no stage in $build: make its packages first"
    # The strip of check.sh's install writes this time into a Windows exe.
    epoch=$(record_field "$record" X-Tiered-Source-Date | sed -n 's/^\([0-9]*\) .*/\1/p')
    [[ -n $epoch ]] || die "$record has no X-Tiered-Source-Date"
    arch=$(record_field "$record" Architecture)
    deb=$(echo "$build"/tiered_*.deb)
    wrong_arch=arm64
    [[ $arch != arm64 ]] || wrong_arch=amd64
}
packages_row() {
    local out=$work/$line
    mkdir "$out" || return
    record_files "$record" | while read -r _ _ file; do cp "$build/$file" "$out/"; done
    cp "$record" "$out/"
    planting "$out" "$@" || return
    SOURCE_DATE_EPOCH=$epoch sh "$here/packaging/check.sh" --build="$build" --out="$out" --record="$out/${record##*/}" \
        --headers="$build/stage/facts/notice-headers" --arch="$arch" >>"$row_log.log" 2>&1
    checked refused $?
}

# BUILD's Windows zips and their SBOMs, in a folder of their own: with
# the manifests of them, or signed with a throwaway certificate.
windows_zips() { # folder
    if ! { mkdir "$1" && cp -L "$build"/tiered-*-win*.zip "$build"/tiered-*-win*.zip.cdx.json "$1/"; }; then
        die "no Windows zip, or no SBOM of one, in $build: make its packages first"
    fi
}
manifested() {
    windows_zips "$work/manifests"
    sh "$here/packaging/manifests.sh" --url=https://example.org/tiered "$work/manifests" >/dev/null || die "manifests.sh failed"
}
signed() { # once, for both places
    cert=$work/cert.pem
    [[ ! -d $work/signed ]] || return 0
    windows_zips "$work/signed"
    if ! { throwaway_certificate "$work" &&
        sh "$here/packaging/authenticode.sh" --sign --authenticode="$work/cert.p12" --passphrase="$work/pass" --ca="$cert" \
            "$work/signed" </dev/null >/dev/null; }; then
        die "authenticode.sh could not sign the zips with a throwaway certificate"
    fi
}
# A copy of the place's folder, planted; then its check, run there.
copy_row() { # folder, then the row's words
    local copy=$work/$line
    cp -R "$1" "$copy" || return
    shift
    planting "$copy" "$@"
}
manifests_row() {
    copy_row "$work/manifests" "$@" || return
    sh "$here/packaging/check-manifests.sh" "$work/$line" >>"$row_log.log" 2>&1
    checked refused $?
}
authenticode_row() {
    copy_row "$work/signed" "$@" || return
    (cd "$work/$line" && sh "$here/packaging/authenticode.sh" --verify --ca="$cert" .) >>"$row_log.log" 2>&1
    checked refused $?
}
rebuild_signature_row() {
    local zip status=0
    copy_row "$work/signed" "$@" || return
    for zip in "$build"/tiered-*-win*.zip; do
        (cd "$work/$line" && sh "$here/packaging/authenticode.sh" --attach --signatures=. --ca="$cert" "$zip" "$work/$line.out") \
            >>"$row_log.log" 2>&1 || status=$?
    done
    checked refused $status
}
# A clean room that fails at once stands in for mmdebstrap: what came
# past the checks stops there, saying what it was asked.
stand_in() {
    mkdir -p "$work/stand-in"
    printf '#!/bin/sh\necho "mmdebstrap was reached: $*" >&2\nexit 1\n' >"$work/stand-in/mmdebstrap"
    chmod +x "$work/stand-in/mmdebstrap"
}
rebuild_row() {
    local copy=$work/$line status=0
    mkdir "$copy" || return
    cp "$build/$(record_field "$record" X-Tiered-Source-Release)" "$record" "$copy/"
    planting "$copy" "$@" || return
    PATH="$work/stand-in:$PATH" sh "$here/packaging/rebuild.sh" "$copy/${record##*/}" "" "$copy/out" >>"$row_log.log" 2>&1 ||
        status=$?
    if [[ $says != *"mmdebstrap was reached"* ]] && said "$row_log.log" "mmdebstrap was reached"; then
        said_fault "rebuild.sh went on to make a fresh Debian"
    else
        checked refused $status
    fi
}

# A copy of the tree, as it is, less what git and the builds keep; its
# release built, which each row of tree packs.
tree_copy() {
    (cd "$here" && tar -c --exclude=./build --exclude=./.git --exclude=./.ci/node/node_modules .) | tar -x -m -C "$tree"
}
tree_built() {
    row_log=$logs/tree
    tree=$work/tree
    tree_build=$tree/build/release
    if ! { mkdir "$tree" && tree_copy &&
        cmake --preset release -S "$tree" -B "$tree_build" -DBUILD_TESTING=OFF && cmake --build "$tree_build"; } >"$row_log.log" 2>&1; then
        die "the copy of the tree does not build; its log: $row_log.log"
    fi
}
tree_row() {
    local status=0
    planting "$tree" "$@" &&
        {
            cmake --build "$tree_build" --target packages >>"$row_log.log" 2>&1 || status=$?
            checked refused $status
        }
    # Whole again, and built, for the next row.
    if ! { find "$tree" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} + && tree_copy &&
        cmake --build "$tree_build"; } >>"$row_log.log" 2>&1; then
        die "the copy of the tree does not build again after '$what'; its log: $row_log.log"
    fi
}

# The clone tagged as a release is, and a maintainer's key of its own.
tagged_clone() {
    clone=$work/tiered
    git clone -q "$here" "$clone" || exit 1
    version=$(version_of "$clone")
    (cd "$clone" && tags_are "v$version")
    export GNUPGHOME=$work/gnupg
    mkdir -m 700 "$GNUPGHOME"
    trap 'gpgconf --kill all 2>/dev/null' EXIT
    gpg --batch --passphrase '' --quick-generate-key 'Jane Doe <jane@example.org>' ed25519 sign 1d 2>/dev/null
    key=$(gpg --batch --with-colons --list-keys jane@example.org 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
    [[ -n $key ]] || die "gpg made no key"
    maintainer='Jane Doe <jane@example.org>'
}
publish_row() {
    local status=0
    (cd "$clone" && PATH="$work/stand-in:$PATH" "$@") >>"$row_log.log" 2>&1 || status=$?
    checked refused $status
    if [[ ! -f $clone/.git/HEAD || -n $(git -C "$clone" status --porcelain) ]]; then
        said_fault "the clone is not whole after it: $(git -C "$clone" status --porcelain | head -n 5)"
    fi
}

# row WHERE WHAT SAYS PLANT...: a row of the kind of place that this pass
# of the table runs, run as its place has it.
row_of() {
    where=$1 what=$2 says=$3 line=${BASH_LINENO[1]}
    shift 3
    [[ ${where%%:*} == "$kind" ]] && wanted "$where" || return 0
    row_log=$logs/$line
    rm -rf --one-file-system "$row_log" "$row_log".*
    [[ -n $says && $# -gt 0 ]] || die "table.sh:$line: a row names its place, the fault, its message and its plant"
    case $kind in
    packages | rebuild | manifests | authenticode | rebuild-signature) "${kind//-/_}_row" "$@" & ;;
    *) "${kind}_row" "$@" ;;
    esac
}
# ANY kind of the pattern's places: whether a row of the table has it.
any() {
    local kind=$1
    row() { [[ ${1%%:*} != "$kind" ]] || ! wanted "$1" || found=1; }
    found=0
    set +u
    # shellcheck source=table.sh
    . "$here/test/faults/table.sh"
    set -u
    ((found))
}
# Rows that one check tests together, whose caller runs it: each planted
# in the one clone; then each said in what the check printed.
together() {
    where=$1 what=$2 says=$3 line=${BASH_LINENO[1]}
    shift 3
    wanted "$where" || return 0
    row_log=$logs/$line
    if [[ -n $plant_in ]]; then
        rm -f "$row_log.log"
        planting "$plant_in" "$@"
    elif said "$said_in" "$says"; then
        echo "$what: refused, saying: $says"
    else
        said_fault "the check did not say '$says'"
    fi
}
if [[ -n $plant_in$said_in ]]; then
    [[ -z $plant_in ]] || plant_in=$(cd "$plant_in" && pwd -P) || exit 1
    row() { together "$@"; }
    set +u
    # shellcheck source=table.sh
    . "$here/test/faults/table.sh"
    set -u
fi
places=0
[[ -n $plant_in$said_in ]] || for kind in stage passes ctest lines packages rebuild tree publish manifests authenticode rebuild-signature; do
    any "$kind" || continue
    places=$((places + 1))
    # The place, then its rows, with its variables set: in a subshell.
    (
        case $kind in
        packages) packaged ;;
        rebuild) packaged && stand_in ;;
        manifests) packaged && manifested ;;
        authenticode | rebuild-signature) packaged && signed ;;
        tree) tree_built ;;
        publish) stand_in && tagged_clone ;;
        esac
        row() { row_of "$@"; }
        set +u
        # shellcheck source=table.sh
        . "$here/test/faults/table.sh"
        set -u
        wait
    ) || echo "the rows of $kind: its place could not be made, as said above" >>"$failed"
done
# A pattern that no row matches, or a place that the loop above lacks,
# would check nothing.
if [[ -z $plant_in$said_in ]] && ((places == 0)); then
    echo "$me: no row of table.sh is in a place that '$pattern' names, of those that this runner runs" >&2
    exit 1
fi
if [[ -s $failed ]]; then
    echo "$me: these rows did not end as table.sh says:" >&2
    cat "$failed" >&2
    exit 1
fi
if [[ -n $plant_in ]]; then
    echo "$me: every row of '$pattern' planted in $plant_in"
else
    echo "$me: every row of '$pattern' ended as table.sh says, saying so"
fi
