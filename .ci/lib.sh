# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# What .ci/run and its stages share.  A stage, .ci/stage/NAME.sh, sources
# this first; it then runs from the top of the tree, stops at the first
# command that fails, and keeps what it makes outside the tree in $work,
# which the run removes however it ends.

set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
# shellcheck source=../packaging/lib.sh
me=.ci/run . packaging/lib.sh

stage=$(basename "$0" .sh)
work=${CI_WORK-}
built=${CI_BUILT-}
if [[ $0 == */stage/*.sh ]]; then
    # A stage that stops at a failing command says which.
    stopped() { echo ".ci/run: $stage stopped at line $1 of $0: ${2%%$'\n'*}" >&2; }
    trap 'stopped "$LINENO" "$BASH_COMMAND"' ERR
    if [[ -z $work ]]; then
        # Run by hand, outside .ci/run.
        work=$(mktemp -d)
        trap 'rm -rf --one-file-system "$work"' EXIT
    fi
fi

# A folder beside the stage's log, emptied for this run, for what the
# stage keeps after it: the logs of runs that it starts, and whatever a
# message may name.  The run's temporary folder goes with the run.
kept() {
    local folder=${CI_LOG:-$PWD/build/ci-log/$stage.log}
    folder=${folder%.log}
    rm -rf --one-file-system "$folder" && mkdir -p "$folder" && echo "$folder"
}

say() { printf '\n==== %s\n' "$*"; }
fail() {
    echo ".ci/run: $*" >&2
    exit 1
}
root() { ((EUID == 0)); }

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
# root, only the npm registry.
node_tools() {
    local lock=.ci/node/package-lock.json stamp=.ci/node/node_modules/.installed-lock v
    if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
        fail "$stage needs Node 20 or later, and npm: $(node_hint)"
    fi
    v=$(node -p 'process.versions.node')
    ((${v%%.*} >= 20)) || fail "$stage needs Node 20 or later, not $v: $(node_hint)"
    cmp -s "$lock" "$stamp" 2>/dev/null && return
    echo "+ npm ci --prefix .ci/node"
    npm ci --prefix .ci/node --no-audit --no-fund --loglevel=error >&2 ||
        fail "npm ci --prefix .ci/node failed: it needs the npm registry"
    cp "$lock" "$stamp"
}
node_hint() {
    if (($(debian) < 13)); then
        echo "Debian $(debian)'s nodejs is older; install Node 20 or later from elsewhere, or use Debian 13"
    else
        install_hint
    fi
}
node_tool() { # the path of a Node tool's program
    echo "$PWD/.ci/node/node_modules/$1"
}

# The install lines: each line of the documents' sh blocks that starts
# with apt-get or dpkg --add-architecture, in their order, with the stages
# that need it after a tab.  A block's words after sh name the stages
# that its lines are for, and debian-13 those for Debian 13 and later; a
# comment at the end of a line names the stages of that line alone; a
# line that names none is for every stage.
install_lines() { # Debian release, documents...
    local release=$1
    shift
    awk -v release="$release" '
        /^```sh( |$)/ {
            take = 1
            for_block = ""
            for (i = 2; i <= NF; i++) {
                if ($i == "debian-13") take = release >= 13
                else for_block = for_block " " $i
            }
            next
        }
        /^```/ { take = 0 }
        take && /^(apt-get |dpkg --add-architecture )/ {
            line = $0
            for_line = for_block
            if (index(line, "# ")) {
                for_line = substr(line, index(line, "# ") + 2)
                gsub(/,/, "", for_line)
                line = substr(line, 1, index(line, "# ") - 1)
            }
            sub(/ +$/, "", line)
            print line "\t" for_line
        }' "$@"
}

# A test that CTest did not run, skipped (by its skip code or output) or
# not run (its program not found, or disabled), passes in CTest's count:
# each is a check that could not run.  CTest's JUnit file says which they
# are; a test that skips says why on a line of its own that starts
# "skipped: ", which is taken as the reason, or else CTest's.
results=Testing/Temporary/LastTest.junit.xml # in a build folder, as the test presets write it
not_run() { # JUnit file: "name<tab>why" lines
    awk '
        function attr(line, key) {
            if (!match(line, " " key "=\"[^\"]*\"")) return ""
            return unxml(substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4))
        }
        function unxml(s) {
            gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s)
            gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s)
            return s
        }
        /<testcase / { name = attr($0, "name"); status = attr($0, "status"); said = ""; why = ""; output = 0 }
        /<skipped / { said = attr($0, "message") }
        /<system-out>/ { output = 1; sub(/.*<system-out>/, "") }
        output {
            line = $0
            if (sub(/<\/system-out>.*/, "", line)) output = 0
            line = unxml(line)
            if (line ~ /^skipped: /) why = substr(line, 10)
            else if (why == "" && line != "") last = line
        }
        /<\/testcase>/ && status != "run" && status != "fail" {
            if (said ~ /^SKIP_/) why = "skipped: " (why != "" ? why : said (last != "" ? ": " last : ""))
            else if (status == "disabled") why = "disabled"
            else why = "not run: " (index(last, said) ? last : said (last != "" ? ": " last : ""))
            print name "\t" why
            last = ""
        }' "$1"
}
# tests_checked JUNIT: each test that a ctest run did not run is a check
# left unchecked, all named before a stage fails on one.
tests_checked() {
    local name why left=0
    [[ -s $1 ]] || fail "no test results in $1"
    while IFS=$'\t' read -r name why; do
        (unchecked "$name" "$why") || left=1
    done < <(not_run "$1")
    ((left == 0)) || fail "the tests above did not run"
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
    [[ -z $(git status --porcelain --untracked-files=no) ]] ||
        fail "$stage compares builds of HEAD: commit the tree's changes first"
}

