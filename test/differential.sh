#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Two builds of tiered must answer alike, byte for byte, on every input:
# what they write, their status, and what the next reader of the same file
# gets after them.  The inputs are generated, the same ones for the same
# COUNT: numbers at and beyond the 32-bit limits, white space of every
# kind, signs, junk bytes, long runs of digits and of zeros, and mixtures.
#
#   sh test/differential.sh A B [COUNT]

set -u
export LC_ALL=C
a=$1 b=$2 count=${3:-1000}
# shellcheck source=../packaging/lib.sh
me=differential
. "$(dirname "$0")/../packaging/lib.sh"
work=$(mktemp -d) || exit 1
scratch "$work"

# One input a line, each byte as \0ooo for printf %b.
awk -v count="$count" 'BEGIN {
    for (c = 1; c < 256; c++) ord[sprintf("%c", c)] = c
    srand(25)
    nx = split("0 1 7 9 10 19 20 23 29 30 2147483647 2147483648 4294967295 4294967296 " \
               "9223372036854775807 9223372036854775808 18446744073709551616", extremes, " ")
    split(" |\t|\n|\v|\f|\r|\r\n", spaces, "|")
    for (i = 1; i <= count; i++) {
        kind = i % 8
        text = ""
        if (kind == 0) {
            text = extremes[1 + int(rand() * nx)]
            if (rand() < 0.5) text = "-" text
        } else if (kind == 1) {
            for (n = int(rand() * 6); n > 0; n--) text = text spaces[1 + int(rand() * 7)]
            text = text (rand() < 0.3 ? "-" : rand() < 0.5 ? "+" : "") int(rand() * 40)
        } else if (kind == 2) {
            for (n = 1 + int(rand() * 3); n > 0; n--) text = text substr("+- ", 1 + int(rand() * 3), 1)
            text = text int(rand() * 100)
        } else if (kind == 3) {
            for (n = 1 + int(rand() * 8); n > 0; n--) text = text sprintf("%c", 1 + int(rand() * 255))
        } else if (kind == 4) {
            text = rand() < 0.5 ? "-" : ""
            for (n = 10 + int(rand() * 30); n > 0; n--) text = text int(rand() * 10)
        } else if (kind == 5) {
            text = rand() < 0.5 ? "-" : ""
            n = 1000 + int(rand() * 20000)
            digit = rand() < 0.5 ? "0" : "9"
            while (length(text) < n) text = text digit digit digit digit digit digit digit digit
            text = text int(rand() * 50)
        } else if (kind == 6) {
            text = int(rand() * 50) substr(".e,x; 5\t-", 1 + int(rand() * 10), 1 + int(rand() * 3)) int(rand() * 50)
        } else {
            text = ""
            for (n = int(rand() * 3); n > 0; n--) text = text spaces[1 + int(rand() * 7)]
            text = text (rand() < 0.5 ? "-" : "") "0" int(rand() * 10) (rand() < 0.5 ? "\n" : "")
        }
        line = ""
        for (c = 1; c <= length(text); c++) line = line sprintf("\\0%03o", ord[substr(text, c, 1)])
        # A NUL, which an awk string cannot hold, in one case of 16.
        if (i % 16 == 3) line = line "\\0000" "7"
        print line
    }
}' >"$work/inputs"
[ "$(wc -l <"$work/inputs")" -eq "$count" ] || { echo "differential: the inputs could not be made" >&2; exit 1; }

run() { # program input: what it writes and the next reader gets, and its status
    { "$1"; echo "status $?"; cat; } <"$2" 2>&1
}
# compare PART: the inputs of one part, a line of "input N" for each that
# the two answer differently.
compare() {
    n=0
    while IFS= read -r line; do
        n=$((n + 1))
        printf '%b' "$line" >"$1.in"
        run "$a" "$1.in" >"$1.a"
        run "$b" "$1.in" >"$1.b"
        # printf, as sh's echo would turn od's \n into a line end.
        cmp -s "$1.a" "$1.b" ||
            printf 'input %s of %s (%s): %s against %s\n' "$n" "$1" "$(head -c 60 "$1.in" | od -An -c | head -n 2 | tr -s ' \n' ' ')" \
                "$(od -An -c "$1.a" | head -n 2 | tr -s ' \n' ' ')" "$(od -An -c "$1.b" | head -n 2 | tr -s ' \n' ' ')"
    done <"$1"
}
# A part for each CPU, side by side.
split -n "l/$(nproc)" "$work/inputs" "$work/part."
for part in "$work"/part.*; do
    compare "$part" >"$part.differ" &
done
wait
differ=$(cat "$work"/part.*.differ | wc -l)
if [ "$differ" -gt 0 ]; then
    cat "$work"/part.*.differ | head -n 5 >&2
    echo "differential: $differ of $count inputs answered differently" >&2
    exit 1
fi
echo "differential: $a and $b answer alike on $count inputs"
