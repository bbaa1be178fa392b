#!/bin/sh
# Faults around the process: the program ends with status 0 and writes
# nothing to standard error, whatever happens to its streams; and what
# follows the number in a file stays there for the next reader.
#
#   sh process.sh path/to/tiered FAULT
#
# Exits 77, CTest's skip code, where the system lacks what FAULT needs.

exe=$1
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "$1: $2" >&2
    exit 1
}

# expect WHAT [STDOUT]: checks $status, $tmp/err and, if given, $tmp/out;
# STDOUT is printf %b text.
expect() {
    [ "$status" -eq 0 ] || fail "$1" "status $status"
    [ ! -s "$tmp/err" ] || fail "$1" "stderr: $(cat "$tmp/err")"
    [ $# -lt 2 ] && return
    printf '%b' "$2" >"$tmp/want"
    cmp -s "$tmp/want" "$tmp/out" || fail "$1" "stdout: $(od -An -c "$tmp/out")"
}

# rest WHAT: runs the program on the file $tmp/in, then cat on the same
# open file, and expects the answer and then exactly the bytes that follow
# the number (wanted in $tmp/want).
rest() {
    ("$exe"; status=$?; cat; exit $status) <"$tmp/in" >"$tmp/out" 2>"$tmp/err"
    status=$?
    expect "$1"
    cmp -s "$tmp/want" "$tmp/out" || fail "$1" "stdout: $(head -c 200 "$tmp/out" | od -An -c)"
}

spaces() { # $1 spaces
    head -c "$1" /dev/zero | tr '\0' ' '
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
    [ -c /dev/full ] || exit 77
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
file_size_limit)
    # No byte may be written: the first write exceeds the limit.
    (ulimit -f 0 && echo -4 | "$exe" >"$tmp/out" 2>"$tmp/err")
    status=$?
    expect "stdout under a file-size limit of 0"
    ;;
file_size_limit_partial)
    # Appending to a file just short of the limit (a block of 512 or 1024
    # bytes, as the shell counts): the first write is cut short.
    spaces 1020 >"$tmp/out"
    (ulimit -f 1 && echo -4 | "$exe" >>"$tmp/out" 2>"$tmp/err")
    status=$?
    expect "stdout reaching a file-size limit"
    ;;
rest_digits)
    printf '25 rest\n' >"$tmp/in"
    printf '30.00\n rest\n' >"$tmp/want"
    rest "rest after the digits"
    ;;
rest_no_digit)
    printf 'abc\n' >"$tmp/in"
    printf '0.00\nabc\n' >"$tmp/want"
    rest "rest after input with no digit"
    ;;
rest_sign)
    printf -- '-x5\n' >"$tmp/in"
    printf '0.00\nx5\n' >"$tmp/want"
    rest "rest after a lone sign"
    ;;
rest_overflow)
    # An overflowing number is still read to its last digit.
    printf '99999999999-5\n' >"$tmp/in"
    printf '2147483647.00\n-5\n' >"$tmp/want"
    rest "rest after an overflowing number"
    ;;
rest_long_space)
    # Far more white space than one read takes, and a number across the
    # end of a block (of 8 KiB, or a byte less).
    { spaces 24570 && printf -- '-0000000012 rest\n'; } >"$tmp/in"
    printf '\307\353\312\344\310\353\325\375\310\267\265\304 l\n0.00\n rest\n' >"$tmp/want"
    rest "rest after a long run of white space"
    ;;
rest_at_end)
    printf '25' >"$tmp/in"
    printf '30.00\n' >"$tmp/want"
    rest "input ending inside the number"
    ;;
*)
    fail "$2" "no such fault"
    ;;
esac
