#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Benchmark: a run of tiered is one process start and one read.  Measures
# in one run the release tiered and programs that do the same job, all
# static with tiered's own release flags: the floor of the C++ streams
# (std::cin >> int, std::cout of a double), C's scanf and printf, an awk
# one-liner, an empty program (the cost of a process start) and, on the
# large input, cat (the limit for reading).  README.md says what each
# column is.
#
#   bench/startup.sh [--smoke]
#
# --smoke runs everything briefly, and fails if tiered takes more than 5%
# more instructions at start-up than the floor program, or more
# instructions a byte of the large input than the C program: instruction
# counts, which no load can change.  bench/README.md has the figures.

set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

rounds=1000 mb=100 big_rounds=9
if [[ ${1-} == --smoke ]]; then
    rounds=20 mb=4 big_rounds=1
fi
for tool in cmake cc c++ valgrind awk; do
    command -v "$tool" >/dev/null || { echo "startup.sh: no $tool (Debian: cmake gcc g++ valgrind mawk)" >&2; exit 1; }
done

# Its own release build: build/release stays as its user left it.  The
# inputs go, large ones included, however the run ends.
out=build/bench
rm -rf "$out" && mkdir -p "$out/bin" "$out/run"
trap 'rm -f "$out"/*.in' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
{
    cmake --preset release -B "$out/release"
    cmake --build "$out/release"
} >"$out/build.log"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$out/release/CMakeCache.txt"; }
# Linked as tiered is: a static PIE where the preset builds
# position-independent code, its relocations packed where tiered's are.
link=-static
[[ $(cache CMAKE_POSITION_INDEPENDENT_CODE) != ON ]] || link="-fPIE -static-pie"
flags="-O2 $link $(cache TIERED_RELR_LINK) $(cache CMAKE_CXX_FLAGS) $(cache CMAKE_EXE_LINKER_FLAGS)"

cat >"$out/floor.cpp" <<'EOF'
#include <iomanip>
#include <iostream>
int main()
{
    int l = 0;
    std::cin >> l;
    std::cout << std::fixed << std::setprecision(2) << double(l) << '\n';
}
EOF
cat >"$out/scanf.c" <<'EOF'
#include <stdio.h>
int main(void)
{
    int l = 0;
    if (scanf("%d", &l) != 1)
        l = 0;
    printf("%.2f\n", (double)l);
    return 0;
}
EOF
cc -O2 -o "$out/rounds" bench/rounds.c
# shellcheck disable=SC2086 # the flags are words
printf 'int main(void){return 0;}\n' | cc $flags -x c - -o "$out/empty.built"
# shellcheck disable=SC2086
c++ $flags "$out/floor.cpp" -o "$out/floor.built"
# shellcheck disable=SC2086
cc $flags "$out/scanf.c" -o "$out/scanf.built"
printf '#!%s -f\n%s\n' "$(command -v awk)" \
    '{ l = $1 + 0; printf "%.2f\n", (l < 0 ? 0 : l >= 30 ? l : l >= 20 ? l * 1.2 : l >= 10 ? l * 1.5 : l * 1.8); exit }' \
    >"$out/awk.built"
chmod +x "$out/awk.built"

# Copied alike: how a file came to be written changes how many page faults
# starting it takes.
names=(empty tiered floor C awk)
built=("$out/empty.built" "$out/release/tiered" "$out/floor.built" "$out/scanf.built" "$out/awk.built")
for i in "${!names[@]}"; do
    cp "${built[i]}" "$out/bin/${names[i]}"
done
cp "$(command -v cat)" "$out/bin/cat"

answers() { [[ $("$out/bin/tiered" <"$1") == "$2" ]] || { echo "startup.sh: tiered is wrong on $1" >&2; exit 1; }; }
echo 25 >"$out/25.in"
answers "$out/25.in" 30.00

# User-space instructions of one run, which no load changes; under an
# empty environment and by the same path name, as glibc's start-up reads
# both.
instructions() { # program [input]
    cp "$1" "$out/run/prog"
    (cd "$out/run" && env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null ./prog <"../${2-25.in}") \
        >/dev/null 2>"$out/callgrind.log" || { cat "$out/callgrind.log" >&2; exit 1; }
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$out/callgrind.log"
}
ir=()
for name in "${names[@]}"; do
    ir+=("$(instructions "$out/bin/$name")")
done
"$out/rounds" "$rounds" "$out/25.in" "${names[@]/#/$out/bin/}" >"$out/wall.txt"

