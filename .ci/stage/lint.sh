#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the scripts (shellcheck, LF line ends), the C++ sources
#         (clang-format, clang-tidy, cppcheck), the documents
#         (markdownlint, their links), spelling, licensing (REUSE), that
#         each preset declares what the documents' install lines install
#         for its workflow, that each install line gives -y, and that the
#         version is said only where it is kept
# needs:  git cmake jq shellcheck clang-format run-clang-tidy cppcheck codespell reuse
# writes: build/lint
. "$(dirname "$0")/../lib.sh"

# The C++ sources, the shell scripts and the documents, as git lists them.
cxx_sources() { git ls-files '*.cpp' '*.h' '*.c'; }
scripts() {
    local f start
    git ls-files | while read -r f; do
        start=$(head -c 2 "$f")
        if [[ $start == '#!' || $f == *.sh ]]; then echo "$f"; fi
    done
}
documents() { git ls-files '*.md'; }

# Scripts keep LF line ends in any checkout, core.autocrlf=true included.
all=$(scripts)
for f in $all; do
    git check-attr eol -- "$f" | grep -q ': eol: lf$' || fail "$f is a script without eol=lf in .gitattributes"
done
scripts | check "the scripts, with shellcheck" xargs shellcheck
cxx_sources | check "the C++ sources, with clang-format" xargs clang-format --dry-run --Werror
# clang-tidy reads the dev build's compile commands; clang defaults to an
# older C++ than GCC, for which CMake then adds no -std.  What it prints
# of each file but its findings is left out.
cmake --preset dev -B build/lint >/dev/null
run-clang-tidy -quiet -p build/lint -extra-arg=-std=c++17 >"$work/tidy.log" 2>&1 ||
    { grep -v -e '^clang-tidy-[0-9]* ' -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed ' -e '^Use -header-filter' "$work/tidy.log"; fail "clang-tidy"; }
cxx_sources | check "the C++ sources, with cppcheck" xargs cppcheck --enable=warning,performance,portability --error-exitcode=1 --quiet \
    --library=googletest --inline-suppr
{ documents && cxx_sources && scripts && echo doc/tiered.1; } | check "the spelling, with codespell" xargs codespell
documents | xargs node "$(node_tool markdownlint-cli2/markdownlint-cli2-bin.mjs)" >"$work/markdownlint.log" 2>&1 ||
    { cat "$work/markdownlint.log"; fail "markdownlint"; }
# Every relative link and #anchor resolves, as GitHub names a heading's
# anchor.
documents | check "the documents' links" xargs node "$(node_tool remark-cli/cli.js)" --no-color --frail --quiet --no-stdout \
    --use "$(node_tool remark-validate-links/index.js)=repository:false"
reuse lint >"$work/reuse.log" || { cat "$work/reuse.log"; fail "reuse lint"; }
# What a preset declares that its workflow needs (TIERED_BUILD_DEPENDS,
# the records' Build-Depends, which the clean room installs) is what the
# documents' install lines install for it: BUILDING.md's lines for the
# stage that runs its workflow, each of whose packages it declares, and
# README.md's and BUILDING.md's lines for every stage, which hold the
# rest of what it declares.  Of its choices (a | b), one is enough; a
# word that the shell completes, $(...), stands for any text.
workflows=$(sh .ci/commands.sh install 13 BUILDING.md)
lines=$(sh .ci/commands.sh install 13 README.md BUILDING.md)
packages_of() { sed -n -e 's/\$([^)]*)/*/g' -e 's/^apt-get install //p' | tr ' ' '\n' | may_fail grep -v '^-'; } # install lines
declared_in() { # word, choices...: one of the choices is the word
    local word=$1 choice
    shift
    for choice; do
        # shellcheck disable=SC2053 # the word as a pattern
        [[ ${choice%% (*} == $word ]] && return
    done
    return 1
}
differences=()
while IFS=$'\t' read -r preset depends; do
    s=$(grep -lE "^(run_workflow|linux_checks|windows_checks) $preset( |$)" .ci/stage/*.sh | xargs -r -n 1 basename -s .sh)
    count=$(wc -w <<<"$s")
    [[ $count == 1 ]] || { differences+=("$preset: not one stage runs its workflow: ${s:-none}"); continue; }
    mapfile -t own < <(awk -F '\t' -v s="$s" '(" " $2 " ") ~ (" " s " ") { print $1 }' <<<"$workflows" | packages_of)
    mapfile -t every < <(awk -F '\t' '$2 == "" { print $1 }' <<<"$lines" | packages_of)
    IFS=',' read -r -a entries <<<"$depends"
    choices=()
    for entry in "${entries[@]}"; do
        IFS='|' read -r -a alternatives <<<"$entry"
        alternatives=("${alternatives[@]# }")
        alternatives=("${alternatives[@]% }")
        choices+=("${alternatives[@]}")
        found=''
        for word in "${own[@]}" "${every[@]}"; do
            declared_in "$word" "${alternatives[@]}" && found=1 && break
        done
        [[ -n $found ]] || differences+=("$preset declares '${entry# }', which no install line for the $s stage or for every stage installs")
    done
    for word in "${own[@]}"; do
        declared_in "$word" "${choices[@]}" || differences+=("BUILDING.md's install lines for the $s stage install $word, which $preset does not declare")
    done
done < <(jq -r '.configurePresets[] | select(.cacheVariables.TIERED_BUILD_DEPENDS) | [.name, .cacheVariables.TIERED_BUILD_DEPENDS] | @tsv' CMakePresets.json)
((${#differences[@]} == 0)) || fail "the presets' TIERED_BUILD_DEPENDS and the install lines differ:$(printf '\n  %s' "${differences[@]}")"
# The stages: each that .ci/stages names is a script of .ci/stage/, with
# its header, that stops at a failing command (lib.sh's set -e), and each
# script there is named in .ci/stages; CONTRIBUTING.md lists them all, in
# their order; and every stage that a document names (in its install
# lines, as "the NAME stage", or in a .ci/run command in code) is one.
mapfile -t listed < <(stages)
wrong=()
for f in .ci/stage/*.sh; do
    s=$(basename "$f" .sh)
    [[ " ${listed[*]} " == *" $s "* ]] || wrong+=("$f is not named in .ci/stages: a whole run would not run it")
done
for s in "${listed[@]}"; do
    f=.ci/stage/$s.sh
    if [[ ! -f $f ]]; then
        wrong+=(".ci/stages names $s, which has no $f")
        continue
    fi
    grep -q '^# checks: ' "$f" && grep -qE '^# needs:( |$)' "$f" || wrong+=("$f opens with no '# checks:' or '# needs:' line")
    grep -qxF '. "$(dirname "$0")/../lib.sh"' "$f" || wrong+=("$f does not source .ci/lib.sh, which stops it at a failing command")
done
said=$(sed -n '/^The stages, in the order of `--list`:/,/^$/p' CONTRIBUTING.md | grep -o '`[a-z0-9][a-z0-9-]*`' | tr -d '`' | paste -sd ' ')
[[ $said == "${listed[*]}" ]] ||
    wrong+=("CONTRIBUTING.md's list of the stages, '${said:-none}', is not .ci/stages' '${listed[*]}'")
{
    # shellcheck disable=SC2086 # one stage a word
    printf "CONTRIBUTING.md's list of the stages\t%s\n" $said
    sh .ci/commands.sh install 13 README.md BUILDING.md CONTRIBUTING.md | cut -f 2 | tr ' ' '\n' | sed 's/^/an install line\t/'
    documents | xargs grep -o -E '`[a-z0-9][a-z0-9-]*` stages?\b' | sed 's/:`\(.*\)`.*/\t\1/'
    documents | xargs grep -o -E '(^|`)\.ci/run( --?[a-z]+)*( [a-z0-9][a-z0-9-]*)+' | sed -E 's/:`?\.ci\/run( --?[a-z]+)*/:/' |
        awk -F: '{ n = split($2, w, " "); for (i = 1; i <= n; i++) print $1 "\t" w[i] }'
} | while IFS=$'\t' read -r where name; do
    [[ -z $name || " ${listed[*]} " == *" $name "* ]] || echo "$where names $name, which is no stage of .ci/stages"
done | sort -u >"$work/stage-names"
mapfile -t -O "${#wrong[@]}" wrong <"$work/stage-names"
((${#wrong[@]} == 0)) || fail "the stages and what names them differ:$(printf '\n  %s' "${wrong[@]}")"
checked "the stages, as .ci/stages, .ci/stage/ and the documents name them"

# A failing command stops a stage, and no stage lets one pass unseen: no
# "|| true", "|| :", "; true", "&& true", "|| exit 0", "|| return 0",
# "cmd || echo" (with no fail after it), "set +e", a statement that starts
# with "!" (which set -e never stops at), in a stage or in lib.sh, but
# may_fail, which says that a command may fail.  Nor a command
# substitution whose status nothing sees: one in a test ([[ ]], (( ))),
# in what echo or printf prints, or in a for loop's words, where the
# test's, the printer's or the loop's status stands for the command's,
# and one that runs commands one after another ($(a; b)), as set -e is
# off inside it.  Its output, taken first (OUT=$(COMMAND)), stops the
# stage where the command fails; $(may_fail COMMAND) lets it fail.  A
# local, export or declare that takes a command's output is left
# to shellcheck (SC2155).
awk '
    # A command substitution between OPEN and SHUT, $(( )) not counted.
    function within(line, open, shut,   at, end, part) {
        while ((at = index(line, open)) > 0) {
            if (open == "((" && at > 1 && substr(line, at - 1, 1) == "$") {
                line = substr(line, at + 2)
                continue
            }
            line = substr(line, at + 2)
            end = index(line, shut)
            part = end ? substr(line, 1, end - 1) : line
            if (part ~ /\$\([^(]/) return 1
        }
        return 0
    }
    FNR == 1 { here = 0 }
    /^may_fail\(\) / { next }
    {
        line = $0
        sub(/^[ \t]*#.*/, "", line); sub(/[ \t]+#[^"\x27]*$/, "", line)
        why = ""
        if (line ~ /(\|\||&&|;)[ \t]*(true|:)[ \t]*($|;|\)|\})/ ||
            line ~ /\|\|[ \t]*(exit|return)[ \t]+0([^0-9]|$)/ ||
            line ~ /[^] \t)][ \t]*\|\|[ \t]*(echo|printf|say)([ \t]|$)/ && line !~ /fail|&& echo/)
            why = "a failure let pass"
        else if (line ~ /(^|[;&|][ \t]*)set[ \t]+\+[a-z]*e/ || line ~ /set[ \t]+\+o[ \t]+(errexit|pipefail)/)
            why = "set -e or pipefail turned off"
        else if (line ~ /^[ \t]*![ \t]/ && line !~ /\|\||&&|then/ && prev !~ /(\|\||&&|\\)$/)
            why = "a statement that starts with !, at which set -e never stops"
        else {
            unseen = line
            gsub(/\$\(may_fail[ \t]/, "", unseen)
            if (within(unseen, "[[", "]]") || within(unseen, "((", "))"))
                why = "a command substitution in a test, whose status stands for the command'"'"'s"
            else if (unseen ~ /(^[ \t]*|[;&|{][ \t]*|(then|do|else)[ \t]+)(echo|printf|say)[ \t][^#]*\$\([^(]/)
                why = "a command substitution in what echo or printf prints, whose status stands for the command'"'"'s"
            else if (unseen ~ /(^[ \t]*|[;&|][ \t]*)for[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+in[ \t][^;]*\$\([^(]/)
                why = "a command substitution in a for loop'"'"'s words, whose status stands for the command'"'"'s"
            else if (gsub(/\x27[^\x27]*\x27/, "", unseen) >= 0 && unseen ~ /\$\([^()]*[^();];[ \t]*[^; \t]/ &&
                unseen !~ /\$\([^()]*;[ \t]*(then|do|fi|done|else|esac)([ \t;)]|$)/)
                why = "commands one after another in a command substitution, where set -e is off"
        }
        if (why != "") { print FILENAME ":" FNR ": " $0 "\n    (" why ")"; found = 1 }
        prev = line
    }
    END { exit found }' .ci/stage/*.sh .ci/lib.sh >"$work/swallowed" ||
    fail "these let a failing command pass unseen; a command that may fail is may_fail COMMAND (.ci/lib.sh), and one whose output a test or a printer takes is OUT=\$(COMMAND) first, or \$(may_fail COMMAND):
$(cat "$work/swallowed")"
checked "the stages stop at a failing command"

# A reader may run the install lines with no one to answer apt-get's
# question whether to go on, as test/install_lines.sh does with those that
# it runs: each line gives -y.
asking=$(sh .ci/commands.sh install 13 README.md BUILDING.md CONTRIBUTING.md | cut -f 1 |
    grep '^apt-get install ' | may_fail grep -vE ' -y( |$)' | sed 's/^/  /')
[[ -z $asking ]] || fail "these install lines ask whether to go on, where a reader may have no one to answer: give -y
$asking"
checked "the install lines give -y"

# The version is said in CMakeLists.txt and in the changelog, and nowhere
# else that would need a change with it.
version=$(version_of .)
[[ -n $version ]] || fail "CMakeLists.txt's project() names no version"
if git grep -n -w -F "$version" -- . ':!CHANGELOG.md' ':!CMakeLists.txt' ':!.ci/node/package*.json'; then
    fail "the lines above repeat the version, $version: say VERSION, or take it from the build"
fi
checked "the presets' build dependencies and the version"
echo "lint: clean"
