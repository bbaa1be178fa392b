#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The release step's faults, planted in a build whose packages are made,
# each of which must stop it, saying so: a record, a package or an SBOM
# that is not what check.sh reads back; a record that rebuild.sh must
# refuse before it makes a fresh Debian; in a copy of the tree, a lost
# notice and a program older than its sources; a tar that fails
# part-way, which leaves the last release as it was; two packaging runs
# at once; and an interrupt, which may leave no package under its final
# name that is not whole.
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
if [ ! -f "$record" ] || [ ! -f "$build/stage/facts/notice-headers" ]; then
    echo "release_faults: no record or no stage in $build: make its packages first" >&2
    exit 1
fi
arch=$(record_field "$record" Architecture)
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
            --headers="$build/stage/facts/notice-headers" --arch="$arch" >"$out.log" 2>&1; then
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
repack_deb() { # sed script [file]: changes the .deb's control file, or another of its files
    dpkg-deb -R "${deb##*/}" root && sed -i "$1" "root/${2:-DEBIAN/control}" &&
        dpkg-deb --root-owner-group -Zxz --build root "${deb##*/}" >/dev/null && rm -rf root
}
# shellcheck disable=SC2317
in_sboms() { # gives every file of the Linux archive's SBOM a wrong checksum
    for f in tiered-*-Linux*.tar.gz.cdx.json; do
        jq --arg zero "$(printf '%064d' 0)" '(.components[] | select(.type == "file") | .hashes[].content) |= $zero' "$f" >t && mv t "$f"
    done
}
# shellcheck disable=SC2317
in_archive() { # shell command: changes the Linux archive, run where it is unpacked
    f=$(echo tiered-*-Linux*.tar.gz) && mkdir x && tar -xzf "$f" -C x && (cd x && sh -c "$1") &&
        (cd x && tar --sort=name --owner=0 --group=0 --numeric-owner -czf "../$f" .) && rm -rf x
}
planted "Built-Using naming one source" "the record's X-Tiered-Built-Using is not" \
    in_record 's/^X-Tiered-Built-Using: \([^,]*\),.*/X-Tiered-Built-Using: \1/'
planted "a .deb whose Built-Using names one source" "for this build: < Built-Using: " \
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
planted "an archive with a file that no package holds" "holds:" \
    in_archive 'for d in */share/doc/tiered; do touch "$d/stray"; done'
planted "notices without the C++ library's headers' notices" "notices lack 'Copyright (c) 1996" \
    in_archive 'rm */share/doc/tiered/third-party/headers.notices'
planted "a program that its archive cannot run" "bin/tiered has mode -rw-r--r--, not -rwxr-xr-x" \
    in_archive 'chmod 644 */bin/tiered'
planted "an SBOM whose file checksums are wrong" "does not list tiered-" in_sboms
planted "a .deb whose control says another version" "> Version: 0.0.1" \
    repack_deb 's/^Version: .*/Version: 0.0.1/'
wrong_arch=arm64
[ "$arch" != arm64 ] || wrong_arch=amd64
planted "a .deb whose control says another architecture" "> Architecture: $wrong_arch" \
    repack_deb "s/^Architecture: .*/Architecture: $wrong_arch/"
planted "a .deb with a wrong line in its md5sums" "DEBIAN/md5sums is not that of its files" \
    repack_deb '1s/^[0-9a-f]\{8\}/00000000/' DEBIAN/md5sums
planted "a .deb whose copyright file lacks a line" "copyright file is not the licence and the Linux archive's notices" \
    repack_deb '/^   THIS SOFTWARE IS PROVIDED BY THE REGENTS/d' usr/share/doc/tiered/copyright
planted "a stray file among the notices" "third-party/stray is no notice that this build asks for" \
    in_archive 'for d in */share/doc/tiered/third-party; do touch "$d/stray"; done'
planted "a notice of a file that the link did not take in" "third-party/winpthreads-intel is no notice that this build asks for" \
    in_archive "cp '$here/packaging/notices/winpthreads-intel' */share/doc/tiered/third-party/"
