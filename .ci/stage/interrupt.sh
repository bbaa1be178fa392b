#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: a run interrupted as a person does it, with a SIGINT to its
#         process group: during the windows stage's tests, and, as root,
#         in the set-up of the publish stage's chroot.  The run ends within
#         seconds, with status 130, and leaves no process (by the run's
#         word, or by a root in its folder), no mount and no temporary
#         file behind
# needs:  cmake pkill
# writes: build/windows, build/ci-log/interrupt: the interrupted runs' logs
. "$(dirname "$0")/../lib.sh"

# What a run left running, as pids: the processes whose TIERED_CI_RUN
# names its word, and those whose root is in its folder (a chroot's,
# which starts them with an environment of its own).  The run's stages
# are in PID namespaces below this one, whose processes show here too.
left_of() { # word, folder
    local p
    for p in /proc/[0-9]*; do
        if [[ $(may_fail readlink "$p/root" 2>/dev/null) == "$2"/* ]] ||
            { tr '\0' '\n' <"$p/environ"; } 2>/dev/null | grep -q "^TIERED_CI_RUN=\(.* \)\{0,1\}$1\( \|\$\)"; then
            echo "${p#/proc/}"
        fi
    done
}

# interrupted WHAT WHEN STAGE...: .ci/run STAGE..., interrupted a second
# after the function WHEN first succeeds.
interrupted() {
    local what=$1 when=$2 word=interrupt-$$-$RANDOM tmp=$work/$1 logs=$kept/$1 pid i status left files
    shift 2
    mkdir -m 1777 "$tmp"
    # With job control, the run is a process group of its own, which
    # takes SIGINT as the foreground group of a terminal does; this stage,
    # started in the background, ignores SIGINT, which its programs would
    # inherit.
    set -m
    TIERED_CI_RUN="${TIERED_CI_RUN-} $word" TMPDIR=$tmp CI_LOGS=$logs \
        env --default-signal=INT bash .ci/run "$@" </dev/null >"$work/$what.log" 2>&1 &
    pid=$!
    set +m
    for ((i = 0; i < 3000; i++)); do
        "$when" "$word" "$tmp" && break
        kill -0 "$pid" 2>/dev/null || { cat "$work/$what.log"; fail "$what: the run ended before it could be interrupted"; }
        sleep 0.1
    done
    ((i < 3000)) || fail "$what: the run did not get there in 300 s"
    sleep 1
    kill -INT -- "-$pid"
    for ((i = 0; i < 300; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if ((i == 300)); then
        may_fail pkill -KILL -g "$pid"
        # shellcheck disable=SC2046 # the pids
        may_fail kill -KILL $(left_of "$word" "$tmp") 2>/dev/null
        fail "$what: the run did not end within 30 s of SIGINT"
    fi
    wait "$pid" && status=0 || status=$?
    ((status == 130)) || { cat "$work/$what.log"; fail "$what: the run ended with status $status, not 130"; }
    left=$(left_of "$word" "$tmp")
    if [[ -n $left ]]; then
        may_fail ps -o pid,sid,args -p "$(echo "$left" | paste -sd ,)"
        # shellcheck disable=SC2086 # the pids
        may_fail kill -KILL $left 2>/dev/null
        fail "$what: the interrupted run left these running"
    fi
    ! grep -F " $tmp/" /proc/mounts || fail "$what: the interrupted run left these mounted"
    files=$(ls -A "$tmp")
    [[ -z $files ]] || fail "$what: the interrupted run left $files in its TMPDIR"
    echo "$what: interrupted, the run ended in $((i / 10)).$((i % 10)) s and left nothing behind"
    checked "$what, interrupted"
}
wine_started() {
    local pid pids
    pids=$(left_of "$1" "$2")
    for pid in $pids; do
        [[ $(may_fail cat "/proc/$pid/comm" 2>/dev/null) == wineserver* ]] && return
    done
    return 1
}
# Something is mounted in the run's folder, as its stage's own mount
# namespace shows it.
mounted() {
    local pid pids
    pids=$(left_of "$1" "$2")
    for pid in $pids; do
        grep -qF " $2/" "/proc/$pid/mounts" 2>/dev/null && return
    done
    return 1
}

# The interrupted runs' logs are kept beside this stage's.
kept=$(keep_folder)
repack windows
interrupted windows wine_started --built windows
if server=$(cat build/windows/wine/wineserver 2>/dev/null); then
    [[ ! -e /tmp/$server ]] || fail "windows: the interrupted run left /tmp/$server behind"
else
    unchecked "the Wine server's folder in /tmp, after the interrupt" "build/windows/wine names none"
fi
if root; then
    interrupted publish mounted publish
else
    unchecked "the publish stage, interrupted" "that needs root"
fi
