#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Each document's install lines as its reader runs them: alone, as root,
# in a fresh minimal Debian, with nothing preseeded and no one to answer
# apt-get's "Do you want to continue?"; then the commands that they serve,
# as the document gives them, and in CI each test that those did not run
# fails.  The rooms:
#
#   README.md:12, README.md:13  its check of a download, then its lines for
#       the dev workflow, its release workflow and what that prints, and
#       its dev workflow
#   BUILDING.md:12  the plain build's line, and the plain build from an
#       export of the tree, without git, installed and run
#   BUILDING.md:13  its lines for the windows-ucrt workflow, and that
#       workflow: the one that Debian 12 cannot make, which no other
#       stage runs
#
# Left to the stages, which run on this machine with every document's
# lines installed together: BUILDING.md's other workflows (the cross
# builds and Windows), CONTRIBUTING.md's lines, and the README's lines
# for the dev workflow without the second one.
#
#   bash test/install_lines.sh [--download=DIR --key=FINGERPRINT] [--keep=KEPT] [ROOM...]
#
# DIR holds a download as the README checks it (the signed checksum list,
# its files and the key as maintainer.gpg), whose key is FINGERPRINT;
# without it, a small one, signed with a key made for the run.  KEPT keeps
# the SBOMs that each room's builds made, in KEPT/README-12 and so on.
# Each Debian release is made once (mmdebstrap), and each room is an
# overlay of it; apt's downloads are kept in ~/.cache/tiered/apt, and this
# machine's own Debian 12 packages are taken from its cache.  It needs
# root, mmdebstrap and gpg.

# shellcheck source=../.ci/lib.sh
. "$(dirname "$0")/../.ci/lib.sh"
me=install_lines
((EUID == 0)) || fail "it needs root, for mmdebstrap and chroot"
# Its mounts are its own, and go with it.
[[ -n ${INSTALL_LINES_NS-} ]] || exec env INSTALL_LINES_NS=1 unshare -m --propagation private bash "$PWD/test/install_lines.sh" "$@"

download='' key='' keep=''
rooms=()
for arg; do
    case $arg in
    --download=*) download=${arg#*=} ;;
    --key=*) key=${arg#*=} ;;
    --keep=*) keep=${arg#*=} ;;
    -*) fail "unknown option: $arg" ;;
    *) rooms+=("$arg") ;;
    esac
