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
#   README.md:12, README.md:13  its check of a download, then its first
#       lines alone, its release workflow and what that prints; its lines
#       for the dev workflow, the release workflow again, every test run;
#       its install on any Linux, for one user, of the archive that that
#       made, and its dev workflow
#   BUILDING.md:12  the plain build's line, and the plain build from an
#       export of the tree, without git, installed and run
#   BUILDING.md:13  the workflows' line, then, each alone after it, the
#       lines of each section: windows-ucrt's and that workflow whole,
#       with the tests' tools; each Linux cross build's, that preset
#       configured, its program built and run on its oldest CPU; and
#       windows' and windows-win32's, configured, built, one case under
#       Wine, and for windows the program as BUILDING.md runs it by hand
#   BUILDING.md:13:WORKFLOW  that one alone
#
# Left to the stages, which run on this machine with every document's
# lines installed together: the sections on Debian 12, CONTRIBUTING.md's
# lines, which add to the others (all of them, in a fresh Debian 13, take
# some 200 s), and the README's lines for the dev workflow without the
# second one.
#
#   bash test/install_lines.sh [--download=DIR --key=FINGERPRINT] [--keep=KEPT] [ROOM...]
#
# DIR holds a download as the README checks it (the signed checksum list,
# its files and the key as maintainer.gpg), whose key is FINGERPRINT;
# without it, a small one, signed with a key made for the run.  KEPT keeps
# the SBOMs that each room's builds made, in KEPT/README-12 and so on.
# Each Debian release is made once (mmdebstrap), and each room is an
# overlay of it, which no room changes: a folder INSTALL_LINES_BASES, if
# set, keeps them for the runs after (the planted faults'); apt's downloads are kept in ~/.cache/tiered/apt, and this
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
    local base=${INSTALL_LINES_BASES:-$work}/base-$1
    if [[ ! -d $base ]]; then
        debian_sources deb "$(codename "$1")" >"$work/sources-$1.list"
        rm -rf --one-file-system "$base.new"
        mmdebstrap --variant=minbase "$(codename "$1")" "$base.new" "$work/sources-$1.list" >"$work/base-$1.log" 2>&1 ||
            fail "mmdebstrap could not make a minimal Debian $1: $(tail -n 20 "$work/base-$1.log")"
        mv "$base.new" "$base"
    fi
    echo "$base"
}

