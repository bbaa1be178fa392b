#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Runs Windows programs under Wine for the tests, in a prefix that holds all
# of Wine's state, its server's socket and its temporary files:
#
#   wine.sh PREFIX PROGRAM [ARG...]   runs PROGRAM
#   wine.sh PREFIX --start            makes PREFIX (some seconds, 700 MB),
#                                     or brings it up to date with the Wine
#                                     installed, and starts Wine's server
#                                     and services, which stay until --stop
#   wine.sh PREFIX --stop             ends every process of PREFIX
#
# The tests run --start before all the others and --stop after them (CTest
# fixtures), so that none meets a prefix being made or updated, and nothing
# of Wine outlives them.
case $1 in
/*) prefix=$1 ;;
*) prefix=$PWD/$1 ;;
esac
shift
export WINEPREFIX="$prefix"
# Not even Wine's errors: a new server's first programs report that no
# display driver could start Wine's desktop, which tiered never needs.
export WINEDEBUG=-all
# Without a debugger a crash ends with a failing status, not 0; without Mono
# and Gecko making a prefix asks for no download.
export WINEDLLOVERRIDES='winedbg.exe=d;mscoree,mshtml='
# Wine 10 wants a runtime directory of the user's own, mode 700, which a
# chroot, a container or a CI job may lack: one in the prefix.
export XDG_RUNTIME_DIR="$prefix/.runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" || exit 1
# Debian's Wine keeps its server's socket in a folder of its own under
# TMPDIR, whose name the prefix records, and Wine 10's aborts ("free():
# invalid pointer") when TMPDIR is set: every caller uses /tmp, and so
# finds the same server, and --stop removes the folder.
unset TMPDIR

# With the address space laid out at random, about one start in 4,000 put
# a mapping where Wine must reserve its fixed ranges, and Wine gave up
# ("failed to map the shared user data: c0000018").  Without randomness
# for Wine the layout is the same every time.
norandom=
if setarch -R true 2>/dev/null; then
    norandom='setarch -R'
fi

# Debian's wineserver command starts the server with -p0: the moment that
# the prefix's last program ends, the server tells Wine's services to
# exit, and shuts down.  A program that starts then fails, printing
# nothing (status 1), or meets a service crashing or the server's socket
# closing.  So the tests keep a server that stays, from --start to --stop,
# and a prefix made for one program keeps its server a while after it.
# A server that already runs stays as it is.
#
# The server answers one call at a time, and the caller waits for each
# answer.  Making a prefix is a long run of such calls, and where the
# server and the caller are on different CPUs, each answer wakes the other
# CPU: on a virtual machine, making a prefix took three times as long on
# two CPUs as on one.  So the server, wineboot and the services that it
# starts stay on one CPU of those given; the tests run on all of them.
pin=
if cpus=$(taskset -pc $$ 2>/dev/null); then
    cpus=${cpus##*: }
    pin="taskset -c ${cpus%%[,-]*}"
fi
serve() { # seconds, or nothing for as long as the tests run
    # In the background, and holding none of the caller's streams, which
    # CTest waits on.
    $pin wineserver "-p$1" </dev/null >/dev/null 2>&1 || true
}
# Any program makes the prefix, or updates it after Wine has been
# upgraded, before it runs, and says so; wineboot does it quietly, and
# starts the services that every later program finds running.
# shellcheck disable=SC2086 # two commands' words
boot() {
    $pin $norandom wine wineboot </dev/null >/dev/null 2>&1
}
# Whether Wine would make or update the prefix: it has none yet, or it
# was made by another Wine, which Wine tells by the time of its wine.inf,
# which it writes into .update-timestamp (with a CR LF) as it starts to
# make the prefix.  The registry is no sign: a server that stays writes it
# later.
stale() {
    [ -f "$prefix/.update-timestamp" ] || return 0
    inf=/usr/share/wine/wine.inf made=$(tr -d '\r\n' <"$prefix/.update-timestamp")
    [ -f "$inf" ] && [ "$made" != disable ] && [ "$made" != "$(stat -c %Y "$inf")" ]
}

# The server's folder in /tmp, which the prefix names, goes with it; a
# server that has gone already (its namespace ended) left its folder, and
# wineserver -k, finding none, makes and names another.
stop_server() {
    was=$(cat "$prefix/wineserver" 2>/dev/null)
    wineserver -k 2>/dev/null
    wineserver -w
    for folder in "$was" "$(cat "$prefix/wineserver" 2>/dev/null)"; do
        case $folder in
        wine-??????) rm -rf "/tmp/$folder" ;;
        esac
    done
}

# wineboot copies Wine's DLLs into the prefix, and where one cannot be
# written (a full disk) it goes on and succeeds: a program that needs that
# DLL then fails with status 53 (c0000135), saying nothing.  And Debian's
# wine starts every program through Wine's 32-bit loader once wine32 is
# installed, while a 64-bit prefix made before then lacks the 32-bit half
# of Windows (syswow64), where no program starts.  lacks names the first
# DLL that the programs need and the prefix lacks, in either half:
# kernel32 and either C runtime.
lacks() {
    halves=system32
    if [ -x /usr/lib/wine/wine ] && grep -q '^#arch=win64' "$prefix/system.reg" 2>/dev/null; then
        halves="system32 syswow64"
    fi
    for half in $halves; do
        for dll in kernel32.dll kernelbase.dll msvcrt.dll ucrtbase.dll; do
            [ -s "$prefix/drive_c/windows/$half/$dll" ] || {
                echo "drive_c/windows/$half/$dll"
                return 0
            }
        done
    done
    return 1
}

# Wine writes .update-timestamp once it has made the prefix, and its
# server the registry only when it ends or every 30 s: a prefix cut short
# while being made has its .update-timestamp and no registry, and Wine
# takes it as made; every program then fails.  So a prefix is marked made
# only once it is whole, after its server has ended as it does when left
# alone (its programs ended, the registry written), and a prefix without
# the mark, or lacking a DLL, is made afresh.
finished=$prefix/.made
make_prefix() {
    if [ ! -f "$finished" ] || lacks >/dev/null; then
        stop_server
        find "$prefix" -mindepth 1 -maxdepth 1 ! -name .runtime -exec rm -rf {} +
    fi
    rm -f "$finished"
    serve 1
    boot
    status=$?
    wineserver -w
    stop_server
    if [ "$status" != 0 ]; then
        unmade "wineboot failed (status $status)"
    elif [ ! -f "$prefix/system.reg" ]; then
        unmade "wineboot left it without its registry"
    elif lacking=$(lacks); then
        unmade "wineboot left it without $lacking"
    else
        : >"$finished"
    fi
}
unmade() {
    echo "wine.sh: could not make the Wine prefix $prefix: $1; its disk has $(df -h --output=avail "$prefix" | tail -n 1 | tr -d ' ') free" >&2
    return 1
}

case $1 in
--start)
    stop_server
    if [ ! -f "$finished" ] || stale || lacks >/dev/null; then make_prefix || exit; fi
    serve && boot
    exit
    ;;
--stop)
    stop_server
    exit 0
    ;;
esac

# The tests' fixture boots the prefix before any test; but CTest lists the
# unit tests first, by running them, and someone may run a program by hand.
if [ ! -f "$finished" ] || stale || lacks >/dev/null; then
    make_prefix || exit
    serve 10
    boot || exit
fi

# Wine's services can outlive the program and hold whatever streams they
# were handed, so hand the program files and copy them out once it has
# ended: whoever reads this script's own streams then waits for nothing.
# Stopped, the script stops the program and leaves no file behind.
out=$(mktemp "$prefix/.out.XXXXXX") && err=$(mktemp "$prefix/.err.XXXXXX") || exit 1
trap 'rm -f "$out" "$err"' EXIT
# shellcheck disable=SC2317 # run by the traps
stop() {
    kill "$pid" 2>/dev/null
    wait "$pid"
    exit "$1"
}
trap 'stop 129' HUP
trap 'stop 130' INT
trap 'stop 143' TERM
# A program started in the background reads /dev/null unless told.
exec 3<&0
$norandom wine "$@" <&3 3<&- >"$out" 2>"$err" &
pid=$!
wait "$pid"
status=$?
cat "$out"
cat "$err" >&2
exit $status
