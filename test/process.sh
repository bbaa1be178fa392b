#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Faults around the process: the program ends with status 0 and writes
# nothing to standard error, whatever happens to its streams; and what
# follows the number in a file stays there for the next reader.
#
#   sh process.sh path/to/tiered FAULT [EMULATOR...]
#
# LOCALE_PROBE names test/locale_probe.cpp's program, and
# LOCALE_PROBE_EMULATOR the words of the emulator that runs it.  Exits 77,
# CTest's skip code, where the system lacks what FAULT needs, with a line
# "skipped: WHY" that names it.

# shellcheck source=../packaging/lib.sh
me=process
. "$(dirname "$0")/../packaging/lib.sh"
tmp=$(mktemp -d) || exit 1
scratch "$tmp"

exe=$1 fault=$2
shift 2
quote() {
    printf "'%s'" "$(printf '%s' "$1" | sed "s/'/'\\\\''/g")"
}
quoted() {
    for word; do
        printf " %s" "$(quote "$word")"
    done
}
# runnable PROGRAM NAME [EMULATOR...]: writes $tmp/NAME, which execs
# PROGRAM through the emulator, if one is given, so that no other process
# stands between.
runnable() {
    program=$1 name=$2
    shift 2
    printf '#!/bin/sh\nexec%s %s "$@"\n' "$(quoted "$@")" "$(quote "$program")" >"$tmp/$name"
    chmod +x "$tmp/$name"
}
runnable "$exe" tiered "$@"
exe=$tmp/tiered

fail() { me=$1 die "$2"; } # CASE WHY
# skip WHY: CTest's skip code, saying why, and what would have the test run.
skip() {
    echo "skipped: $1"
    exit 77
}
# strace, which some faults need, installed and able to trace here.
need_strace() {
    command -v strace >/dev/null || skip "no strace: install strace"
    strace -o /dev/null true 2>"$tmp/strace" ||
        skip "strace cannot run a program here (it traces with ptrace): $(head -n 1 "$tmp/strace")"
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

# hex: standard input as strace -xx shows bytes.
hex() {
    od -An -v -tx1 | tr -d ' \n' | sed 's/../\\x&/g'
}

# writes INPUT: what the program writes to standard output for INPUT, one
# line a write call, in hex.  LeakSanitizer cannot work under a tracer.
writes() {
    printf '%b' "$1" | ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -e trace=write -e signal=none -xx -o "$tmp/trace" "$exe" >/dev/null 2>"$tmp/err"
    status=$?
    expect "writes for $1"
    sed -n 's/^[0-9 ]*write(1, "\([^"]*\)".*/\1/p' "$tmp/trace"
}

# The message's bytes, as escapes for printf's format, where it goes.
msg='\307\353\312\344\310\353\325\375\310\267\265\304 l'

case $fault in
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
    [ -c /dev/full ] || skip "no /dev/full"
    echo -1 | "$exe" >/dev/full 2>"$tmp/err"
    status=$?
    expect "stdout on a full device"
    ;;
broken_pipe)
    # A FIFO opened for both ends, then for writing, loses its only reader
    # when the first is closed: every write to fd 4 fails at once.
    mkfifo "$tmp/fifo"
    # shellcheck disable=SC2094 # both ends of the FIFO, on purpose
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
    # The shell counts the limit in blocks of 512 or 1024 bytes: see how
    # many one block is, then append to a file 5 bytes short of it, so that
    # the message's write is cut short after 5 bytes.
    (ulimit -f 1 && spaces 4096 >"$tmp/probe") 2>/dev/null
    limit=$(wc -c <"$tmp/probe")
    [ "$limit" -gt 5 ] || fail "file-size limit" "a block holds $limit bytes"
    spaces $((limit - 5)) >"$tmp/out"
    (ulimit -f 1 && echo -4 | "$exe" >>"$tmp/out" 2>"$tmp/err")
    status=$?
    expect "stdout reaching a file-size limit"
    [ "$(wc -c <"$tmp/out")" -eq "$limit" ] || fail "file-size limit" "$(wc -c <"$tmp/out") bytes, not $limit"
    printf '\307\353\312\344\310' >"$tmp/want"
    tail -c 5 "$tmp/out" | cmp -s "$tmp/want" - || fail "file-size limit" "no partial write"
    ;;
