#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the scripts (shellcheck, LF line ends), the C++ sources
#         (clang-format, clang-tidy, cppcheck), the documents
#         (markdownlint, their links), spelling, licensing (REUSE), and
#         that the version is said only where it is kept
# needs:  git cmake shellcheck clang-format run-clang-tidy cppcheck codespell reuse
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
# The version is said in CMakeLists.txt and in the changelog, and nowhere
# else that would need a change with it.
version=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
[[ -n $version ]] || fail "CMakeLists.txt's project() names no version"
if git grep -n -w -F "$version" -- . ':!CHANGELOG.md' ':!CMakeLists.txt' ':!.ci/node/package*.json'; then
    fail "the lines above repeat the version, $version: say VERSION, or take it from the build"
fi
echo "lint: clean"
