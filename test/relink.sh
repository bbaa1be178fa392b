#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Follows the README's recipe for relinking tiered with a changed C
# library: a copy of the libc.a that the release build linked, with its
# fileno.o replaced by one that does the same and carries a marker, goes
# to the linker through TIERED_LIBRARY_DIRS; every test passes on the
# result, and the program holds the marker.  The changed fileno.o is
# built with the branch protection of the rest of the program, whose marks
# the linker keeps only when every part has them.
#
#   sh test/relink.sh PRESET CC AR CFLAGS    (from the source tree, after the preset's build)

set -eu
preset=$1 cc=$2 ar=$3 cflags=$4
# shellcheck source=../packaging/lib.sh
me="relink: $preset"
. "$(dirname "$0")/../packaging/lib.sh"
work=$(mktemp -d) || exit 1
scratch "$work"

libc=$(sed -n 's/^LOAD \(\/.*\/libc\.a\)$/\1/p' "build/$preset/tiered.map")
[ -n "$libc" ] || die "build/$preset/tiered.map names no libc.a"
cp "$libc" "$work/libc.a"
marker="fileno from a changed libc.a"
cat >"$work/fileno.c" <<EOF
#include <errno.h>
#include <stdio.h>

static const char marker[] = "$marker";

int __fileno(FILE *fp)
{
    __asm__ volatile("" : : "r"(marker)); /* keeps the marker */
    if (!(fp->_flags & 0x2000 /* _IO_IS_FILEBUF */) || fp->_fileno < 0) {
        errno = EBADF;
        return -1;
    }
    return fp->_fileno;
}
int fileno(FILE *) __attribute__((weak, alias("__fileno")));
int fileno_unlocked(FILE *) __attribute__((weak, alias("__fileno")));
EOF
# shellcheck disable=SC2086 # CFLAGS are words
"$cc" -O2 $cflags -c "$work/fileno.c" -o "$work/fileno.o"
(cd "$work" && "$ar" r libc.a fileno.o)

build=build/relink-$preset
rm -rf "$build"
if ! cmake --preset "$preset" -B "$build" -DTIERED_LIBRARY_DIRS="$work" >"$work/log" 2>&1 ||
    ! cmake --build "$build" >>"$work/log" 2>&1; then
    die "the build failed: $(cat "$work/log")"
fi
ctest --test-dir "$build" -j 4 --output-on-failure >"$work/log" 2>&1 || die "the tests failed: $(cat "$work/log")"
grep -q "^$work/libc.a(fileno.o)" "$build/tiered.map" || die "the link took fileno.o from elsewhere"
grep -qF "$marker" "$build/tiered" || die "tiered lacks the changed fileno.o"
! grep -qF "$marker" "build/$preset/tiered" || die "the release build holds the marker too"
rm -rf "$build"
echo "relink: $preset: tiered links the changed libc.a, holds its change and passes every test"