# What a build's packages are called and where its record is.
record_of() { echo "$1"/tiered-*-*.buildinfo; }
pack_of() { record_files "$(record_of "$1")" | cut -d ' ' -f 3- | grep -x "$2"; } # build dir, pattern

# refused MESSAGE... -- COMMAND...: the command fails, saying each message
# (as the tools wrap their lines, with any run of white space as a space).
refused() {
    local messages=() said
    while [[ $1 != -- ]]; do
        messages+=("$1")
        shift
    done
    shift
    if "$@" >"$work/refused.log" 2>&1; then
        fail "this passed, and should have failed: $*"
    fi
    said=$(tr -s ' \n' '  ' <"$work/refused.log")
    for message in "${messages[@]}"; do
        [[ $said == *"$message"* ]] || fail "$* did not say '$message': $said"
    done
}

# checked_by_hand BUILD: check.sh run by hand on a build's release, as its
# usage line has it: it must pass what packing passed, and each thing that
# it says it could not check here is left unchecked.  CI fetches no Debian
# source, so the notices that the tree keeps are not compared with theirs.
checked_by_hand() {
    local build=$1 said
    expect_unchecked "packaging/notices/glibc-libio against its source" "CI fetches no Debian source; check.sh --sources=DIR reads those that sources.sh fetches"
    expect_unchecked "packaging/notices/winpthreads-intel against its source" "CI fetches no Debian source; check.sh --sources=DIR reads those that sources.sh fetches"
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
    TMPDIR=$work/lintian lintian --fail-on error,warning "$deb"
    sh test/deb_install.sh "$deb" "$@"
}

