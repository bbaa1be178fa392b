#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The publishing scripts' faults, planted in a clone of the tree, each of
# which must stop them, saying so, before they build anything or remove
# a folder that they did not make: a folder of the user's as the output,
# an argument that they do not take, a release that is not whole; and
# the README's check of a download on a minimal Debian 13 without its
# install lines.
#
#   sh test/publish_faults.sh    (as root, with git, gpg and mmdebstrap)

set -u
here=$(cd "$(dirname "$0")/.." && pwd -P)
# shellcheck source=../packaging/lib.sh
me=publish_faults . "$here/packaging/lib.sh"
work=$(mktemp -d) || exit 1
trap 'gpgconf --kill all 2>/dev/null; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
faults=0
fail() {
    echo "publish_faults: $*" >&2
    faults=$((faults + 1))
}

# The clone, tagged as a release is, and a maintainer's key of its own.
clone=$work/tiered
git clone -q "$here" "$clone" || exit 1
version=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' "$clone/CMakeLists.txt")
git -C "$clone" -c user.name=ci -c user.email=ci@localhost tag -a "v$version" -m "tiered $version"
export GNUPGHOME="$work/gnupg"
mkdir -m 700 "$GNUPGHOME"
gpg --batch --passphrase '' --quick-generate-key 'Jane Doe <jane@example.org>' ed25519 sign 1d 2>/dev/null
key=$(gpg --batch --with-colons --list-keys jane@example.org 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
[ -n "$key" ] || { echo "publish_faults: gpg made no key" >&2; exit 1; }
maintainer='Jane Doe <jane@example.org>'
# A clean room that fails at once stands in for mmdebstrap: a script that
# got past its checks stops there, and says so.
mkdir "$work/bin"
printf '#!/bin/sh\necho "mmdebstrap: the stand-in"\nexit 1\n' >"$work/bin/mmdebstrap"
chmod +x "$work/bin/mmdebstrap"

# planted WHAT WANT COMMAND...: COMMAND, run in the clone, must fail,
# saying WANT (any run of white space as a space), and leave the clone
# whole.
planted() {
    what=$1 want=$2
    shift 2
    if (cd "$clone" && PATH="$work/bin:$PATH" "$@") >"$work/log" 2>&1; then
        fail "$what: it went on: $(cat "$work/log")"
    elif ! tr -s ' \n' '  ' <"$work/log" | grep -qF -- "$want"; then
        fail "$what: it failed without saying '$want': $(cat "$work/log")"
    fi
    if [ ! -f "$clone/.git/HEAD" ] || [ -n "$(git -C "$clone" status --porcelain)" ]; then
        fail "$what: the clone is not whole after it: $(git -C "$clone" status --porcelain | head -n 5)"
    fi
}
publish() { sh packaging/publish.sh "$@"; }
# Tags the clone with exactly the tags given.
tagged() {
    git -C "$clone" tag -l | xargs -r git -C "$clone" tag -d >/dev/null
    for tag; do git -C "$clone" -c user.name=ci -c user.email=ci@localhost tag -a "$tag" -m "$tag"; done
}

# What a release lacks, each alone: it stops before the clean room.
whole() { publish --maintainer="$maintainer" --key="$key" "$@"; }
planted "a release without a maintainer" "it lacks a maintainer" publish --key="$key"
planted "a release without a key" "it lacks the signature (--key=FINGERPRINT)" publish --maintainer="$maintainer"
planted "a release with a key that gpg lacks" "it lacks the signature: gpg has no secret key 0123" \
    publish --maintainer="$maintainer" --key=0123456789ABCDEF0123456789ABCDEF01234567
planted "a release without the sources" "--sources=no makes no release: give --trial too" \
    publish --maintainer="$maintainer" --key="$key" --sources=no
tagged
planted "a release of an untagged commit" "it lacks the tag v$version at HEAD (git tag -a v$version)" \
    publish --maintainer="$maintainer" --key="$key"
tagged v0.0.1
planted "a release whose tag names another version" "which is tagged v0.0.1, not project()'s version $version" \
    publish --maintainer="$maintainer" --key="$key"
tagged "v$version"
# Folders that the scripts did not make, and arguments that they do not take.
planted "publish.sh --out=. in the checkout" "$clone is not a release folder that publish.sh made" whole --out=.
planted "a trial's --out=. in the checkout" "$clone is not a release folder that publish.sh made" \
    publish --trial --sources=no --out=.
planted "publish.sh --keep=. in the checkout" "$clone is not a clean room that publish.sh kept" \
    publish --trial --sources=no --keep=.
planted "publish.sh --out=DIR with a file of the user's" "$work/user is not a release folder that publish.sh made" \
    sh -c 'mkdir "$1" && touch "$1/mine" && sh packaging/publish.sh --trial --sources=no --out="$1"' sh "$work/user"
[ -f "$work/user/mine" ] || fail "publish.sh --out=DIR removed a file of the user's"
planted "publish.sh with a stray argument" "unknown argument: build/x" publish --trial build/x
planted "publish.sh with an option it does not take" "unknown option: --sign=yes" publish --trial --sign=yes
planted "publish.sh --out without a value" "the option --out takes a value" publish --trial --out
planted "rebuild.sh with OUT a folder of the user's" "$clone is not a folder that rebuild.sh made" \
    sh packaging/rebuild.sh CMakeLists.txt "" .
planted "rebuild.sh with a stray argument" "unknown argument: build/x" sh packaging/rebuild.sh a b c build/x

# The README's check of a download, as it stands there, on a minimal
# Debian 13 without its install lines: Debian 13's apt uses sqv, and a
# minimal system has no gpgv.
download=$work/download
mkdir "$download"
echo tiered >"$download/tiered-$version.tar.gz"
(cd "$download" && sha256sum "tiered-$version.tar.gz" >"tiered-$version-SHA256SUMS")
gpg --batch --local-user "$key" --armor --detach-sign "$download/tiered-$version-SHA256SUMS"
gpg --batch --export "$key" >"$download/maintainer.gpg"
gpgconf --kill all
sh "$here/.ci/commands.sh" block 'gpgv --keyring ' "$version" "$here/README.md" >"$work/check"
grep -q '^apt-get install .*gpgv' "$work/check" || fail "the README's check of a download has no install line"
grep -v '^apt-get ' "$work/check" >"$download/check.sh"
debian_sources deb trixie >"$work/sources.list"
if (cd "$work" && mmdebstrap --variant=minbase \
    --customize-hook='mkdir "$1/root/download"' --customize-hook='sync-in download /root/download' \
    --customize-hook='chroot "$1" sh -c "cd /root/download && sh -e ./check.sh"' \
    trixie /dev/null "$work/sources.list") >"$work/log" 2>&1; then
    fail "the README's check without its install lines passed on a minimal Debian 13"
elif ! grep -q 'gpgv: not found' "$work/log"; then
    fail "the README's check without its install lines failed on a minimal Debian 13, but not for want of gpgv: $(tail -n 20 "$work/log")"
fi

if [ "$faults" -ne 0 ]; then
    echo "publish_faults: $faults planted faults were not stopped as they should be" >&2
    exit 1
fi
echo "publish_faults: every planted fault stopped the publishing scripts, saying so"
