#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The commands that the documents give, read out of them by one set of
# rules, for whatever runs them as the documents' readers would:
#
#   sh .ci/commands.sh install RELEASE DOCUMENT...
#       the install lines for that Debian release, in the documents'
#       order, each with the stages that it is for after a tab
#   sh .ci/commands.sh block START [VERSION] DOCUMENT
#       the block that has a line starting with START, as it stands,
#       VERSION put for the word VERSION; none is an error
#
# A block is a fenced sh block (```sh, indented as a list item may indent
# it), its lines less the fence's indentation.  The words after sh are for
# its install lines: debian-13 keeps them from an older release, the others
# name the stages that they are for.  An install line starts with apt-get
# or dpkg --add-architecture; a comment at its end names the stages of that
# line alone; a line that names none is for every stage.

set -eu
usage="usage: sh .ci/commands.sh install RELEASE DOCUMENT... | block START [VERSION] DOCUMENT"
[ $# -ge 3 ] || { echo "$usage" >&2; exit 2; }
what=$1 release='' start='' version=''
case $what in
install) release=$2 && shift 2 ;;
block)
    start=$2 && shift 2
    [ $# -eq 1 ] || { version=$1 && shift; }
    [ $# -eq 1 ] || { echo "$usage" >&2; exit 2; }
    ;;
*) echo "$usage" >&2 && exit 2 ;;
esac
awk -v what="$what" -v release="$release" -v start="$start" -v version="$version" '
    function close_block() {
        if (what == "block" && index(text, "\n" start) && !found++) print substr(text, 2)
        inside = 0
    }
    inside && $0 ~ "^" indent "```" { close_block(); next }
    !inside && /^ *```sh( |$)/ {
        inside = 1
        text = ""
        match($0, /^ */)
        indent = substr($0, 1, RLENGTH)
        take = 1
        stages = ""
        for (i = 2; i <= NF; i++) {
            if ($i == "debian-13") take = release >= 13
            else stages = stages " " $i
        }
        next
    }
    !inside { next }
    {
        line = $0
        if (substr(line, 1, length(indent)) == indent) line = substr(line, length(indent) + 1)
        if (version != "") gsub(/VERSION/, version, line)
        text = text "\n" line
    }
    what == "install" && take && line ~ /^(apt-get |dpkg --add-architecture )/ {
        line_stages = stages
        if (index(line, "# ")) {
            line_stages = substr(line, index(line, "# ") + 2)
            gsub(/,/, "", line_stages)
            line = substr(line, 1, index(line, "# ") - 1)
        }
        sub(/ +$/, "", line)
        sub(/^ +/, "", line_stages)
        print line "\t" line_stages
    }
    END {
        if (what == "block" && !found) {
            printf "%s has no sh block with a line that starts \"%s\"\n", FILENAME, start >"/dev/stderr"
            exit 1
        }
    }' "$@"