short_write)
    # The message's write is cut short after 5 bytes, as a pipe or a
    # signal may cut it: the program must then send exactly the rest, no
    # byte twice and none lost.  strace skips the first write to the
    # output file (-P: not a sanitizer's own) and says that 5 bytes went,
    # so what arrives is all that follows them.
    need_strace
    # shellcheck disable=SC2094 # -P names the file that strace watches, which it does not read
    echo -4 | ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 strace -f -qq -o /dev/null -P "$tmp/out" \
        -e trace=write -e signal=none -e inject=write:retval=5:when=1 "$exe" >"$tmp/out" 2>"$tmp/err"
    status=$?
    expect "a write cut short" '\353\325\375\310\267\265\304 l\n0.00\n'
    ;;
line_writes)
    # Each line is flushed as it ends: one write a line, the message first.
    need_strace
    # shellcheck disable=SC2059 # $msg is a format
    want="$(printf "$msg\n" | hex)
$(printf '0.00\n' | hex)"
    got=$(writes '-4\n')
    [ "$got" = "$want" ] || fail "writes for -4" "$got"
    got=$(writes '25\n')
    [ "$got" = "$(printf '30.00\n' | hex)" ] || fail "writes for 25" "$got"
    ;;
locale_installed)
    # A locale that the system has, and that writes a comma for the
    # decimal point and groups thousands, changes nothing either.  The
    # probe, built as tiered is, shows whether the locale can reach such a
    # program at all; where it cannot, this test could not fail, and says so.
    if ! command -v localedef >/dev/null || [ ! -f /usr/share/i18n/locales/de_DE ]; then
        skip "no localedef, or no de_DE locale source to make: install locales"
    fi
    localedef -i de_DE -f UTF-8 "$tmp/de_DE.UTF-8" >"$tmp/localedef" 2>&1 ||
        skip "localedef cannot make de_DE.UTF-8: $(head -n 1 "$tmp/localedef")"
    # shellcheck disable=SC2086 # the emulator's words
    runnable "$LOCALE_PROBE" probe ${LOCALE_PROBE_EMULATOR-}
    # The C library keeps what setlocale allocates, which LeakSanitizer
    # would call a leak of the probe's.
    probe() {
        ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 LOCPATH=$tmp LC_ALL=de_DE.UTF-8 \
            "$tmp/probe" "$1" </dev/null || fail "locale probe" "status $?"
    }
    c=$(probe c) || exit 1
    cxx=$(probe c++) || exit 1
    case "$c$cxx" in
    *,*) echo "de_DE.UTF-8 reaches a program built as tiered is: C '$c', C++ '$cxx'" ;;
    *) skip "de_DE.UTF-8 reaches no program built as tiered is: C '$c', C++ '$cxx'" ;;
    esac
    printf '1234567\n' | LOCPATH=$tmp LC_ALL=de_DE.UTF-8 "$exe" >"$tmp/out" 2>"$tmp/err"
    status=$?
    expect "an installed locale" '1234567.00\n'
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
    # shellcheck disable=SC2059 # $msg is a format
    printf "$msg\n0.00\n rest\n" >"$tmp/want"
    rest "rest after a long run of white space"
    ;;
rest_at_end)
    printf '25' >"$tmp/in"
    printf '30.00\n' >"$tmp/want"
    rest "input ending inside the number"
    ;;
must_fail)
    # Wrong on purpose: the test passes only if this fails, saying so.
    echo 25 | "$exe" >"$tmp/out" 2>"$tmp/err"
    status=$?
    expect "a wrong answer on purpose" '31.00\n'
    ;;
*)
    fail "$fault" "no such fault"
    ;;
esac
