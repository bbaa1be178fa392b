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

# Wine 10 refuses to start without a runtime directory of the user's own,
# mode 700, which a chroot, a container or a CI job may not provide.
runtime=${XDG_RUNTIME_DIR-}
if [ -z "$runtime" ] || [ ! -d "$runtime" ] || [ ! -O "$runtime" ] ||
    [ "$(stat -c %a "$runtime" 2>/dev/null)" != 700 ]; then
    export XDG_RUNTIME_DIR="$prefix/.runtime"
fi
mkdir -p "$prefix" || exit 1
if [ "$XDG_RUNTIME_DIR" = "$prefix/.runtime" ]; then
    mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR" || exit 1
fi
(
    flock 9
    # One server for all the programs, kept alive between them; neither it
    # nor wineboot inherits the lock.
    wineserver -p60 </dev/null >/dev/null 2>&1 9>&-
    # The first caller makes the prefix and starts Wine's services before
    # any test program runs.  The prefix itself says whether that is done:
    # a server can outlive a deleted prefix and serve the new one at the
    # same inode, so who started the server tells nothing.
    if [ ! -e "$prefix/.booted" ]; then
        $norandom wine wineboot </dev/null >/dev/null 2>&1 9>&- && : >"$prefix/.booted"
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
