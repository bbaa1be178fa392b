#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The release step's faults, planted in a build whose packages are made,
# each of which must stop it, saying so: a record or a package that is not
# what check.sh reads back, a tar that fails part-way, and an interrupt,
# which may leave no package under its final name that is not whole.
#
#   sh test/release_faults.sh BUILD    (a build of a Linux release preset, after its packages)

set -u
build=$(cd "$1" && pwd -P) || exit 1
here=$(cd "$(dirname "$0")/.." && pwd -P)
# shellcheck source=../packaging/lib.sh
me=release_faults . "$here/packaging/lib.sh"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
# A fault is told, and counted in a file, as the planted ones run side by
# side in subshells.
fail() {
    echo "release_faults: $*" | tee -a "$work/faults" >&2
}

record=$(echo "$build"/tiered-*.buildinfo)
[ -f "$record" ] || { echo "release_faults: no record in $build: make its packages first" >&2; exit 1; }
arch=$(sed -n 's/^Architecture: //p' "$record")
deb=$(echo "$build"/tiered_*.deb)

# planted WHAT WANT COMMAND...: a copy of the outputs, changed by COMMAND
# (run in the copy), must fail check.sh with a message that holds WANT.
# Each runs in the background, in a folder of its own.
planted() {
    what=$1 want=$2
    shift 2
    n=$((n + 1))
    (
        out=$work/planted.$n
        mkdir "$out"
        record_files "$record" | while read -r _ _ file; do cp "$build/$file" "$out/"; done
        cp "$record" "$out/"
        (cd "$out" && "$@") || { fail "$what: could not be planted"; exit; }
        if sh "$here/packaging/check.sh" --build="$build" --out="$out" --record="$out/${record##*/}" \
            --headers="$build/stage/facts/headers" --arch="$arch" >"$out.log" 2>&1; then
            fail "$what: check.sh passed it"
        elif ! grep -qF "$want" "$out.log"; then
            fail "$what: check.sh failed without saying '$want': $(cat "$out.log")"
        fi
    ) &
}
n=0
# The changes, which planted runs.
# shellcheck disable=SC2317
in_record() { # sed script: changes the record
    sed -i "$1" "${record##*/}"
}
# shellcheck disable=SC2317
repack_deb() { # sed script: changes the .deb's control file
    dpkg-deb -R "${deb##*/}" root && sed -i "$1" root/DEBIAN/control &&
        dpkg-deb --root-owner-group -Zxz --build root "${deb##*/}" >/dev/null && rm -rf root
}
# shellcheck disable=SC2317
in_archive() { # shell command: changes the Linux archive, run where it is unpacked
    f=$(echo tiered-*-Linux*.tar.gz) && mkdir x && tar -xzf "$f" -C x && (cd x && sh -c "$1") &&
        (cd x && tar --sort=name --owner=0 --group=0 --numeric-owner -czf "../$f" .) && rm -rf x
}
planted "Built-Using naming one source" "the record's Built-Using is not" \
    in_record 's/^Built-Using: \([^,]*\),.*/Built-Using: \1/'
planted "a .deb whose Built-Using names one source" "${deb##*/}'s Built-Using is not" \
    repack_deb 's/^Built-Using: \([^,]*\),.*/Built-Using: \1/'
planted "the record without the package of some headers" "whose headers tiered was built from" \
    in_record '/^ linux-libc-dev/d'
planted "the record giving the .deb another's size" "the record's size of ${deb##*/} is wrong" \
    in_record "s/^\\( [0-9a-f]* \\)[0-9]*\\( ${deb##*/}\\)\$/\\1653968\\2/"
planted "a package that the record leaves out" "the record leaves out" \
    in_record '/\.deb$/d'
planted "a truncated archive" "does not read to its end" \
    sh -c 'f=$(echo tiered-*-Linux*.tar.gz) && head -c 100000 "$f" >t && mv t "$f"'
planted "a file of another time" "has the time 1000000000" \
    in_archive 'touch -d @1000000000 */bin/tiered'
planted "notices without the C library's copyright" "lacks /usr/share/doc/libc6-dev/copyright" \
    in_archive 'rm */share/doc/tiered/third-party/libc6-dev.copyright'
wait

# A tar that fails part-way, as on a full disk: packing stops, and no
# archive is in place.
mkdir "$work/bin"
cat >"$work/bin/tar" <<'EOF'
#!/bin/sh
case " $* " in *" --create "*) "$REAL_TAR" "$@" | head -c 1000; exit 2 ;; esac
exec "$REAL_TAR" "$@"
EOF
chmod +x "$work/bin/tar"
if REAL_TAR=$(command -v tar) PATH="$work/bin:$PATH" cmake --build "$build" --target packages >"$work/log" 2>&1; then
    fail "a failing tar: packing went on"
fi
for file in "$build"/tiered*.tar.gz "$build"/tiered*.deb; do
    [ ! -e "$file" ] || fail "a failing tar left ${file##*/} in place"
done

# Interrupted at any moment, packing leaves each package that is in place
# whole: it reads to its end, and where its checksum is beside it, the
# checksum is its own.
for delay in 0.5 2 4 6; do
    # In a process group of its own, which the interrupt goes to, as
    # Ctrl-C's does.
    setsid cmake --build "$build" --target packages >"$work/log" 2>&1 &
    sleep "$delay"
    kill -INT -- -$! 2>/dev/null
    wait
    for sum in "$build"/*.sha256; do
        [ -f "$sum" ] || continue
        (cd "$build" && sha256sum -c --quiet "${sum##*/}") >/dev/null 2>&1 ||
            fail "interrupted after ${delay} s: ${sum%.sha256} is in place but not whole"
    done
    for file in "$build"/tiered*.tar.gz "$build"/tiered*.deb "$build"/tiered*.zip; do
        case $file in
        *'*'*) continue ;;
        *.deb) dpkg-deb --fsys-tarfile "$file" | tar -t >/dev/null ;;
        *.zip) unzip -tq "$file" >/dev/null ;;
        *) gzip -t "$file" ;;
        esac 2>/dev/null || fail "interrupted after ${delay} s: ${file##*/} is in place but does not read to its end"
    done
done

# And packing once more makes them all again.
cmake --build "$build" --target packages >"$work/log" 2>&1 || fail "packing again failed: $(cat "$work/log")"
if [ -s "$work/faults" ]; then
    exit 1
fi
echo "release_faults: every planted fault stopped the release, saying so"