done
((${#rooms[@]} > 0)) || rooms=(README.md:12 README.md:13 BUILDING.md:12 BUILDING.md:13)
version=$(version_of .)

work=$(mktemp -d)
trap 'gpgconf --kill all 2>/dev/null || true; unmount_in "$work"; rm -rf --one-file-system "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

if [[ -z $download ]]; then
    export GNUPGHOME=$work/gnupg
    mkdir -m 700 "$GNUPGHOME"
    gpg --batch --passphrase '' --quick-generate-key 'tiered CI <ci@example.org>' ed25519 sign 1d 2>/dev/null
    key=$(gpg --batch --with-colons --list-keys 'ci@example.org' 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
    download=$work/download
    mkdir "$download"
    echo tiered >"$download/tiered_${version}_amd64.deb"
    (cd "$download" && sha256sum "tiered_${version}_amd64.deb" >"tiered-$version-SHA256SUMS")
    gpg --batch --local-user "$key" --armor --detach-sign "$download/tiered-$version-SHA256SUMS"
    gpg --batch --export "$key" >"$download/maintainer.gpg"
    gpgconf --kill all
fi
[[ -n $key && -f $download/maintainer.gpg ]] || fail "--download=DIR needs --key, and DIR/maintainer.gpg"
# The tree as it is, changes not yet committed included.
git clone -q . "$work/tiered"
git diff HEAD --binary | git -C "$work/tiered" apply --allow-empty

codename() { case $1 in 12) echo bookworm ;; 13) echo trixie ;; *) fail "no Debian $1 here" ;; esac }
# base RELEASE: the minimal Debian of that release, made once.
base() {
    local base=$work/base-$1
    if [[ ! -d $base ]]; then
        debian_sources deb "$(codename "$1")" >"$work/sources-$1.list"
        mmdebstrap --variant=minbase "$(codename "$1")" "$base" "$work/sources-$1.list" >"$work/base-$1.log" 2>&1 ||
            fail "mmdebstrap could not make a minimal Debian $1: $(tail -n 20 "$work/base-$1.log")"
    fi
    echo "$base"
}

# in_room COMMAND: COMMAND, as root in the room, with no standard input.
in_room() {
    chroot "$room" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI="${CI-}" \
        sh -c "$1" </dev/null
}
# failed DOCUMENT LINE LOG: the document's line failed in the room.
failed() {
    if grep -qF 'Do you want to continue? [Y/n] Abort.' "$3"; then
        fail "$1's line '$2' asks 'Do you want to continue?' in a minimal Debian $release, where no one answers: give -y"
    fi
    fail "$1's line '$2' failed in a minimal Debian $release, with the document's install lines alone: $(tail -n 15 "$3")"
}
# lines DOCUMENT STAGE: its install lines for that stage on this release,
# each run alone; the first that fails says why, and stops the room.
lines() {
    local line stages
    while IFS=$'\t' read -r line stages; do
        [[ -z $stages || " $stages " == *" $2 "* ]] || continue
        echo "+ $line"
        in_room "$line" >"$work/line.log" 2>&1 || failed "$1" "$line" "$work/line.log"
    done < <(sh .ci/commands.sh install "$release" "$1")
}
# block DOCUMENT START FOLDER: the document's block that has a line that
# starts so, as it stands, in that folder of the room; a line that fails
# is named as the shell traced it.
block() {
    local text
    text=$(sh .ci/commands.sh block "$2" "$version" "$1")
    printf '%s\n' "$text" >"$room/root/block.sh"
    in_room "cd $3 && sh -ex /root/block.sh" >"$work/block.log" 2>&1 ||
        failed "$1" "$(sed -n 's/^+ //p' "$work/block.log" | tail -n 1)" "$work/block.log"
    cat "$work/block.log"
}
# The tests of a workflow that ran in the room, each that did not run left
# unchecked (in CI, a failure), read from here.
tests_run() { # document, preset
    (tests_checked "$room/root/tiered/build/$2/$results") ||
        fail "$1's install lines, alone in a minimal Debian $release, leave tests of the $2 workflow unrun (above)"
}

readme() {
    local log
    mkdir "$room/root/download"
    cp -R "$download"/. "$room/root/download/"
    log=$(block README.md 'gpgv --keyring ' /root/download)
    if ! grep -q "using [A-Z]* key $key\$" <<<"$log" || ! grep -q '^gpgv: Good signature from "tiered CI' <<<"$log" ||
        ! grep -q "^tiered_${version}_amd64.deb: OK\$" <<<"$log"; then
        fail "the README's check of a download on a minimal Debian $release did not pass: $log"
    fi
    echo "the README's check of a download passes on a minimal Debian $release"
    lines README.md dev
    log=$(block README.md 'cmake --workflow --preset release' /root/tiered)
    [[ $(tail -n 1 <<<"$log") == 30.00 ]] || fail "README.md's release build, alone in a minimal Debian $release, did not print 30.00: $log"
    tests_run README.md release
    block README.md 'cmake --workflow --preset dev' /root/tiered >/dev/null
    tests_run README.md dev
}
plain_build() {
    local log commit
    block BUILDING.md 'apt-get install -y cmake make g++ libgtest-dev' /root >/dev/null
    mkdir "$room/root/export"
    commit=$(git -C "$work/tiered" stash create)
    git -C "$work/tiered" archive "${commit:-HEAD}" | tar -x -C "$room/root/export"
    block BUILDING.md 'cmake -B build ' /root/export >/dev/null
    log=$(in_room 'echo 25 | /root/export/root/usr/bin/tiered' 2>&1) || true
    [[ $log == 30.00 ]] || fail "BUILDING.md's plain build, installed, did not print 30.00 for 25: $log"
}
building() {
    lines BUILDING.md windows-ucrt
    block BUILDING.md 'cmake --workflow --preset windows-ucrt' /root/tiered >/dev/null
    tests_run BUILDING.md windows-ucrt
}

for spec in "${rooms[@]}"; do
    document=${spec%:*} release=${spec##*:}
    start=$SECONDS
    echo "==== $document, alone in a minimal Debian $release"
    lower=$(base "$release")
    name=${document%.md}-$release
    room=$work/room-$name
    mkdir -p "$room" "$work/upper-$name" "$work/over-$name"
    mount -t overlay overlay -o "lowerdir=$lower,upperdir=$work/upper-$name,workdir=$work/over-$name" "$room"
    # apt's cache: what it has kept, and this machine's for its own release.
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/tiered/apt/$(codename "$release")
    mkdir -p "$cache" "$work/cache-$name" "$work/cache-over-$name"
    caches=$cache
    [[ $(debian) != "$release" ]] || caches=$cache:/var/cache/apt/archives
    mount -t overlay overlay -o "lowerdir=$caches,upperdir=$work/cache-$name,workdir=$work/cache-over-$name" "$room/var/cache/apt/archives"
    mount -t proc proc "$room/proc"
    mount --rbind /dev "$room/dev" && mount --make-rslave "$room/dev"
    mount -t sysfs sysfs "$room/sys"
    cp /etc/resolv.conf "$room/etc/resolv.conf" 2>/dev/null || true
    cp -a "$work/tiered" "$room/root/tiered"
    case $spec in
    README.md:*) readme ;;
    BUILDING.md:12) plain_build ;;
    BUILDING.md:13) building ;;
    *) fail "no room for $document on Debian $release" ;;
    esac
    if [[ -n $keep && -d $room/root/tiered/build ]]; then
        mkdir -p "$keep/$name"
        find "$room/root/tiered/build" -maxdepth 2 -name '*.cdx.json' -exec cp -t "$keep/$name" {} +
    fi
    find "$work/cache-$name" -maxdepth 1 -name '*.deb' -exec cp -n -t "$cache" {} +
    unmount_in "$room"
    echo "$document: its install lines alone, in a minimal Debian $release, serve its commands ($((SECONDS - start)) s)"
done