# in_room COMMAND: COMMAND, as root in the room, with no standard input.
in_room() {
    chroot "$room" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 CI="${CI-}" \
        sh -c "$1" </dev/null
}
# why LOG: what went wrong, as the log says: CMake's errors where it has
# any (its warnings come after them), or else its last lines.
why() {
    if grep -q '^CMake Error' "$1"; then
        sed -n '/^CMake Error/,/^$/p' "$1"
    else
        tail -n 15 "$1"
    fi
}
# failed DOCUMENT LINE LOG: the document's line failed in the room.
failed() {
    if grep -qF 'Do you want to continue? [Y/n] Abort.' "$3"; then
        fail "$1's line '$2' asks 'Do you want to continue?' in a minimal Debian $release, where no one answers: give -y"
    fi
    fail "$1's line '$2' failed in a minimal Debian $release, with the document's install lines alone: $(why "$3")"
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
# starts so, as it stands, in that folder of the room, as root or as the
# command in $as runs it; a line that fails is named as the shell traced
# it.
block() {
    local text
    text=$(sh .ci/commands.sh block "$2" "$version" "$1")
    printf '%s\n' "$text" >"$room/tmp/block.sh"
    chmod 644 "$room/tmp/block.sh"
    in_room "cd $3 && ${as-} sh -ex /tmp/block.sh" >"$work/block.log" 2>&1 ||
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
    # Its first lines alone (no stage is named -), which a reader who
    # builds the release installs, and then the developer's too.
    lines README.md -
    log=$(block README.md 'cmake --workflow --preset release' /root/tiered)
    [[ $(tail -n 1 <<<"$log") == 30.00 ]] || fail "README.md's release build, alone in a minimal Debian $release, did not print 30.00: $log"
    lines README.md dev
    block README.md 'cmake --workflow --preset release' /root/tiered >/dev/null
    tests_run README.md release
    any_linux
    block README.md 'cmake --workflow --preset dev' /root/tiered >/dev/null
    tests_run README.md dev
}
# The README's install on any Linux, for one user without root, of the
# archive that the release workflow made, and the program then on the
# PATH as the README puts it there.
any_linux() {
    local as path log
    mkdir "$room/home/reader"
    cp "$room/root/tiered/build/release/tiered-$version-Linux.tar.gz" "$room/home/reader/"
    chown -R 1000:1000 "$room/home/reader"
    as='setpriv --reuid=1000 --regid=1000 --clear-groups env HOME=/home/reader'
    block README.md 'tar xzf tiered-' /home/reader >/dev/null
    path=$(grep -o 'export PATH="$HOME/.local/bin:$PATH"' README.md) || fail "the README no longer says how to put ~/.local/bin on the PATH"
    if ! log=$(in_room "cd /home/reader && $as sh -c '$path && echo 25 | tiered && test -s ~/.local/share/man/man1/tiered.1.gz'" 2>&1) ||
        [[ $log != 30.00 ]]; then
        fail "the README's install on any Linux, in a minimal Debian $release, did not put a tiered that prints 30.00 for 25, and its man page, in place: $log"
    fi
    echo "the README's install on any Linux, for one user, gives a tiered on the PATH, and its man page"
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
# BUILDING.md's workflows, each a section of its own: whoever reads one
# runs the workflows' line, then that section's lines.  The workflows'
# line is installed once, in a room that each section's room is an
# overlay of, as if run in it.
sections() { # workflows
    local workflow start
    open_room "BUILDING-$release" "$lower"
    block BUILDING.md 'apt-get install -y cmake make g++ git jq dpkg-dev' /root >/dev/null
    close_room
    for workflow; do
        start=$SECONDS
        open_room "BUILDING-$release-$workflow" "$work/upper-BUILDING-$release:$lower"
        case $workflow in
        windows-ucrt) ucrt ;;
        linux-*) cross "$workflow" ;;
        windows) windows windows 'apt-get install -y g++-mingw-w64-x86-64-posix ' ;;
        windows-win32) windows windows-win32 'apt-get install -y g++-mingw-w64-i686-posix ' ;;
        *) fail "no section of BUILDING.md for $workflow" ;;
        esac
        close_room
        echo "BUILDING.md: its lines for $workflow, in a minimal Debian $release, serve it ($((SECONDS - start)) s)"
    done
}
# The windows-ucrt workflow whole, with the tests' tools: the one that
# Debian 12 cannot make, which no other stage runs.
ucrt() {
    block BUILDING.md 'apt-get install -y strace mandoc groff-base locales qemu-user' /root >/dev/null
    block BUILDING.md 'apt-get install -y g++-mingw-w64-ucrt64 ' /root >/dev/null
    block BUILDING.md 'cmake --workflow --preset windows-ucrt' /root/tiered >/dev/null
    tests_run BUILDING.md windows-ucrt
}
# The block of the workflow's section that starts so; then the preset
# configured, which needs its compiler, the target's libraries, GoogleTest
# and the emulator; the program built, and run through the emulator by the
# tests that REGEX names, as many as COUNT.
section() { # start of the section's block, preset, regex, count
    block BUILDING.md "$1" /root >/dev/null
    in_room "cd /root/tiered && cmake --preset $2 && cmake --build --preset $2 --target tiered && ctest --preset $2 -R '$3'" \
        >"$work/build.log" 2>&1 || fail "BUILDING.md's lines for $2, alone in a minimal Debian $release, do not build and run it: $(why "$work/build.log")"
    grep -q " 0 tests failed out of $4\$" "$work/build.log" || fail "BUILDING.md's $2 build did not run its $4 tests: $(cat "$work/build.log")"
    grep -E '^ *[0-9]+/[0-9]+ Test ' "$work/build.log"
}
# A cross build, on the oldest CPU that its architecture promises.
cross() { # preset
    section "dpkg --add-architecture ${1#linux-}" "$1" '^cpu[.]' 1
}
# A Windows build, one case under Wine, and the program as BUILDING.md
# runs it by hand there, printing what the README shows.
windows() { # preset, start of its section's block
    local log want
    section "$2" "$1" '^e2e[.]tier_10$' 3
    [[ $1 == windows ]] || return 0
    log=$(block BUILDING.md 'echo -4 | cmake/wine.sh build/windows/wine' /root/tiered | tr -d '\r')
    want=$(sed -n '/^\$ echo -4 | tiered | iconv -f GBK -t UTF-8$/,/^[$`]/p' README.md | sed '1d;$d')
    [[ -n $want && $log == *"$want"* ]] ||
        fail "BUILDING.md's $1 build, alone in a minimal Debian $release, did not print under Wine what the README shows ($want): $log"
}

# open_room NAME LOWER: the room NAME, an overlay of LOWER, with apt's cache.
open_room() {
    name=$1 room=$work/room-$1
    mkdir -p "$room" "$work/upper-$name" "$work/over-$name"
    mount -t overlay overlay -o "lowerdir=$2,upperdir=$work/upper-$name,workdir=$work/over-$name" "$room"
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
    [[ -e $room/root/tiered ]] || cp -a "$work/tiered" "$room/root/tiered"
}
# close_room: its SBOMs kept, apt's new downloads too, and unmounted.
close_room() {
    if [[ -n $keep && -d $room/root/tiered/build ]]; then
        mkdir -p "$keep/$name"
        find "$room/root/tiered/build" -maxdepth 2 -name '*.cdx.json' -exec cp -t "$keep/$name" {} +
    fi
    find "$work/cache-$name" -maxdepth 1 -name '*.deb' -exec cp -n -t "$cache" {} +
    unmount_in "$room"
}

for spec in "${rooms[@]}"; do
    document=${spec%%:*} release=${spec#*:} workflow=''
    [[ $release != *:* ]] || workflow=${release#*:} release=${release%%:*}
    start=$SECONDS
    echo "==== $document${workflow:+ for $workflow}, alone in a minimal Debian $release"
    lower=$(base "$release")
    case $spec in
    BUILDING.md:13:*) sections "$workflow" ;;
    BUILDING.md:13) sections windows-ucrt linux-riscv64 linux-arm64 linux-i386 linux-armhf windows windows-win32 ;;
    README.md:12 | README.md:13 | BUILDING.md:12)
        open_room "${document%.md}-$release" "$lower"
        case $document in
        README.md) readme ;;
        BUILDING.md) plain_build ;;
        esac
        close_room
        ;;
    *) fail "no room for $document on Debian $release" ;;
    esac
    echo "$document: its install lines alone, in a minimal Debian $release, serve its commands ($((SECONDS - start)) s)"
done
