#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: CI's own faults, each a row of one table, planted in a fresh
#         clone of HEAD where .ci/run runs with CI=true, which must end as
#         the row says, saying what it wants: a slip in the strace probe
#         fails the dev stage, as two tests skip; the sanitizers' variable
#         misnamed fails the sanitize stage; hardening flags that change no
#         code dropped fail the release stage; a slip in the path of
#         Wine's 32-bit loader fails the windows stage; arm64 alone
#         compares its libraries with amd64's; a second run beside one
#         stops at once
# needs:  cmake git flock
# writes: build/ci-log/ci-faults: each row's run, and its logs
. "$(dirname "$0")/../lib.sh"

clean_tree
kept=$(kept)
top=$PWD

# The plants, each run in its row's clone.
changed() { sed -i "$2" "$1" && ! git diff --quiet -- "$1"; } # file, sed script: and it changed
# shellcheck disable=SC2317 # run by the rows
strace_probe_slip() { # an option misspelt where process.sh asks whether strace works
    changed test/process.sh 's#strace -o /dev/null true#strace -0 /dev/null true#'
}
# shellcheck disable=SC2317
sanitizers_misnamed() { # the sanitize preset's variable, misnamed
    changed CMakePresets.json 's/\$env{SANITIZERS}/$env{SANITIZER}/g'
}
# shellcheck disable=SC2317
hardening_dropped() { # the flags that change no code today
    changed CMakePresets.json 's/ -fstack-clash-protection -D_FORTIFY_SOURCE=2//'
}
# shellcheck disable=SC2317
wine_path_slip() { # the path of Wine's 32-bit loader, misspelt where wine.sh tests it
    changed cmake/wine.sh 's|\[ -x /usr/lib/wine/wine \]|[ -x /usr/lib/wine/wime ]|'
}
# shellcheck disable=SC2317
fresh() { :; } # the clone as it is
# shellcheck disable=SC2317
a_run_under_way() { # a first run, once its dev stage has started
    env -u TIERED_CI_LOCK CI=true CI_LOGS="$kept/$n-first" bash .ci/run dev </dev/null >"$kept/$n-first.log" 2>&1 &
    first=$!
    until grep -qx '==== dev' "$kept/$n-first.log"; do
        kill -0 "$first" 2>/dev/null || fail "the first run ended before a second could start"
        sleep 0.1
    done
}

# row WHAT ENDS SAYS PLANT STAGE...: in a fresh clone that PLANT has
# changed, CI=true .ci/run STAGE... passes or fails (ENDS), and says SAYS.
row() {
    local what=$1 ends=$2 says=$3 plant=$4 clone status=0 first=''
    shift 4
    n=$((n + 1))
    clone=$work/$n
    git clone -q . "$clone"
    # In this shell, which waits for what the plant starts.
    cd "$clone"
    "$plant" || fail "$what: could not be planted"
    cd "$top"
    # Not nested in this run: a run of its own, in its own clone.
    (cd "$clone" && env -u TIERED_CI_LOCK CI=true CI_LOGS="$kept/$n" bash .ci/run "$@") \
        </dev/null >"$kept/$n.log" 2>&1 || status=$?
    if [[ $ends == passes && $status != 0 ]]; then
        fail "$what: .ci/run $* failed; its output: $kept/$n.log"
    elif [[ $ends == fails && $status == 0 ]]; then
        fail "$what: .ci/run $* passed; its output: $kept/$n.log"
    fi
    # As the tools wrap their lines: any run of white space as a space.
    [[ $(tr -s ' \n' '  ' <"$kept/$n.log") == *"$says"* ]] ||
        fail "$what: .ci/run $* did not say '$says'; its output: $kept/$n.log"
    [[ -z $first ]] || wait "$first" || fail "$what: the first run failed; its output: $kept/$n-first.log"
    rm -rf --one-file-system "$clone"
    echo "$what: .ci/run $* $ends, saying: $says"
    checked "$what"
}
n=0

#   what                                  ends    says                                         plant               stages
row "a slip in the strace probe" fails "not checked: process.line_writes: skipped: strace cannot run a program here" strace_probe_slip dev
row "the sanitizers' variable misnamed" fails "was not built with AddressSanitizer" sanitizers_misnamed sanitize
row "hardening flags that change no code dropped" fails "no -fstack-clash-protection in the compile command" hardening_dropped release
row "a slip in Wine's 32-bit loader's path" fails "cmake/wine.sh did not bring it up to date" wine_path_slip windows
row "arm64 alone, on a fresh clone" passes "linux-arm64 links the library versions of amd64's release build" fresh arm64
row "a second run while one is under way" fails "another .ci/run is running in this clone" a_run_under_way dev
