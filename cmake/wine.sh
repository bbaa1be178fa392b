#!/bin/sh
# Runs a Windows program under Wine, for the tests:
#
#   wine.sh PREFIX PROGRAM [ARG...]
#
# PREFIX is the Wine prefix, made on first use (about 10 s and 700 MB).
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

# With the address space laid out at random, about one start in 4,000 put
# a mapping where Wine must reserve its fixed ranges, and Wine gave up
# ("failed to map the shared user data: c0000018").  Without randomness
# for Wine the layout is the same every time.
norandom=
if setarch -R true 2>/dev/null; then
    norandom='setarch -R'
fi

mkdir -p "$prefix" || exit 1
(
    flock 9
    # Keep one server alive between programs rather than one per program,
    # and have whoever starts it make the prefix and start Wine's services
    # with wineboot before any test program runs.  Neither inherits the lock.
    if wineserver -p60 </dev/null >/dev/null 2>&1 9>&-; then
        $norandom wine wineboot </dev/null >/dev/null 2>&1 9>&-
    fi
) 9>"$prefix/.lock"

# Wine's services can outlive the program and hold whatever streams they
# were handed, so hand the program files and copy them out once it has
# ended: whoever reads this script's own streams then waits for nothing.
out=$(mktemp) && err=$(mktemp) || exit 1
trap 'rm -f "$out" "$err"' EXIT
$norandom wine "$@" >"$out" 2>"$err"
status=$?
cat "$out"
cat "$err" >&2
exit $status
