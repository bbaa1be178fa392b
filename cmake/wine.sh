#!/bin/sh
# Runs a Windows program under Wine, for the tests:
#
#   wine.sh PREFIX PROGRAM [ARG...]
#
# PREFIX is the Wine prefix, made on first use (about 10 s and 700 MB).
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# Without a debugger a crash ends with a failing status, not 0; without Mono
# and Gecko making a prefix asks for no download.
export WINEDLLOVERRIDES='winedbg.exe=d;mscoree,mshtml='

mkdir -p "$prefix" || exit 1
(
    flock 9
    # Keep one server alive between programs rather than one per program.
    # Whichever program comes first after the server starts also starts
    # Wine's services, which keep its streams open for good; let wineboot,
    # on /dev/null, be that program.  Neither inherits the lock.
    if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
        wine wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$prefix/.lock"
exec wine "$@"
