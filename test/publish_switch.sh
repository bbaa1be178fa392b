#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# publish.sh putting a release in place of the last one, interrupted at
# each moment of it, with mv and rm slowed there to widen the moment:
# before and after each rename that names the folder, and while the last
# one is being removed; by an interrupt, which must say so, and by a
# kill, which no trap sees, after which the next run must mend it; and
# by the rename of the new one failing.
# Whatever ends it, the folder holds the last release or the new one,
# whole: its list checks, and so does its signature.  An interrupt in the
# clean room says so on the terminal, not only in the log.  A stand-in
# for mmdebstrap makes the clean room's outputs at once, so that nothing
# is built.
#
#   sh test/publish_switch.sh    (with git, jq, gpg and gpgv)

set -u
here=$(cd "$(dirname "$0")/.." && pwd -P)
# shellcheck source=../packaging/lib.sh
. "$here/packaging/lib.sh"
work=$(mktemp -d) || exit 1
scratch "$work"
trap 'gpgconf --kill all 2>/dev/null; scratch_gone' EXIT
faults=0
fail() {
    echo "publish_switch: $*" >&2
    faults=$((faults + 1))
}

clone=$work/tiered
git clone -q "$here" "$clone" || exit 1
version=$(version_of "$clone")
git -C "$clone" -c user.name=ci -c user.email=ci@localhost tag -a "v$version" -m "tiered $version"
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --passphrase '' --quick-generate-key 'Jane Doe <jane@example.org>' ed25519 sign 1d 2>/dev/null
key=$(gpg --batch --with-colons --list-keys jane@example.org 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
[ -n "$key" ] || { echo "publish_switch: gpg made no key" >&2; exit 1; }
gpg --batch --export "$key" >"$work/key.gpg"
out=$work/publish
list=$out/tiered-$version-SHA256SUMS

# The clean room's outputs, two builds' of one release, whose text is
# $RELEASE: every release preset makes the source release, the same bytes.
# RELEASE=fails is a clean room that fails; STALL one that waits there.
mkdir "$work/bin" "$work/shim"
cat >"$work/bin/mmdebstrap" <<'END'
#!/bin/sh
[ "$RELEASE" != fails ] || { echo "mmdebstrap: the stand-in fails" && exit 1; }
[ -z "${STALL-}" ] || { touch "$MARK" && sleep 60; }
for build in release windows; do
    mkdir -p "made/$build"
    echo "tiered $RELEASE" >"made/$build/tiered-$VERSION.tar.gz"
done
echo "$RELEASE for Linux" >"made/release/tiered-$VERSION-Linux.tar.gz"
echo "$RELEASE for Debian" >"made/release/tiered_${VERSION}_amd64.deb"
echo "$RELEASE for Windows" >"made/windows/tiered-$VERSION-win64.zip"
END
# mv, slowed at its AT-th call that names the folder, BEFORE or AFTER it
# renames, or failing there (FAILS) without renaming; rm, slowed while it removes the last release (the folder whose
# list is $LAST), after its first file has gone.
cat >"$work/shim/mv" <<'END'
#!/bin/sh
case " $* " in
*" $OUT "*)
    n=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1)) && echo "$n" >"$COUNT"
    [ "$n:before" != "$AT" ] || { touch "$MARK" && sleep 60; }
    [ "$n:fails" != "$AT" ] || { echo "mv: the stand-in fails" >&2 && exit 1; }
    "$REAL_MV" "$@" || exit
    [ "$n:after" != "$AT" ] || { touch "$MARK" && sleep 60; }
    exit 0
    ;;
esac
exec "$REAL_MV" "$@"
END
cat >"$work/shim/rm" <<'END'
#!/bin/sh
if [ "$AT" = rm ] && [ ! -e "$MARK" ]; then
    for folder; do
        if [ -f "$folder/tiered-$VERSION-SHA256SUMS" ] && cmp -s "$folder/tiered-$VERSION-SHA256SUMS" "$LAST"; then
            "$REAL_RM" -f "$folder/tiered-$VERSION.tar.gz"
            touch "$MARK" && sleep 60
        fi
    done
fi
exec "$REAL_RM" "$@"
END
chmod +x "$work/bin/mmdebstrap" "$work/shim/mv" "$work/shim/rm"
# shellcheck disable=SC2031 # lib.sh sources /etc/os-release, which sets VERSION, in a subshell
export VERSION="$version" OUT="$out" MARK="$work/mark" COUNT="$work/count" LAST="$work/last.list"
REAL_MV=$(command -v mv) REAL_RM=$(command -v rm)
export REAL_MV REAL_RM