planted "the University of California's notice without its disclaimer" "third-party/glibc-libio is not whole" \
    in_archive 'sed -i "/THIS SOFTWARE IS PROVIDED/,\$d" */share/doc/tiered/third-party/glibc-libio'
planted "the headers' notices without a disclaimer" "third-party/headers.notices is not whole" \
    in_archive 'sed -i "0,/without express or implied warranty\./{//d}" */share/doc/tiered/third-party/headers.notices'
planted "a licence text cut short" "third-party/common-licenses/GPL-3 is not whole" \
    in_archive 'sed -i "\$d" */share/doc/tiered/third-party/common-licenses/GPL-3'
planted "an empty man page" "share/man/man1/tiered.1 is not the build's" \
    in_archive ': | gzip -9 -n >"$(echo */share/man/man1/tiered.1.gz)"'
planted "a program that is not the build's" "bin/tiered is not the build's bin/tiered" \
    in_archive 'cp /bin/true */bin/tiered'
planted "a record without tiered's source date" "has no X-Tiered-Source-Date" \
    in_record '/^X-Tiered-Source-Date: /d'

# refused WHAT WANT SED: a copy of the record, changed by the sed script,
# must stop rebuild.sh with a message that holds WANT, before it makes a
# fresh Debian (mmdebstrap, a stand-in here, fails if it is reached).
# The versions are looked up in Debian's archive, from this machine's
# mirrors.
mkdir "$work/stand-in"
printf '#!/bin/sh\necho "mmdebstrap was reached" >&2\nexit 1\n' >"$work/stand-in/mmdebstrap"
chmod +x "$work/stand-in/mmdebstrap"
source_release=$(record_field "$record" X-Tiered-Source-Release)
refused() {
    what=$1 want=$2
    n=$((n + 1))
    (
        copy=$work/refused.$n
        mkdir "$copy"
        cp "$build/$source_release" "$copy/"
        sed "$3" "$record" >"$copy/${record##*/}"
        if PATH="$work/stand-in:$PATH" sh "$here/packaging/rebuild.sh" "$copy/${record##*/}" >"$copy.log" 2>&1; then
            fail "$what: rebuild.sh went on"
        elif ! grep -qF "$want" "$copy.log" || grep -q "mmdebstrap was reached" "$copy.log"; then
            fail "$what: rebuild.sh did not stop first, saying '$want': $(cat "$copy.log")"
        fi
    ) &
}
refused "a pinned version that the archive lacks" "libc6-dev=0.0-0" \
    's/^ libc6-dev (= [^)]*)/ libc6-dev (= 0.0-0)/'
refused "a record without tiered's Debian release" "does not say which Debian release made it (X-Tiered-Build-Origin)" \
    '/^X-Tiered-Build-Origin: /d'
refused "a record without tiered's source release" "names no source release (X-Tiered-Source-Release)" \
    '/^X-Tiered-Source-Release: /d'
refused "a record without tiered's release preset" "names no release preset (X-Tiered-Release-Preset)" \
    '/^X-Tiered-Release-Preset: /d'
wait

# Faults in the tree, each in a copy of it: packing must stop, saying so.
tree=$work/tree
mkdir "$tree"
(cd "$here" && tar -c --exclude=./build --exclude=./.git --exclude=./.ci/node/node_modules .) | tar -x -C "$tree"
tree_build=$tree/build/release
pack_tree() { cmake --build "$tree_build" --target packages >"$work/tree.log" 2>&1; }
if ! { cmake --preset release -S "$tree" -B "$tree_build" -DBUILD_TESTING=OFF && cmake --build "$tree_build"; } \
    >"$work/tree.log" 2>&1; then
    fail "the copy of the tree does not build: $(tail -n 20 "$work/tree.log")"
fi
# A notice that a member of the link asks for, lost from packaging/notices.
mv "$tree/packaging/notices/glibc-libio" "$work/"
if pack_tree; then
    fail "packing without packaging/notices/glibc-libio went on"
elif ! grep -qF "lacks 'Copyright (C) 1990 The Regents" "$work/tree.log"; then
    fail "packing without packaging/notices/glibc-libio failed without naming the notice: $(tail -n 5 "$work/tree.log")"
