#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The checks' own faults, each planted in a copy of the tree as it is: a
# slip that turns a check off must fail the workflow that its stage runs,
# as CI runs it (CI=true), with a message that names the cause.  Without
# this, such a slip passes every stage, unseen.  The rows run side by
# side, each in a copy of its own.
#
#   bash test/check_faults.sh

set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd -P)
work=$(mktemp -d)
trap 'rm -rf --one-file-system "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# what | the file changed | how (sed) | the workflow | what it must say, each part after a ';'
faults=$(
    cat <<'TABLE'
the strace probe's slip | test/process.sh | s#strace -o /dev/null true#strace -0 /dev/null true# | dev | not checked: process.line_writes: skipped: strace cannot run a program here;not checked: process.short_write: skipped: strace cannot run a program here
the sanitizers' variable misnamed | CMakePresets.json | s/\$env{SANITIZERS}/$env{SANITIZER}/g | sanitize | was not built with AddressSanitizer;was not built with UndefinedBehaviorSanitizer
hardening flags that change no code dropped | CMakePresets.json | s/ -fstack-clash-protection -D_FORTIFY_SOURCE=2// | release | no -fstack-clash-protection in the compile command;no -D_FORTIFY_SOURCE=2 in the compile command
TABLE
)

# planted N WHAT FILE CHANGE WORKFLOW MESSAGES
planted() {
    local n=$1 what=$2 file=$3 change=$4 preset=$5 messages=() message said rest
    local tree=$work/$n/tiered log=$work/$n.log
    IFS=';' read -r -a messages <<<"$6"
    mkdir -p "$tree" "$work/$n/ci"
    (cd "$here" && tar -c --exclude=./build --exclude=./.git --exclude=./.ci/node/node_modules .) | tar -x -C "$tree"
    sed -i "$change" "$tree/$file"
    if cmp -s "$here/$file" "$tree/$file"; then
        echo "check_faults: $what: could not be planted: '$change' changes nothing in $file"
        return 1
    fi
    if (cd "$tree" && CI=true CI_WORK=$work/$n/ci CI_BUILT='' bash -c '. .ci/lib.sh && run_workflow "$1"' check_faults "$preset") \
        >"$log" 2>&1; then
        echo "check_faults: $what: the $preset workflow passed it"
        return 1
    fi
    said=$(tr -s ' \n' '  ' <"$log")
    for message in "${messages[@]}"; do
        if [[ $said != *"$message"* ]]; then
            echo "check_faults: $what: the $preset workflow failed without saying '$message':"
            tail -n 40 "$log"
            return 1
        fi
    done
    echo "check_faults: $what: the $preset workflow fails, saying:"
    # Each message, to the end of its sentence, or of its test's output.
    for message in "${messages[@]}"; do
        rest=${said#*"$message"}
        rest=${rest%%;*} rest=${rest%% Start *} rest=${rest%% CMake Error*}
        echo "    $message${rest:0:120}"
    done
}

trim() { sed 's/^ *//; s/ *$//' <<<"$1"; }
n=0 pids=()
while IFS='|' read -r what file change preset messages; do
    n=$((n + 1))
    planted "$n" "$(trim "$what")" "$(trim "$file")" "$(trim "$change")" "$(trim "$preset")" "$(trim "$messages")" &
    pids+=($!)
done <<<"$faults"
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit "$status"
