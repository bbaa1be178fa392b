#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The release step's faults that are not one change planted (those are
# rows of test/faults/table.sh), in a build whose packages are made: a
# tar that fails part-way, which leaves the last release as it was; two
# packaging runs at once; and an interrupt, which may leave no package
# under its final name that is not whole, and nothing in its temporary
# folder.
#
#   sh test/release_faults.sh BUILD    (a build of a Linux release preset, after its packages)

set -u
build=$(cd "$1" && pwd -P) || exit 1
here=$(cd "$(dirname "$0")/.." && pwd -P)
# shellcheck source=../packaging/lib.sh
me=release_faults . "$here/packaging/lib.sh"
work=$(mktemp -d) || exit 1
scratch "$work"

record=$(echo "$build"/tiered-*.buildinfo)
if [ ! -f "$record" ] || [ ! -f "$build/stage/facts/notice-headers" ]; then
    echo "release_faults: no record or no stage in $build: make its packages first" >&2
    exit 1
fi

# A tar that fails part-way, as on a full disk: packing stops, and the
# last release stays in place as it was.
mkdir "$work/bin"
cat >"$work/bin/tar" <<'EOF'
#!/bin/sh
case " $* " in *" --create "*) "$REAL_TAR" "$@" | head -c 1000; exit 2 ;; esac
exec "$REAL_TAR" "$@"
EOF
chmod +x "$work/bin/tar"
(cd "$build" && sha256sum tiered-[0-9]* tiered_[0-9]*) >"$work/last"
if REAL_TAR=$(command -v tar) PATH="$work/bin:$PATH" cmake --build "$build" --target packages >"$work/log" 2>&1; then
    fault "a failing tar: packing went on"
fi
(cd "$build" && sha256sum tiered-[0-9]* tiered_[0-9]*) | cmp -s - "$work/last" ||
    fault "a failing tar changed the last release in place"

# Two packaging runs of a built folder at once: each waits for the
# lock, which this test holds until both wait, then for the other, and
# both make a whole release.
waiting() { grep -l 'waiting for the other packaging run' "$@" 2>/dev/null | wc -l; }
exec 8>"$build/packages.lock"
flock 8
cmake --build "$build" --target packages >"$work/first" 2>&1 8>&- &
first=$!
cmake --build "$build" --target packages >"$work/second" 2>&1 8>&- &
second=$!
for _ in $(seq 3000); do
    [ "$(waiting "$work/first" "$work/second")" -lt 2 ] || break
    sleep 0.1
done
[ "$(waiting "$work/first" "$work/second")" -eq 2 ] || fault "two packaging runs at once did not wait for the lock"
exec 8>&-
wait "$first" || fault "a packaging run failed beside a second one: $(cat "$work/first")"
wait "$second" || fault "a second packaging run beside the first failed: $(cat "$work/second")"
(cd "$build" && sha256sum -c --quiet ./*.sha256) || fault "two packaging runs at once left a release that is not whole"

# Interrupted while the release goes into place, with mv slowed there to
# widen the moment: just before the switch and just after it, the release
# in place is whole, the last one or this one (the same bytes).
mkdir "$work/mvbin"
cat >"$work/mvbin/mv" <<'END'
#!/bin/sh
case " $* " in *" -T "*"/release ") [ "$SWITCH" = after ] || { touch "$MARK" && sleep 60; } ;; esac
"$REAL_MV" "$@" || exit
case " $* " in *" -T "*"/release ") [ "$SWITCH" = before ] || { touch "$MARK" && sleep 60; } ;; esac
END
chmod +x "$work/mvbin/mv"
# The release in place is the last one as compare_builds compares two
# builds: its record less what it says of when it was made.
for switch in before after; do
    rm -f "$work/mark"
    rm -rf "$work/last" && mkdir "$work/last" && (cd "$build" && cp -L tiered-[0-9]* tiered_[0-9]* "$work/last/")
    SWITCH=$switch MARK=$work/mark REAL_MV=$(command -v mv) PATH="$work/mvbin:$PATH" \
        setsid env --default-signal=INT cmake --build "$build" --target packages >"$work/log" 2>&1 &
    run=$!
    for _ in $(seq 3000); do
        [ ! -e "$work/mark" ] || break
        sleep 0.1
    done
    [ -e "$work/mark" ] || fault "interrupted $switch the switch: the run never came to it: $(tail -n 5 "$work/log")"
    kill -INT -"$run"
    ! wait $run || fault "interrupted $switch the switch: the run went on to its end"
    (cd "$work/last" && compare_builds "$work/last" "$build" '' tiered-[0-9]* tiered_[0-9]*) 2>"$work/compared" ||
        fault "interrupted $switch the switch: the release in place is not the last one, whole: $(cat "$work/compared")"
    (cd "$build" && sha256sum -c --quiet ./*.sha256) >/dev/null 2>&1 ||
        fault "interrupted $switch the switch: the release in place is not whole"
done

# Interrupted at any moment, packing leaves each package that is in place
# whole: it reads to its end, and where its checksum is beside it, the
# checksum is its own.
for delay in 0.5 2 4 6; do
    # In a process group of its own, which the interrupt goes to, as
    # Ctrl-C's does; with SIGINT's default action, which a shell without
    # job control gives its background commands as ignored.
    # With a temporary folder of its own, which it leaves empty.
    mkdir "$work/tmp.$delay"
    TMPDIR=$work/tmp.$delay setsid env --default-signal=INT cmake --build "$build" --target packages >"$work/log" 2>&1 &
    sleep "$delay"
    kill -INT -$! 2>/dev/null
    wait
    [ -z "$(ls -A "$work/tmp.$delay")" ] ||
        fault "interrupted after ${delay} s: packing left $(ls -A "$work/tmp.$delay") in its temporary folder"
    for sum in "$build"/*.sha256; do
        [ -f "$sum" ] || continue
        (cd "$build" && sha256sum -c --quiet "${sum##*/}") >/dev/null 2>&1 ||
            fault "interrupted after ${delay} s: ${sum%.sha256} is in place but not whole"
    done
    for file in "$build"/tiered*.tar.gz "$build"/tiered*.deb "$build"/tiered*.zip; do
        case $file in
        *'*'*) continue ;;
        *.deb) dpkg-deb --fsys-tarfile "$file" | tar -t >/dev/null ;;
        *.zip) unzip -tq "$file" >/dev/null ;;
        *) gzip -t "$file" ;;
        esac 2>/dev/null || fault "interrupted after ${delay} s: ${file##*/} is in place but does not read to its end"
    done
done

# And packing once more makes them all again.
cmake --build "$build" --target packages >"$work/log" 2>&1 || fault "packing again failed: $(cat "$work/log")"
[ "$(echo "$build"/release.??????)" = "$build/$(readlink "$build/release")" ] ||
    fault "packing again left release folders that no link names: $(echo "$build"/release.??????)"
if [ -s "$work/faults" ]; then
    exit 1
fi
echo "release_faults: a failing tar, two runs at once and interrupts left a whole release"