fi
mv "$work/glibc-libio" "$tree/packaging/notices/"
# The target packages no longer building the program first: a changed
# source must not be packed as its old program.
sed -i '/^add_dependencies(packages tiered)$/d' "$tree/cmake/packages.cmake"
cmake "$tree_build" >/dev/null
echo '// changed' >>"$tree/src/tier_rule.cpp"
if pack_tree; then
    fail "packing a program older than its sources went on"
elif ! grep -q 'tiered is older than .*tier_rule.cpp' "$work/tree.log"; then
    fail "packing a program older than its sources failed without saying so: $(tail -n 5 "$work/tree.log")"
fi
# A program known by its checksum, not its time: an old one, whose
# factor for the lowest tier was 1.9, copied in with a new time; and a
# build folder of that old one copied or restored from a cache, where
# every file has a new time and the sources have changed since.
for old_program in copied restored; do
    sed -i 's/x \* 1\.8/x * 1.9/' "$tree/src/tier_rule.cpp"
    cmake --build "$tree_build" --target tiered >"$work/tree.log" 2>&1 || fail "the copy of the tree does not build"
    cp "$tree_build/tiered" "$work/old-tiered"
    [ "$(echo 5 | "$work/old-tiered")" = 9.50 ] || fail "an old program ($old_program): could not be planted"
    sed -i 's/x \* 1\.9/x * 1.8/' "$tree/src/tier_rule.cpp"
    if [ $old_program = copied ]; then
        cmake --build "$tree_build" --target tiered >"$work/tree.log" 2>&1 || fail "the copy of the tree does not build"
        cp "$work/old-tiered" "$tree_build/tiered"
    fi
    find "$tree_build" -exec touch {} +
    if pack_tree; then
        fail "packing an old program with a new time ($old_program) went on"
    elif ! grep -q "tiered is not the program that this build linked from the sources as they are" "$work/tree.log"; then
        fail "packing an old program with a new time ($old_program) failed without saying so: $(tail -n 5 "$work/tree.log")"
    fi
done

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
    fail "a failing tar: packing went on"
fi
(cd "$build" && sha256sum tiered-[0-9]* tiered_[0-9]*) | cmp -s - "$work/last" ||
    fail "a failing tar changed the last release in place"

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
[ "$(waiting "$work/first" "$work/second")" -eq 2 ] || fail "two packaging runs at once did not wait for the lock"
exec 8>&-
wait "$first" || fail "a packaging run failed beside a second one: $(cat "$work/first")"
wait "$second" || fail "a second packaging run beside the first failed: $(cat "$work/second")"
(cd "$build" && sha256sum -c --quiet ./*.sha256) || fail "two packaging runs at once left a release that is not whole"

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
    [ -e "$work/mark" ] || fail "interrupted $switch the switch: the run never came to it: $(tail -n 5 "$work/log")"
    kill -INT -"$run"
    ! wait $run || fail "interrupted $switch the switch: the run went on to its end"
    (cd "$work/last" && compare_builds "$work/last" "$build" '' tiered-[0-9]* tiered_[0-9]*) 2>"$work/compared" ||
        fail "interrupted $switch the switch: the release in place is not the last one, whole: $(cat "$work/compared")"
    (cd "$build" && sha256sum -c --quiet ./*.sha256) >/dev/null 2>&1 ||
        fail "interrupted $switch the switch: the release in place is not whole"
done

# Interrupted at any moment, packing leaves each package that is in place
# whole: it reads to its end, and where its checksum is beside it, the
# checksum is its own.
for delay in 0.5 2 4 6; do
    # In a process group of its own, which the interrupt goes to, as
    # Ctrl-C's does; with SIGINT's default action, which a shell without
    # job control gives its background commands as ignored.
    setsid env --default-signal=INT cmake --build "$build" --target packages >"$work/log" 2>&1 &
    sleep "$delay"
    kill -INT -$! 2>/dev/null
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
[ "$(echo "$build"/release.??????)" = "$build/$(readlink "$build/release")" ] ||
    fail "packing again left release folders that no link names: $(echo "$build"/release.??????)"
if [ -s "$work/faults" ]; then
    exit 1
fi
echo "release_faults: every planted fault stopped the release, saying so"