rounds_of() { if (($1 == 1)); then echo "one round"; else echo "$1 rounds"; fi; }
printf 'tiered start-up, %s, %s, %s cores: %s\n' "$(date +%F)" "$(uname -m)" "$(nproc)" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
printf '%s, g++ %s, glibc %s, awk %s; medians of %s;\n' "$(. /etc/os-release && echo "$PRETTY_NAME")" \
    "$(c++ -dumpfullversion)" "$(getconf GNU_LIBC_VERSION | cut -d' ' -f2)" \
    "$(basename "$(readlink -f "$(command -v awk)")")" "$(rounds_of "$rounds")"
printf "the spread is the ratio's 10th to 90th percentile\n\n"
printf '%-8s %12s %10s %7s %10s %7s %s\n' program instructions excess ratio "wall (us)" ratio spread
i=0
while read -r us _ p10 p50 p90; do
    awk -v n="${names[i]}" -v ir="${ir[i]}" -v ir0="${ir[0]}" -v us="$us" -v a="$p10" -v m="$p50" -v b="$p90" \
        'BEGIN { printf "%-8s %12d %10d %7.2f %10.0f %7.2f %.2f-%.2f\n", n, ir, ir - ir0, ir / ir0, us, m, a, b }'
    i=$((i + 1))
done <"$out/wall.txt"

# The large input, N MiB of spaces then N MiB of digits.  Debian 12's mawk
# takes time quadratic in the length of a line (3.4 s for 2 x 16 MiB): awk
# gets 4 MiB of each.
big_input() { head -c $(($1 << 20)) /dev/zero | tr '\0' ' ' && head -c $(($1 << 20)) /dev/zero | tr '\0' '7'; }
awk_mb=$((mb < 4 ? mb : 4))
big_input "$mb" >"$out/big.in"
big_input "$awk_mb" >"$out/awk.in"
# Each kind alone, to count what a byte of it takes.
head -c 1048576 /dev/zero | tr '\0' ' ' >"$out/spaces.in" && echo 7 >>"$out/spaces.in"
head -c 1048576 /dev/zero | tr '\0' '7' >"$out/digits.in"
answers "$out/big.in" 2147483647.00
big=(tiered floor C cat)
"$out/rounds" "$big_rounds" "$out/big.in" "${big[@]/#/$out/bin/}" >"$out/big.txt"
"$out/rounds" "$big_rounds" "$out/awk.in" "$out/bin/awk" >"$out/awk.txt"

printf '\n%s MiB of spaces, then %s MiB of digits; the medians of %s;\n' "$mb" "$mb" "$(rounds_of "$big_rounds")"
printf 'instructions a byte of each, counted on 1 MiB of it beyond a start-up\n\n'
printf '%-8s %8s %10s %8s %10s %10s %8s %8s\n' program MiB seconds "MB/s" "peak KiB" "/ tiered" spaces digits
# awk's own round has no tiered to compare with.
declare -A spaces digits
for name in "${big[@]}" awk; do
    start=$(instructions "$out/bin/$name")
    spaces[$name]=$(($(instructions "$out/bin/$name" spaces.in) - start))
    digits[$name]=$(($(instructions "$out/bin/$name" digits.in) - start))
done
paste -d ' ' <(printf '%s\n' "${big[@]}" awk) <(printf "$((2 * mb))\n%.0s" "${big[@]}" && echo $((2 * awk_mb))) \
    <(cat "$out/big.txt" "$out/awk.txt") | while read -r name mib us kib _ ratio _; do
    awk -v n="$name" -v mib="$mib" -v us="$us" -v kib="$kib" -v r="$ratio" -v s="${spaces[$name]}" -v d="${digits[$name]}" \
        'BEGIN { printf "%-8s %8d %10.3f %8.0f %10d %10s %8.2f %8.2f\n", n, mib, us / 1e6, mib * 1048576 / us, kib,
                 n == "awk" ? "-" : sprintf("%.2f", r), s / 1048576, d / 1048576 }'
done

# The gate is on both kinds together: which of tiered and C takes fewer a
# byte of spaces alone depends on the C library's release.
tiered_bytes=$((spaces[tiered] + digits[tiered])) c_bytes=$((spaces[C] + digits[C]))
if [[ ${1-} == --smoke ]] && ((tiered_bytes >= c_bytes)); then
    echo "startup.sh: tiered takes $tiered_bytes instructions on 1 MiB of each kind, not fewer than C's $c_bytes" >&2
    exit 1
fi
if [[ ${1-} == --smoke ]] && ((ir[1] * 100 > ir[2] * 105)); then
    echo "startup.sh: tiered takes ${ir[1]} instructions, more than 5% over the floor's ${ir[2]}" >&2
    exit 1
fi