# The SBOMs in these folders, valid CycloneDX, as CycloneDX's own schemas
# say.
sboms() { # folders...
    node_tools
    local files=()
    mapfile -t files < <(find "$@" -maxdepth 2 -name '*.cdx.json' | sort)
    ((${#files[@]} > 0)) || fail "no SBOM in $*"
    node .ci/node/sbom.mjs "${files[@]}"
}

# Unmounts whatever is mounted in a folder, the deepest first.
unmount_in() { # folder
    local m
    while read -r m; do
        umount "$m" 2>/dev/null || umount -l "$m" || true
    done < <(awk -v dir="$1/" 'index($2, dir) == 1 { print $2 }' /proc/mounts | sort -r)
}

# The stages in their order, and the words of what a stage needs, as
# .ci/stages has them.
stages() { awk '!/^#/ && NF { print $1 }' .ci/stages; }
needs_of() { awk -v stage="$1" '$1 == stage { $1 = ""; sub(/^ /, ""); if ($0 != "-") print }' .ci/stages; }
needs() { [[ " $(needs_of "$1") " == *" $2 "* ]]; } # stage, word

# A stage needs the commands that its header names, and root for a chroot.
if [[ $0 == */stage/*.sh ]]; then
    if needs "$stage" chroot && ! root; then
        fail "$stage needs root, for mmdebstrap"
    fi
    # shellcheck disable=SC2046 # the words of the header's line
    require $(sed -n 's/^# needs: *//p' "$0")
    needs "$stage" node && node_tools
fi

# linux_checks PRESET EMULATOR TRIPLE CFLAGS: a cross-built Linux preset's
# workflow and .deb, installed and run under its emulator; the same
# security releases of glibc and GCC's libraries as amd64's, as the
# release build's record names them, that build's packages made or
# brought up to date for it (a stage run alone, or on a fresh clone,
# compares too); relinking with a changed libc.a, whose part is built
# with CFLAGS.
linux_checks() {
    local preset=$1 emulator=$2 triple=$3 cflags=$4 build=build/$1 amd64 own
    run_workflow "$preset"
    check_deb "$build/$(pack_of "$build" '.*\.deb')" "$emulator"
    checked_by_hand "$build"
    repack release
    amd64=$(record_field "$(record_of build/release)" X-Tiered-Built-Using)
    own=$(record_field "$(record_of "$build")" X-Tiered-Built-Using)
    [[ -n $amd64 && $own == "$amd64" ]] ||
        fail "amd64 and $preset link different library versions: amd64's record has '$amd64', $preset's '$own'"
    echo "$preset links the library versions of amd64's release build: $own"
    sh test/relink.sh "$preset" "$triple-gcc" "$triple-ar" "$cflags"
}

# A Windows workflow, its zip, and its tests once more, after their server
# has gone as after a pause, and after Wine has been upgraded (as Wine
# sees it): nothing may wait on Wine's services or meet the prefix being
# updated.  Once they end, nothing of the prefix runs on, in this system
# (another chroot may hold a build at the same path), nor stays in /tmp.
windows_checks() { # preset
    local preset=$1 prefix=$PWD/build/$1/wine p server
    run_workflow "$preset"
    checked_by_hand "build/$preset"
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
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
}

# made BUILD: the programs, packages, records and checksums that a build
# folder holds.
made() {
    (cd "$1" && ls tiered tiered.exe ./tiered[-_]* 2>/dev/null)
}
# same TREE BUILD [PATTERN]: each file that made lists, but those matching
# PATTERN, is the same in the tree's build; a record less what it says of
# the builder (record_stable), and so without its checksum file.
same() {
    local tree=$1 build=$2 f n=0
    while read -r f; do
        [[ -n ${3-} && $f =~ $3 ]] && continue
        case $f in
        *.buildinfo) cmp <(record_stable "$build/$f") <(record_stable "$tree/$build/$f") ;;
        *.buildinfo.sha256) continue ;;
        *) cmp "$build/$f" "$tree/$build/$f" ;;
        esac
        n=$((n + 1))
    done < <(made "$build")
    ((n > 0)) || fail "$build holds nothing to compare with $tree's"
    echo "$build: $n files the same from $tree"
}
