#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: a run interrupted as a person does it, with a SIGINT to its
#         process group: during the windows stage's tests, and, as root,
#         in the set-up of the trixie stage's chroot.  The run ends within
#         seconds, with status 130, and leaves no process (by the run's
#         word, or by a root in its folder), no mount and no temporary
#         file behind
# needs:  cmake pkill
# writes: build/windows
. "$(dirname "$0")/../lib.sh"

# interrupted WHAT WHEN STAGE...: .ci/run STAGE..., interrupted a second
# after the function WHEN first succeeds.
interrupted() {
    local what=$1 when=$2 word=interrupt-$$-$RANDOM tmp=$work/$1 pid i status left
    shift 2
    mkdir -m 1777 "$tmp"
    # With job control, the run is a process group of its own, which
    # takes SIGINT as the foreground group of a terminal does; this stage,
    # started in the background, ignores SIGINT, which its programs would
    # inherit.
    set -m
    TIERED_CI_RUN="${TIERED_CI_RUN-} $word" TMPDIR=$tmp CI_LOGS=$work/logs-$what \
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
        pkill -KILL -g "$pid" || true
        end_processes "$word" "$tmp"
        fail "$what: the run did not end within 30 s of SIGINT"
    fi
    wait "$pid" && status=0 || status=$?
    ((status == 130)) || { cat "$work/$what.log"; fail "$what: the run ended with status $status, not 130"; }
    left=$(processes_of "$word" "$tmp" | cut -d ' ' -f 1)
    if [[ -n $left ]]; then
        ps -o pid,sid,args -p "$(echo "$left" | paste -sd ,)" || true
        end_processes "$word" "$tmp"
        fail "$what: the interrupted run left these running"
    fi
    ! grep -F " $tmp/" /proc/mounts || fail "$what: the interrupted run left these mounted"
    [[ -z $(ls -A "$tmp") ]] || fail "$what: the interrupted run left $(ls -A "$tmp") in its TMPDIR"
    echo "$what: interrupted, the run ended in $((i / 10)).$((i % 10)) s and left nothing behind"
}
wine_started() {
    local pid _
    while read -r pid _; do
        [[ $(cat "/proc/$pid/comm" 2>/dev/null) == wineserver* ]] && return
    done < <(processes_of "$1" "$2")
    return 1
}
mounted() { grep -qF " $2/" /proc/mounts; }

repack windows
interrupted windows wine_started --built windows
server=$(cat build/windows/wine/wineserver 2>/dev/null || true)
[[ -z $server || ! -e /tmp/$server ]] || fail "windows: the interrupted run left /tmp/$server behind"
if root; then
    interrupted trixie mounted trixie
else
    echo "interrupt: the trixie stage is not interrupted, as that needs root"
fi
