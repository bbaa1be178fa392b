#!/usr/bin/env bash
# Benchmark: a run of tiered is one process start and one read.  Measures,
# side by side and in one run, the release tiered (static, stripped, as
# packaged) and programs that do the same job:
#   - floor: std::cin >> int, then std::cout of a double with two decimals,
#     the least a program on the C++ streams can do;
#   - C: scanf("%d") and printf("%.2f\n");
#   - awk: a one-liner;
#   - an empty static C program, the cost of a process start;
#   - cat, the limit for reading, on the large input only.
# For each it gives
#   - user-space instructions of one run on the input 25 (callgrind: the
#     same count on a busy machine as on an idle one), under an empty
#     environment and by the same path name, as glibc's start-up reads both;
#   - wall time: rounds in which every program runs once, in a fresh random
#     order, with the ratio to the empty program taken within the round;
#     the median and the spread (10th to 90th percentile) over the rounds;
#   - on a large input (N MiB of spaces, then N MiB of digits): time, speed
#     and peak memory, the median of a few such rounds (awk on a smaller
#     one), and the instructions a byte takes, which the load cannot change.
#
#   bench/startup.sh [--smoke]
#
# --smoke runs everything briefly, and fails if tiered takes more than 5%
# more instructions than the floor program.  Needs cmake, a C and C++
# compiler, valgrind and awk.

set -euo pipefail
export LC_ALL=C
cd "$(dirname "$0")/.."

rounds=1000 mb=100 big_rounds=9
if [[ ${1-} == --smoke ]]; then
    rounds=20 mb=4 big_rounds=1
fi

for tool in cmake cc c++ valgrind awk; do
    command -v "$tool" >/dev/null || {
        echo "startup.sh: $tool is missing (Debian: cmake gcc g++ valgrind mawk)" >&2
        exit 1
    }
done

# Its own release build, so that build/release stays as its user left it;
# the programs it is measured against get the same flags as tiered.
out=build/bench
rm -rf "$out" && mkdir -p "$out/bin" "$out/run"
{
    cmake --preset release -B "$out/release"
    cmake --build "$out/release"
} >"$out/build.log"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$out/release/CMakeCache.txt"; }
flags="-O2 -static $(cache CMAKE_CXX_FLAGS) $(cache CMAKE_EXE_LINKER_FLAGS)"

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
printf 'int main(void){return 0;}\n' | cc $flags -x c - -o "$out/empty.built"
c++ $flags "$out/floor.cpp" -o "$out/floor.built"
cc $flags "$out/scanf.c" -o "$out/scanf.built"
printf '#!%s -f\n%s\n' "$(command -v awk)" \
    '{ l = $1 + 0; printf "%.2f\n", (l < 0 ? 0 : l >= 30 ? l : l >= 20 ? l * 1.2 : l >= 10 ? l * 1.5 : l * 1.8); exit }' \
    >"$out/awk.built"
chmod +x "$out/awk.built"

# Copied alike: how a file came to be written changes how many page faults
# starting it takes.
names=(empty tiered floor C awk)
built=("$out/empty.built" "$out/release/tiered" "$out/floor.built" "$out/scanf.built" "$out/awk.built")
progs=()
for i in "${!names[@]}"; do
    cp "${built[i]}" "$out/bin/${names[i]}"
    progs+=("$out/bin/${names[i]}")
done
cp "$(command -v cat)" "$out/bin/cat"

echo 25 >"$out/25.in"
answer=$("$out/bin/tiered" <"$out/25.in")
[[ $answer == 30.00 ]] || { echo "startup.sh: tiered answered '$answer' on 25" >&2; exit 1; }

instructions() { # program [input]
    cp "$1" "$out/run/prog"
    (cd "$out/run" && env -i valgrind --tool=callgrind --callgrind-out-file=/dev/null ./prog <"../${2-25.in}") \
        >/dev/null 2>"$out/callgrind.log" || { cat "$out/callgrind.log" >&2; exit 1; }
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$out/callgrind.log"
}
ir=()
for p in "${progs[@]}"; do
    ir+=("$(instructions "$p")")
done

