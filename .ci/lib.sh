# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# What .ci/run and its stages share.  A stage, .ci/stage/NAME.sh, sources
# this first; it then runs from the top of the tree, stops at the first
# command that fails, and keeps what it makes outside the tree in $work,
# which the run removes however it ends.

set -euo pipefail
self=$(realpath -m -- "$0")
cd "$(dirname "${BASH_SOURCE[0]}")/.."
me=.ci/run
# shellcheck source=../packaging/lib.sh
. packaging/lib.sh

stage=$(basename "$0" .sh)
work=${CI_WORK-}
built=${CI_BUILT-}
# A folder beside the stage's log, emptied for this run, for what the
# stage keeps after it: the logs of runs that it starts, and whatever a
# message may name.  The run's temporary folder goes with the run.
keep_folder() {
    local folder=${CI_LOG:-$PWD/build/ci-log/$stage.log}
    folder=${folder%.log}
    rm -rf --one-file-system "$folder" && mkdir -p "$folder" && echo "$folder"
}

say() { printf '\n==== %s\n' "$*"; }
fail() { die "$@"; }
root() { ((EUID == 0)); }
# may_fail COMMAND...: a command whose failure changes nothing that a
# stage checks (a process already gone, no line to keep): the one way in
# a stage to let a command fail, as lint has it.
may_fail() { "$@" || true; }

# One run at a time in a clone: two builds of one folder break each other,
# and two runs would write the same logs.  A stage run by hand takes the
# clone's lock as .ci/run does; a run that a stage of this clone's run
# starts (the interrupt stage's) goes on, with logs of its own.
clone_lock=$PWD/build/ci-run.lock
locked_out() { fail "another .ci/run is running in this clone, $PWD: wait for it to end, or run in another clone"; }

# What a stage checked, a line each in $work/checked, as the helpers that
# run checks record it (tests_checked, refused, same_outputs, check): a stage
# that ends well having checked nothing fails.
checked() { [[ -z $work ]] || echo "$*" >>"$work/checked"; }
check() { # WHAT COMMAND...: the command, which must pass, checked as WHAT
    local what=$1
    shift
    # In a function run here, as in any called beside ||, no failing
    # command would stop it.
    [[ $(may_fail type -t "$1") != function ]] || fail "check $1: check runs a program, not a function"
    "$@" || return
    checked "$what"
}
checked_nothing() { # STAGE WORK: says so, where the stage recorded no check
    [[ ! -s $2/checked ]] || return 1
    echo ".ci/run: the $1 stage ended well, but checked nothing: a stage's checks go through .ci/lib.sh's helpers (check, checked_ctest, run_workflow, refused, same_outputs ...), which record what they checked" >&2
}