# publish RELEASE [ENV...]: publish.sh's trial of that release into $out;
# its temporary folders in $work, as a kill leaves them.
mkdir "$work/tmp"
cat >"$work/run-publish" <<END
export TMPDIR="$work/tmp"
exec sh "$clone/packaging/publish.sh" --trial --sources=no --maintainer='Jane Doe <jane@example.org>' --key=$key --out="$out"
END
publish() {
    release=$1
    shift
    env PATH="$work/bin:$PATH" RELEASE="$release" "$@" sh "$work/run-publish" >"$work/stdout" 2>"$work/stderr"
}
# whole: the folder holds a release, its list and signature checking.
whole() {
    [ -f "$list" ] && (cd "$out" && sha256sum -c --quiet "${list##*/}") >/dev/null 2>&1 &&
        gpgv --keyring "$work/key.gpg" "$list.asc" "$list" >/dev/null 2>&1
}
# The last release, in place, whole.
last() {
    publish one || { fail "publish.sh failed to make the last release: $(cat "$work/stderr")" && return 1; }
    cp "$list" "$LAST"
}
# interrupted SIGNAL AT [ENV...]: a run of the new release, sent SIGNAL at
# the moment AT once it comes to it; as Ctrl-C's, to the run's process
# group, with SIGINT's default action (which a shell without job control
# gives its background commands as ignored).
interrupted() {
    signal=$1 at=$2
    shift 2
    rm -f "$MARK" "$COUNT"
    setsid env --default-signal=INT PATH="$work/shim:$work/bin:$PATH" RELEASE=two AT="$at" "$@" sh "$work/run-publish" \
        >"$work/stdout" 2>"$work/stderr" &
    run=$!
    for _ in $(seq 600); do
        if [ -e "$MARK" ] || ! kill -0 "$run" 2>/dev/null; then break; fi
        sleep 0.1
    done
    [ -e "$MARK" ] || fail "$at: the run never came to it: $(cat "$work/stderr")"
    kill -"$signal" -"$run" 2>/dev/null
    wait "$run" 2>/dev/null
}

for at in 1:before 1:after 2:before 2:after rm; do
    last || continue
    interrupted INT "$at"
    if ! whole; then
        fail "interrupted at $at: the folder does not hold a release whose list and signature check: $(ls "$out" 2>&1)"
    elif cmp -s "$list" "$LAST"; then
        grep -qF "publish.sh: interrupted: no release was made" "$work/stderr" ||
            fail "interrupted at $at, with the last release in place, it did not say that it made none: $(cat "$work/stderr")"
        echo "interrupted at $at: the last release is in place, whole"
    else
        grep -qF "publish.sh: interrupted: the release is in place, in $out" "$work/stderr" ||
            fail "interrupted at $at, with the new release in place, it did not say so: $(cat "$work/stderr")"
        echo "interrupted at $at: the new release is in place, whole"
    fi
done
# The new release's rename failing, which ends publish.sh at once: the
# last release is put back.
if last; then
    rm -f "$COUNT"
    if publish two PATH="$work/shim:$work/bin:$PATH" AT=2:fails; then
        fail "the new release's rename failed, and publish.sh went on"
    elif ! whole || ! cmp -s "$list" "$LAST"; then
        fail "the new release's rename failed, and the last release is not in place, whole: $(ls "$out" 2>&1)"
    else
        echo "the new release's rename failed: the last release is in place, whole"
    fi
fi
# A kill, which no trap sees, and then a run that fails: that run mends
# what the kill left, and the folder holds the last release or the new.
for at in 1:after 2:before rm; do
    last || continue
    interrupted KILL "$at"
    publish fails
    if whole; then
        echo "killed at $at, then a run that failed: the $(cmp -s "$list" "$LAST" && echo last || echo new) release is in place, whole"
    else
        fail "killed at $at, then a run that failed: the folder does not hold a whole release: $(ls "$out" 2>&1)"
    fi
done
# In the clean room: said on the terminal (standard error), not only in
# the log.
last &&
    interrupted INT clean-room STALL=yes
grep -qF "publish.sh: interrupted: no release was made" "$work/stderr" ||
    fail "interrupted in the clean room, it did not say so on standard error: $(cat "$work/stderr")"
if ! whole || ! cmp -s "$list" "$LAST"; then
    fail "interrupted in the clean room, the last release is not in place, whole"
fi

if [ "$faults" -ne 0 ]; then
    echo "publish_switch: $faults interrupts of publish.sh's switch lost a release, or did not say so" >&2
    exit 1
fi
echo "publish_switch: whatever ended publish.sh, the folder held the last release or the new one, whole, and it said which"