"$out/rounds" "$rounds" "$out/25.in" "${progs[@]}" >"$out/wall.txt"

# rounds_of N: "N rounds", or "one round".
rounds_of() { if (($1 == 1)); then echo "one round"; else echo "$1 rounds"; fi; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

printf 'tiered start-up, %s, %s, %s cores: %s\n' "$(date +%F)" "$(uname -m)" "$(nproc)" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
printf '%s, g++ %s, glibc %s; medians of %s;\n' \
    "$(. /etc/os-release && echo "$PRETTY_NAME")" "$(c++ -dumpfullversion)" \
    "$(getconf GNU_LIBC_VERSION | cut -d' ' -f2)" "$(rounds_of "$rounds")"
printf 'the spread is the ratio'"'"'s 10th to 90th percentile\n\n'
printf '%-8s %12s %10s %7s %10s %7s %s\n' program instructions excess ratio "wall (us)" ratio spread
i=0
while read -r us _ p10 p50 p90; do
    printf '%-8s %12s %10s %7s %10.0f %7.2f %.2f-%.2f\n' "${names[i]}" "${ir[i]}" \
        $((ir[i] - ir[0])) "$(ratio "${ir[i]}" "${ir[0]}")" "$us" "$p50" "$p10" "$p90"
    i=$((i + 1))
done <"$out/wall.txt"

# The large input, and the same programs on it.  awk takes time quadratic
# in the length of a line (0.6 s for 2 x 8 MiB, 3.4 s for 2 x 16 MiB), so
# it gets 2 x 4 MiB.
big_input() { # MiB of spaces, then as many of digits
    head -c $(($1 << 20)) /dev/zero | tr '\0' ' '
    head -c $(($1 << 20)) /dev/zero | tr '\0' '7'
}
awk_mb=$((mb < 4 ? mb : 4))
big_input "$mb" >"$out/big.in"
big_input "$awk_mb" >"$out/awk.in"
big_input 1 >"$out/mib.in"
answer=$("$out/bin/tiered" <"$out/big.in")
[[ $answer == 2147483647.00 ]] || { echo "startup.sh: tiered answered '$answer' on the large input" >&2; exit 1; }
big=(tiered floor C cat)
"$out/rounds" "$big_rounds" "$out/big.in" "${big[@]/#/$out/bin/}" >"$out/big.txt"
"$out/rounds" "$big_rounds" "$out/awk.in" "$out/bin/awk" >"$out/awk.txt"

printf '\n%s MiB of spaces, then %s MiB of digits; the medians of %s;\n' "$mb" "$mb" "$(rounds_of "$big_rounds")"
printf 'instructions a byte counted on 1 MiB of each\n\n'
printf '%-8s %8s %10s %8s %10s %10s %10s\n' program MiB seconds "MB/s" "peak KiB" "/ tiered" "instr/byte"
large_row() { # name, MiB in all, median us, median KiB, ratio to tiered
    printf '%-8s %8s %10.3f %8.0f %10s %10s %10s\n' "$1" "$2" \
        "$(awk -v u="$3" 'BEGIN { print u / 1e6 }')" "$(awk -v u="$3" -v m="$2" 'BEGIN { print m * 1048576 / u }')" \
        "$4" "$5" "$(awk -v n="$(instructions "$out/bin/$1" mib.in)" 'BEGIN { printf "%.1f", n / 2097152 }')"
}
i=0
while read -r us kib _ p50 _; do
    large_row "${big[i]}" $((2 * mb)) "$us" "$kib" "$(printf '%.2f' "$p50")"
    i=$((i + 1))
done <"$out/big.txt"
read -r us kib _ <"$out/awk.txt"
large_row awk $((2 * awk_mb)) "$us" "$kib" -

# What it made is small but for the inputs.
rm -f "$out"/*.in

# The instruction counts do not change with the machine's load: check them.
if [[ ${1-} == --smoke ]]; then
    awk -v t="${ir[1]}" -v f="${ir[2]}" 'BEGIN { exit !(t <= 1.05 * f) }' || {
        echo "startup.sh: tiered takes ${ir[1]} instructions, more than 5% over the floor's ${ir[2]}" >&2
        exit 1
    }
fi