if [[ $0 == */stage/*.sh ]]; then
    # A stage that stops at a failing command says which.
    stopped() { echo ".ci/run: $stage stopped at line $1 of $0: ${2%%$'\n'*}" >&2; }
    trap 'stopped "$LINENO" "$BASH_COMMAND"' ERR
    if [[ -z $work && ${TIERED_CI_LOCK-} != "$clone_lock" ]]; then
        # Run by hand, outside .ci/run: again, holding the clone's lock
        # (which what it leaves running, such as Wine's server, does not
        # hold after it).
        mkdir -p build
        status=0
        TIERED_CI_LOCK=$clone_lock flock -n -o -E 75 "$clone_lock" bash "$self" "$@" || status=$?
        ((status != 75)) || locked_out
        exit "$status"
    elif [[ -z $work ]]; then
        work=$(mktemp -d)
        trap 'status=$?; ((status != 0)) || ! checked_nothing "$stage" "$work" || status=1; rm -rf --one-file-system "$work"; exit "$status"' EXIT
    fi
fi

# A check that cannot run says so.  A stage names beforehand what it may
# leave unchecked on this machine, and why (expect_unchecked); anything
# else left unchecked fails the stage in CI, and is named outside it.
# Each such line starts with "not checked:", which the run's summary
# gathers from the stages' logs.
declare -A unchecked_expected=()
expect_unchecked() { unchecked_expected[$1]=$2; } # what, why
unchecked() { # what, why
    local what=$1 why=$2
    if [[ -n ${unchecked_expected[$what]-} ]]; then
        echo "not checked: $what, as $stage expects (${unchecked_expected[$what]}): $why"
    elif [[ ${CI-} == true ]]; then
        fail "not checked: $what: $why; in CI, $stage must check it or name it in expect_unchecked"
    else
        echo "not checked: $what: $why" >&2
    fi
}

# The Debian release as a number; testing and unstable, which have none
# yet, count as the next one.
debian() {
    local VERSION_ID='' VERSION_CODENAME=''
    # shellcheck disable=SC1091
    . /etc/os-release
    case $VERSION_ID in
    '') echo 99 ;;
    *) echo "${VERSION_ID%%.*}" ;;
    esac
}

# How to get what a stage lacks, as the user running it can.
install_hint() {
    if root; then
        echo "run .ci/run --yes install $stage"
    else
        echo "as root, run .ci/run --yes install $stage"
    fi
}
require() { # command...: each is installed, or the stage stops, saying how to install it
    local c
    for c; do
        command -v "$c" >/dev/null || fail "$stage needs $c: $(install_hint)"
    done
}

# The Node tools that .ci/node/package-lock.json pins, installed in
# .ci/node/node_modules as the lock file has them now: npm ci needs no
# root, only the npm registry.  It runs in that folder: with --prefix,
# npm would read its global settings (a CA file, a proxy) from the
# prefix's etc/npmrc, not from the machine's.
node_tools() {
    local lock=.ci/node/package-lock.json stamp=.ci/node/node_modules/.installed-lock v said
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        fail "$stage needs Node 20 or later, and npm: $(node_hint)"
    fi
    v=$(node -p 'process.versions.node')
    ((${v%%.*} >= 20)) || fail "$stage needs Node 20 or later, not $v: $(node_hint)"
    cmp -s "$lock" "$stamp" 2>/dev/null && return
    echo "+ (cd .ci/node && npm ci)"
    said=$(cd .ci/node && npm ci --no-audit --no-fund --loglevel=error 2>&1) ||
        fail "npm ci in .ci/node failed (it needs the npm registry), saying:"$'\n'"$said"
    [[ -z $said ]] || echo "$said" >&2
    cp "$lock" "$stamp"
}
node_hint() {
    local release
    release=$(debian)
    if ((release < 13)); then
        echo "Debian $release's nodejs is older; install Node 20 or later from elsewhere, or use Debian 13"
    else
        install_hint
    fi
}
node_tool() { # the path of a Node tool's program
    echo "$PWD/.ci/node/node_modules/$1"
}

# A test that CTest did not run, skipped (by its skip code or output) or
# not run (its program not found, or disabled), passes in CTest's count:
# each is a check that could not run.  CTest's JUnit file, read with
# xmllint, says which they are; a test that skips says why on a line of
# its own that starts "skipped: ", which is taken as the reason, or else
# CTest's.
results=Testing/Temporary/LastTest.junit.xml # in a build folder, as the test presets write it
not_run() { # JUnit file: "name<tab>why" lines
    local n i test name status said out line why last
    n=$(xmllint --xpath "count(//testcase[@status!='run' and @status!='fail'])" "$1") || return
    for ((i = 1; i <= n; i++)); do
        test="(//testcase[@status!='run' and @status!='fail'])[$i]"
        name=$(xmllint --xpath "string($test/@name)" "$1")
        status=$(xmllint --xpath "string($test/@status)" "$1")
        said=$(xmllint --xpath "string($test/skipped/@message)" "$1")
        out=$(xmllint --xpath "string($test/system-out)" "$1")
        why='' last=''
        while IFS= read -r line; do
            if [[ $line == 'skipped: '* ]]; then
                why=${line#skipped: }
            elif [[ -n $line ]]; then
                last=$line
            fi
        done <<<"$out"
        if [[ $said == SKIP_* ]]; then
            why="skipped: ${why:-$said${last:+: $last}}"
        elif [[ $status == disabled ]]; then
            why=disabled
        elif [[ -z $said || $last == *"$said"* ]]; then
            why="not run: ${last:-$status}"
        else
            why="not run: $said${last:+: $last}"
        fi
        printf '%s\t%s\n' "$name" "$why"
    done
}
# tests_checked JUNIT: each test that a ctest run did not run is a check
# left unchecked, all named before a stage fails on one.
tests_checked() {
    local name why left=0 tests
    [[ -s $1 ]] || fail "no test results in $1"
    command -v xmllint >/dev/null || fail "reading CTest's report needs xmllint: $(install_hint)"
    tests=$(not_run "$1") || fail "xmllint could not read CTest's report $1"
    while IFS=$'\t' read -r name why; do
        [[ -z $name ]] || (unchecked "$name" "$why") || left=1
    done <<<"$tests"
    ((left == 0)) || fail "the tests above did not run"
    grep -q '<testcase [^>]*status="run"' "$1" || fail "no test ran, as $1 says"
    checked "the tests of $1"
}
# checked_ctest ARGS...: ctest ARGS..., and then the tests that it did not
# run, as tests_checked has them.
checked_ctest() {
    local junit
    junit=$(mktemp "$work/ctest.XXXXXX")
    ctest "$@" --output-junit "$junit" || return
    tests_checked "$junit"
}
# A preset's workflow, unless --built says that it has run in this tree;
# and the tests that it did not run.  With --built, a build folder where
# only packages were made (repack) holds no results to read.
run_workflow() { # preset
    if [[ -z $built ]]; then
        rm -f "build/$1/$results"
        cmake --workflow --preset "$1"
    elif [[ ! -e build/$1/$results ]]; then
        echo "build/$1 holds no results of a test run to read back: its packages alone were made there"
        return
    fi
    tests_checked "build/$1/$results"
}
# A preset's packages as they are now: built again where anything changed.
repack() { # presets...
    local preset
    for preset; do
        cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset-packages" >/dev/null
    done
}
# A preset's packages in a fresh tree, without the tests.
pack_only() { # presets...
    local preset
    for preset; do
        cmake --preset "$preset" -DBUILD_TESTING=OFF && cmake --build --preset "$preset-packages" || return 1
    done
}
# Each build's record less what it says of the builder (record_stable),
# as record.stable beside it, for a comparison byte for byte.
stable_records() { # presets...
    local preset
    for preset; do
        record_stable "$(record_of "build/$preset")" >"build/$preset/record.stable"
    done
}
clean_tree() {
    local changes
    changes=$(git status --porcelain --untracked-files=no)
    [[ -z $changes ]] ||
        fail "$stage compares builds of HEAD: commit the tree's changes first"
}

# What a build's packages are called and where its record is.
record_of() { echo "$1"/tiered-*-*.buildinfo; }
pack_of() { record_files "$(record_of "$1")" | cut -d ' ' -f 3- | grep -x "$2"; } # build dir, pattern

# refused MESSAGE... -- COMMAND...: the command fails, saying each message
# (as the tools wrap their lines, with any run of white space as a space).
refused() {
    local messages=() message
    while [[ $1 != -- ]]; do
        messages+=("$1")
        shift
    done
    shift
    if "$@" >"$work/refused.log" 2>&1; then
        fail "this passed, and should have failed: $*"
    fi
    for message in "${messages[@]}"; do
        said "$work/refused.log" "$message" || fail "$* did not say '$message': $(cat "$work/refused.log")"
    done
    checked "refused: $*"
}

# checked_by_hand BUILD: check.sh run by hand on a build's release, as its
# usage line has it: it must pass what packing passed, and each thing that
# it says it could not check here is left unchecked.  Here no Debian
# source is fetched, so the notices that the tree keeps are not compared
# with theirs (the maintainer stage compares glibc's).
checked_by_hand() {
    local build=$1 said
    expect_unchecked "packaging/notices/glibc-libio against its source" "the maintainer stage compares it with glibc's source, by check.sh --sources=DIR"
    expect_unchecked "packaging/notices/winpthreads-intel against its source" "no stage that builds for Windows fetches mingw-w64's source, which check.sh --sources=DIR reads"
    sh packaging/check.sh --build="$build" --out="$build/release" --record="$(record_of "$build")" \
        --headers="$build/stage/facts/notice-headers" --arch="$(record_field "$(record_of "$build")" Architecture)" \
        >"$build/check.log" 2>&1 ||
        fail "check.sh, run by hand, refuses the release that packing passed: $(cat "$build/check.log")"
    while IFS= read -r said; do
        said=${said#check.sh: not checked: }
        unchecked "${said%%: *}" "${said#*: }"
    done < <(grep '^check\.sh: not checked: ' "$build/check.log")
}

# A .deb: lintian at warning level, and a scratch-root install that runs it.
check_deb() { # deb, emulator...
    local deb=$1
    shift
    # lintian leaves files in the temporary folder.
    mkdir -p "$work/lintian"
    TMPDIR=$work/lintian check "$deb, with lintian" lintian --fail-on error,warning "$deb"
    check "$deb, installed" sh test/deb_install.sh "$deb" "$@"
}

# The SBOMs in these folders, valid CycloneDX, as CycloneDX's own schemas
# say.
sboms() { # folders...
    node_tools
    local files=()
    mapfile -t files < <(find "$@" -maxdepth 2 -name '*.cdx.json' | sort)
    ((${#files[@]} > 0)) || fail "no SBOM in $*"
    check "the SBOMs in $*" node .ci/node/sbom.mjs "${files[@]}"
}

# Unmounts whatever is mounted in a folder, the deepest first.
unmount_in() { # folder
    local m
    while read -r m; do
        umount "$m" 2>/dev/null || may_fail umount -l "$m"
    done < <(awk -v dir="$1/" 'index($2, dir) == 1 { print $2 }' /proc/mounts | sort -r)
}

# The stages in their order, and the words of what a stage needs, as
# .ci/stages has them.
stages() { awk '!/^#/ && NF { print $1 }' .ci/stages; }
needs_of() { awk -v stage="$1" '$1 == stage { $1 = ""; sub(/^ /, ""); if ($0 != "-") print }' .ci/stages; }
needs() { # stage, word
    local words
    words=$(needs_of "$1") || fail "$me could not read .ci/stages"
    [[ " $words " == *" $2 "* ]]
}

# A stage needs the commands that its header names, and root for a chroot.
if [[ $0 == */stage/*.sh ]]; then
    if needs "$stage" chroot && ! root; then
        fail "$stage needs root, for mmdebstrap"
    fi
    # shellcheck disable=SC2046 # the words of the header's line
    require $(sed -n 's/^# needs: *//p' "$0")
    needs "$stage" node && node_tools
fi

# linux_checks PRESET TRIPLE CFLAGS: a cross-built Linux preset's
# workflow and .deb, installed and run under the emulator that its
# toolchain file names, on the oldest CPU of its architecture; the same
# security releases of glibc and GCC's libraries as amd64's, as the
# release build's record names them, that build's packages made or
# brought up to date for it (a stage run alone, or on a fresh clone,
# compares too); relinking with a changed libc.a, whose part is built
# with CFLAGS.
linux_checks() {
    local preset=$1 triple=$2 cflags=$3 build=build/$1 amd64 own emulator
    run_workflow "$preset"
    emulator=$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:STRING=//p' "$build/CMakeCache.txt")
    [[ $emulator == *';-cpu;'* ]] || fail "$preset's emulator names no CPU: '$emulator'"
    IFS=';' read -ra emulator <<<"$emulator"
    check_deb "$build/$(pack_of "$build" '.*\.deb')" "${emulator[@]}"
    checked_by_hand "$build"
    repack release
    amd64=$(record_field "$(record_of build/release)" X-Tiered-Built-Using)
    own=$(record_field "$(record_of "$build")" X-Tiered-Built-Using)
    [[ -n $amd64 && $own == "$amd64" ]] ||
        fail "amd64 and $preset link different library versions: amd64's record has '$amd64', $preset's '$own'"
    echo "$preset links the library versions of amd64's release build: $own"
    sh test/relink.sh "$preset" "$triple-gcc" "$triple-ar" "$cflags"
}

# A Windows workflow, its zip and the winget and scoop manifests of it,
# and its tests once more, after their server
# has gone as after a pause, and after Wine has been upgraded (as Wine
# sees it): nothing may wait on Wine's services or meet the prefix being
# updated.  Once they end, nothing of the prefix runs on, in this system
# (another chroot may hold a build at the same path), nor stays in /tmp.
windows_checks() { # preset
    local preset=$1 prefix=$PWD/build/$1/wine p server
    run_workflow "$preset"
    checked_by_hand "build/$preset"
    WINEPREFIX=$prefix may_fail wineserver -k 2>/dev/null
    checked_ctest --preset "$preset" -j 8
    echo 1 >"$prefix/.update-timestamp"
    checked_ctest --preset "$preset" -j 8
    for p in /proc/[0-9]*; do
        [[ $p/root -ef /proc/self/root ]] || continue
        if { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$prefix"; then
            fail "the Windows tests left $(cat "$p/comm") running"
        fi
    done
    server=$(cat "$prefix/wineserver")
    [[ ! -e /tmp/$server ]] || fail "the Windows tests left /tmp/$server behind"
    # winget's and scoop's manifests of the zip, as a release makes them.
    rm -rf "$work/manifests" && mkdir "$work/manifests" && cp -L "build/$preset/release/"tiered-*-win*.zip* "$work/manifests/"
    { sh packaging/manifests.sh --url=https://example.org/tiered "$work/manifests" &&
        sh packaging/check-manifests.sh "$work/manifests"; } || fail "the manifests of $preset's zip do not check"
}

# build_outputs BUILD: the programs, packages, records and checksums that
# a build folder holds.
build_outputs() {
    (cd "$1" && ls tiered tiered.exe tiered[-_]* 2>/dev/null)
}
# same_outputs TREE BUILD [FIELD...]: each file that build_outputs lists is
# the same in the tree's build, as compare_builds compares them (records
# less the FIELDs too), which shows each difference with diffoscope.
same_outputs() {
    local tree=$1 build=$2 names
    shift 2
    mapfile -t names < <(build_outputs "$build")
    ((${#names[@]} > 0)) || fail "$build holds nothing to compare with $tree's"
    compare_builds "$build" "$tree/$build" "$*" "${names[@]}" || fail "$tree's $build is not the same as this tree's, as above"
    echo "$build: ${#names[@]} files the same from $tree"
    checked "$build the same from $tree"
}
