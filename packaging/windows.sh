#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The Windows zip's folder, as Windows users expect one, made from the
# staged install (bin/, share/doc/tiered/ with the notices in it):
#
#   windows.sh --folder=DIR --man=PAGE
#
# tiered.exe at the top, where winget's RelativeFilePath, scoop's bin and
# the README name it; beside it the README, the licence and NOTICE, and
# third-party/, each a text as Windows reads one: named .txt, UTF-8 with
# a byte-order mark, which Notepad before Windows 10 1903 needs to read
# UTF-8 as UTF-8, and CR LF line ends, without which Notepad before
# Windows 10 1809 shows one long line.  The manual is PAGE as mandoc
# renders it in HTML, which any browser opens; its bytes are mandoc's.
# check.sh reads each text back by the same rule.

set -eu
export LC_ALL=C
me=windows.sh
here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=lib.sh
. "$here/lib.sh"

folder='' man=''
only_options "folder man" "$@"
[ -d "$folder/bin" ] || die "no staged install in $folder"
command -v mandoc >/dev/null || die "the Windows zip's manual needs mandoc: install mandoc"
bom=$(printf '\357\273\277')
text() { # FROM TO
    [ -z "$(sed -n '/\r$/p' "$1")" ] || die "$1 has CR LF line ends already"
    { printf '%s' "$bom"; sed 's/$/\r/' "$1"; } >"$2"
}
doc=$folder/share/doc/tiered
mv "$folder/bin/tiered.exe" "$folder/"
for file in "$doc"/*; do
    [ -f "$file" ] || continue
    name=${file##*/}
    text "$file" "$folder/${name%.txt}.txt"
done
if [ -d "$doc/third-party" ]; then
    (cd "$doc" && find third-party -type f) | while IFS= read -r file; do
        mkdir -p "$folder/$(dirname "$file")"
        text "$doc/$file" "$folder/$file.txt"
    done
fi
mandoc -T html "$man" >"$folder/tiered.html" || die "mandoc could not render $man"
rm -r "${folder:?}/bin" "${folder:?}/share"
