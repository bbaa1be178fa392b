#!/bin/sh
# Faults around the process: the program ends with status 0 and writes
# nothing to standard error, whatever happens to its streams.
#
#   sh process.sh path/to/tiered FAULT

exe=$1
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "$1: $2" >&2
    exit 1
}

# expect WHAT [STDOUT]: checks $status, $tmp/err and, if given, $tmp/out.
expect() {
    [ "$status" -eq 0 ] || fail "$1" "status $status"
    [ ! -s "$tmp/err" ] || fail "$1" "stderr: $(cat "$tmp/err")"
    [ $# -lt 2 ] && return
    printf "$2" >"$tmp/want"
    cmp -s "$tmp/want" "$tmp/out" || fail "$1" "stdout: $(od -An -c "$tmp/out")"
}

case $2 in
stdin_closed)
    "$exe" <&- >"$tmp/out" 2>"$tmp/err"
    status=$?
    expect "stdin closed" '0.00\n'
    ;;
stdout_closed)
    echo -1 | "$exe" >&- 2>"$tmp/err"
    status=$?
    expect "stdout closed"
    ;;
stdout_full)
    echo -1 | "$exe" >/dev/full 2>"$tmp/err"
    status=$?
    expect "stdout on a full device"
    ;;
broken_pipe)
    # A FIFO opened for both ends, then for writing, loses its only reader
    # when the first is closed: every write to fd 4 fails at once.
    mkfifo "$tmp/fifo"
    exec 3<>"$tmp/fifo" 4>"$tmp/fifo" 3<&-
    echo -1 | "$exe" >&4 2>"$tmp/err"
    status=$?
    exec 4>&-
    expect "stdout on a pipe without reader"
    ;;
rest_unread)
    # What follows the number stays in a seekable input for the next reader.
    printf '25 rest\n' >"$tmp/in"
    ("$exe"; status=$?; cat; exit $status) <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
    status=$?
    expect "rest left unread" '30.00\n rest\n'
    ;;
rest_unread_overflow)
    # An overflowing number is still read to its last digit.
    printf '99999999999-5\n' >"$tmp/in"
    ("$exe"; status=$?; cat; exit $status) <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
    status=$?
    expect "rest left unread after overflow" '2147483647.00\n-5\n'
    ;;
*)
    fail "$2" "no such fault"
    ;;
esac
