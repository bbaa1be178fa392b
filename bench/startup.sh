#!/usr/bin/env bash
# Start-up benchmark: the program's whole cost is one process start and one
# read.  Measures, in one run and side by side, the release tiered (static,
# stripped, as packaged), the same sources linked dynamically, and an empty
# static C program:
#   - user-space instructions of one run on the input 25 (callgrind: the same
#     count on a busy machine as on an idle one);
#   - wall time over many runs (hyperfine -N), as ratios to the empty program;
#   - time and peak memory on a large input: N MB of spaces, then N MB of
#     digits, against a quarter of that, to show linear time and flat memory.
#
#   bench/startup.sh [--smoke]
#
# --smoke runs everything briefly, to show that the script works.  Needs
# cmake, a C and C++ compiler, valgrind, hyperfine and GNU time.

set -euo pipefail
cd "$(dirname "$0")/.."

runs=2000 warmup=100 mb=100
if [[ ${1-} == --smoke ]]; then
    runs=20 warmup=2 mb=4
fi

for tool in cmake cc valgrind hyperfine /usr/bin/time; do
    command -v "$tool" >/dev/null || {
        echo "startup.sh: $tool is missing (Debian: cmake gcc valgrind hyperfine time)" >&2
        exit 1
    }
done

out=build/bench
mkdir -p "$out"
{
    cmake --preset release
    cmake --build --preset release
    cmake --install build/release --prefix "$out/static" --strip
    cmake -S . -B "$out/dynamic-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
    cmake --build "$out/dynamic-build"
    cmake --install "$out/dynamic-build" --prefix "$out/dynamic" --strip
} >"$out/build.log"
printf 'int main(void){return 0;}\n' | cc -O2 -static -s -x c - -o "$out/empty.built"

# Copied alike: how a file came to be written changes how many page faults
# starting it takes.
names=("empty C program, static" "tiered release, static" "tiered, dynamic linking")
progs=("$out/empty" "$out/tiered-static" "$out/tiered-dynamic")
built=("$out/empty.built" "$out/static/bin/tiered" "$out/dynamic/bin/tiered")
for i in 0 1 2; do
    rm -f "${progs[i]}"
    cp "${built[i]}" "${progs[i]}"
done
echo 25 >"$out/25.in"

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$out/25.in" 2>&1 >/dev/null |
        sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}

# hyperfine 1.15 runs each command with standard input empty: tiered then
# answers 0.00, taking the same path through start-up and reading.  The runs
# come in rounds, each timing all three programs, so that a change in the
# machine's load hits all of them alike; a ratio is the median of the
# rounds' ratios of medians.
rounds=10
: >"$out/wall.txt"
for ((r = 0; r < rounds; r++)); do
    hyperfine -N --style none --warmup "$warmup" --runs $((runs / rounds)) \
        --export-csv "$out/round.csv" "${progs[@]}" >/dev/null 2>>"$out/hyperfine.log"
    awk -F, 'NR > 1 { printf "%s ", $4 * 1000 } END { print "" }' "$out/round.csv" >>"$out/wall.txt"
done
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
wall_ms() { # median of program $1's round medians
    awk -v i="$1" '{ print $(i + 1) }' "$out/wall.txt" | median
}
wall_ratio() { # median over the rounds of program $1's time over the empty program's
    awk -v i="$1" '{ print $(i + 1) / $1 }' "$out/wall.txt" | median
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

big() { # $1 MB of spaces, then $1 MB of digits
    head -c $(($1 << 20)) /dev/zero | tr '\0' ' '
    head -c $(($1 << 20)) /dev/zero | tr '\0' '7'
}
big $((mb / 4)) >"$out/quarter.in"
big "$mb" >"$out/full.in"
measure() { # the static tiered on file $1, answering $2: "seconds peak-KiB"
    local answer
    answer=$(/usr/bin/time -f '%e %M' -o "$out/time.txt" "${progs[1]}" <"$1")
    [[ $answer == "$2" ]] || {
        echo "startup.sh: tiered answered '$answer' on $1" >&2
        exit 1
    }
}
measure "$out/25.in" 30.00
read -r _ kib_small <"$out/time.txt"
measure "$out/quarter.in" 2147483647.00
read -r t_quarter kib_quarter <"$out/time.txt"
measure "$out/full.in" 2147483647.00
read -r t_full kib_full <"$out/time.txt"

printf 'tiered start-up, %s, %s, %s cores: %s\n' "$(date +%F)" "$(uname -m)" "$(nproc)" \
    "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
printf '%s runs each in %s rounds; wall time is the median\n\n' "$runs" "$rounds"
printf '%-26s %13s %7s %11s %7s\n' program instructions ratio "wall (ms)" ratio
base_ir=$(instructions "${progs[0]}")
for i in 0 1 2; do
    ir=$(instructions "${progs[i]}")
    printf '%-26s %13s %7s %11.3f %7.2f\n' "${names[i]}" "$ir" "$(ratio "$ir" "$base_ir")" \
        "$(wall_ms "$i")" "$(wall_ratio "$i")"
done
printf '\n%-26s %13s %7s %11s\n' "large input, static" "MiB" "seconds" "peak KiB"
printf '%-26s %13s %7s %11s\n' "input 25" 0 - "$kib_small"
printf '%-26s %13s %7s %11s\n' "spaces, then digits" $((mb / 2)) "$t_quarter" "$kib_quarter"
printf '%-26s %13s %7s %11s\n' "spaces, then digits" $((mb * 2)) "$t_full" "$kib_full"
printf '%-26s %13s (4.00 is linear)\n' "time ratio" "$(ratio "$t_full" "$t_quarter")"
