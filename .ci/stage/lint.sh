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
    local f
    git ls-files | while read -r f; do
        if [[ $(head -c 2 "$f") == '#!' || $f == *.sh ]]; then echo "$f"; fi
    done
}
documents() { git ls-files '*.md'; }

# Scripts keep LF line ends in any checkout, core.autocrlf=true included.
for f in $(scripts); do
    git check-attr eol -- "$f" | grep -q ': eol: lf$' || fail "$f is a script without eol=lf in .gitattributes"
done
scripts | xargs shellcheck
cxx_sources | xargs clang-format --dry-run --Werror
# clang-tidy reads the dev build's compile commands; clang defaults to an
# older C++ than GCC, for which CMake then adds no -std.  What it prints
# of each file but its findings is left out.
cmake --preset dev -B build/lint >/dev/null
run-clang-tidy -quiet -p build/lint -extra-arg=-std=c++17 >"$work/tidy.log" 2>&1 ||
    { grep -v -e '^clang-tidy-[0-9]* ' -e '^[0-9]* warnings\? generated\.$' -e '^Suppressed ' -e '^Use -header-filter' "$work/tidy.log"; fail "clang-tidy"; }
cxx_sources | xargs cppcheck --enable=warning,performance,portability --error-exitcode=1 --quiet \
    --library=googletest --inline-suppr
{ documents && cxx_sources && scripts && echo doc/tiered.1; } | xargs codespell
documents | xargs node "$(node_tool markdownlint-cli2/markdownlint-cli2-bin.mjs)" >"$work/markdownlint.log" 2>&1 ||
    { cat "$work/markdownlint.log"; fail "markdownlint"; }
# Every relative link and #anchor resolves, as GitHub names a heading's
# anchor.
documents | xargs node "$(node_tool remark-cli/cli.js)" --no-color --frail --quiet --no-stdout \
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
packages_of() { sed -n -e 's/\$([^)]*)/*/g' -e 's/^apt-get install //p' | tr ' ' '\n' | grep -v '^-' || true; } # install lines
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
    [[ $(wc -w <<<"$s") == 1 ]] || { differences+=("$preset: not one stage runs its workflow: ${s:-none}"); continue; }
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
# A reader may run the install lines with no one to answer apt-get's
# question whether to go on, as test/install_lines.sh does with those that
# it runs: each line gives -y.
asking=$(sh .ci/commands.sh install 13 README.md BUILDING.md CONTRIBUTING.md | cut -f 1 |
    grep '^apt-get install ' | grep -vE ' -y( |$)' | sed 's/^/  /' || true)
[[ -z $asking ]] || fail "these install lines ask whether to go on, where a reader may have no one to answer: give -y
$asking"
# The version is said in CMakeLists.txt and in the changelog, and nowhere
# else that would need a change with it.
version=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
[[ -n $version ]] || fail "CMakeLists.txt's project() names no version"
if git grep -n -w -F "$version" -- . ':!CHANGELOG.md' ':!CMakeLists.txt' ':!.ci/node/package*.json'; then
    fail "the lines above repeat the version, $version: say VERSION, or take it from the build"
fi
echo "lint: clean"
