#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the published release as RELEASING.md makes it: publish.sh in a
#         fresh Debian 13 with only the declared build dependencies, from
#         a clone tagged as a release is, signed with a key made for the
#         run, as a trial without the libraries' sources, which it names
#         as what it lacks; a changed file or list fails its check;
#         RELEASING.md's checks for the maintainer as they stand there,
#         and the README's without its install lines fails on a minimal
#         Debian 13; publish.sh's and rebuild.sh's planted faults (the
#         rows of test/faults/table.sh for publish), and interrupts of
#         publish.sh's switch (test/publish_switch.sh); its .debs under
#         lintian, installed and run under their emulators; the Linux
#         and the win32 records made again, each in another fresh Debian
#         13, the same bytes and records, from an archive of the first's
#         packages alone; then each document's install lines alone, in a
#         minimal Debian 12 and 13, and what they serve
#         (test/install_lines.sh): the README's check of this download,
#         its builds and its install on any Linux, and BUILDING.md's
#         sections of the two workflows that Debian 12 cannot make, each
#         alone; here, the SBOMs
# needs:  git mmdebstrap apt-ftparchive unshare jq gpg gpgv lintian osslsigncode openssl qemu-aarch64 qemu-i386 qemu-arm qemu-riscv64
# writes: build/ci-log/publish: the release, its log and the rebuilds
. "$(dirname "$0")/../lib.sh"

clean_tree
# The maintainer's key, made for this run alone.
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --passphrase '' --quick-generate-key 'tiered CI <ci@example.org>' ed25519 sign 1d 2>/dev/null
key=$(gpg --batch --with-colons --list-keys 'ci@example.org' 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
trap 'may_fail gpgconf --kill all 2>/dev/null; scratch_gone' EXIT

# What a message may name stays after the run: the release and its log,
# and the rebuild, beside this stage's log.
kept=$(keep_folder)
published=$kept/publish
version=$(version_of .)
list=tiered-$version-SHA256SUMS
# The release from a clone of this commit, tagged as RELEASING.md tags it.
git clone -q . "$work/tagged"
git -C "$work/tagged" -c user.name=ci -c user.email=ci@localhost tag -a "v$version" -m "tiered $version"
# A trial, then, and so named: the libraries' sources are the maintainer
# stage's to check, as not every mirror serves every source (this
# machine's lacks some), and the key is CI's, not the maintainer's.
expect_unchecked "the published release's library sources" "not every mirror serves every source: the maintainer stage checks sources.sh with one that it serves"
# Its Windows exes signed with a throwaway certificate, never the
# maintainer's, and winget's and scoop's manifests made for an address.
signing=$work/authenticode
throwaway_certificate "$signing"
sh "$work/tagged/packaging/publish.sh" --trial --maintainer='tiered CI <ci@example.org>' --key="$key" --out="$published" \
    --sources=no --keep="$work/root" --url=https://example.org/tiered \
    --authenticode="$signing/cert.p12" --authenticode-passphrase="$signing/pass" --authenticode-ca="$signing/cert.pem" </dev/null |
    tee "$work/publish.out"
gpgconf --kill all
last=$(tail -n 1 "$work/publish.out")
[[ $last == "publish.sh: a trial, in $published, which is not a release: it lacks the libraries' sources (--sources=no)" ]] ||
    fail "the trial's last line does not say that it lacks the sources alone: $last"
unchecked "the published release's library sources" "the release was made as a trial, without them"
[[ -f $published/$list.asc && ! -e $published/sources ]] || fail "the trial is not signed, or has sources"
check "the published exes' signatures" sh packaging/authenticode.sh --verify --ca="$signing/cert.pem" "$published"
check "the published winget and scoop manifests" sh packaging/check-manifests.sh "$published"
grep -q "signatures have no timestamp" "$work/publish.out" || fail "the trial does not say that its exes' signatures have no timestamp"

gpg --batch --export "$key" >"$work/maintainer.gpg"
block() { sh .ci/commands.sh block "$2" "$version" "$1"; } # document, the start of a line of the block
# RELEASING.md's for the maintainer, as they stand there, with CI's key in
# the home folder: the key shown (§2, less making it, which asks for a
# passphrase), and the release checked from the checkout (§4).
maintainer_home=$work/maintainer
mkdir -p "$maintainer_home/build"
ln -s "$published" "$maintainer_home/build/publish"
block RELEASING.md 'gpg --show-keys ' | grep -v '^gpg --quick-generate-key ' |
    sed "s/'Name <address>'/'tiered CI <ci@example.org>'/g" >"$work/releasing-key.sh"
block RELEASING.md 'gpgv --keyring ' >"$work/releasing-check.sh"
(cd "$maintainer_home" && HOME=$maintainer_home bash -e "$work/releasing-key.sh" && HOME=$maintainer_home bash -e "$work/releasing-check.sh") \
    >"$work/releasing.log" 2>&1 || fail "RELEASING.md's checks for the maintainer failed: $(cat "$work/releasing.log")"
if ! grep -qx " *$key" "$work/releasing.log" || ! grep -q '^gpgv: Good signature from "tiered CI' "$work/releasing.log"; then
    fail "RELEASING.md's checks did not show the key's fingerprint in one word, and its good signature: $(cat "$work/releasing.log")"
fi
echo "RELEASING.md's checks for the maintainer pass as they stand there"
mkdir "$work/download"
cp -R "$published"/* "$work/maintainer.gpg" "$work/download/"
mkdir "$work/forged"
cp "$published/$list" "$published/$list.asc" "$published/tiered_${version}_amd64.deb" "$work/forged/"
printf '\0' >>"$work/forged/tiered_${version}_amd64.deb"
refused "FAILED" -- sh -c 'cd "$1" && sha256sum -c --ignore-missing "$2"' sh "$work/forged" "$list"
sed -i "s/^[0-9a-f]\{64\}  tiered_${version}_amd64.deb\$/$(sha256sum <"$work/forged/tiered_${version}_amd64.deb" | cut -d' ' -f1)  tiered_${version}_amd64.deb/" \
    "$work/forged/$list"
refused "BAD signature" -- gpgv --keyring "$work/maintainer.gpg" "$work/forged/$list.asc" "$work/forged/$list"
echo "the signed checksum list checks, and fails a changed package and a changed list"

# Each .deb under lintian, installed and run under its emulator.
for deb in "$published"/tiered_*.deb; do
    arch=${deb##*_} arch=${arch%.deb}
    case $arch in
    amd64) emulator=() ;;
    arm64) emulator=(qemu-aarch64) ;;
    i386) emulator=(qemu-i386) ;;
    armhf) emulator=(qemu-arm) ;;
    riscv64) emulator=(qemu-riscv64) ;;
    *) fail "no emulator for $deb" ;;
    esac
    check_deb "$deb" "${emulator[@]}"
done
# The publishing scripts' planted faults, the rows of test/faults/table.sh
# for publish.
FAULTS_LOGS=$kept/faults bash test/faults/run.sh publish
sh test/publish_switch.sh
# The README's check of a download, as it stands there, on a minimal
# Debian 13 without its install lines: Debian 13's apt uses sqv, and a
# minimal system has no gpgv.
block README.md 'gpgv --keyring ' >"$work/readme-check.sh"
grep -q '^apt-get install .*gpgv' "$work/readme-check.sh" || fail "the README's check of a download has no install line"
grep -v '^apt-get ' "$work/readme-check.sh" >"$work/readme-uninstalled.sh"
debian_sources deb trixie >"$work/trixie.list"
without_install_lines() {
    (cd "$work" && mmdebstrap --variant=minbase --customize-hook='mkdir "$1/root/download"' \
        --customize-hook='sync-in download /root/download' --customize-hook='upload readme-uninstalled.sh /root/readme-check.sh' \
        --customize-hook='chroot "$1" sh -c "cd /root/download && sh -e ../readme-check.sh"' \
        trixie /dev/null trixie.list)
}
refused 'gpgv: not found' -- without_install_lines
echo "the README's check of a download without its install lines fails on a minimal Debian 13, for want of gpgv"

# Two records made again, each in another fresh Debian 13, by RELEASING.md's
# command: the Linux one, and 32-bit Windows', whose tests need Wine there,
# and so an architecture that only its Build-Depends names (wine32:i386);
# from an archive of the packages that the first installed, as Debian's
# will not keep their versions, with no network.
local_archive "$work/root/var/cache/apt/archives" "$work/archive" trixie >"$work/archive.list"
# The archive links the packages: the rest of the clean room, some GB,
# goes before the rooms that follow fill the disk further.
rm -rf --one-file-system "$work/root"
for system in Linux win32; do
    unshare -n sh packaging/rebuild.sh --archive="$work/archive.list" "$published/tiered-$version-$system.buildinfo" "" \
        "$kept/rebuilt/$system" | tee "$work/rebuilt.out"
    # The same bytes, and a record that names what the rebuild used.
    last=$(tail -n 1 "$work/rebuilt.out")
    [[ $last == *"made the same bytes and record as"* ]] ||
        fail "the $system record, made again, is not the same record: $(cat "$work/rebuilt.out")"
done

# Each document's install lines alone, as its reader runs them, in a
# minimal Debian 12 and 13, and what they serve: the README's check of
# this download, its builds and its install on any Linux, and BUILDING.md's
# sections of windows-ucrt and linux-riscv64, each alone.
# Each release's minimal Debian made once, for the planted faults' rooms too.
export INSTALL_LINES_BASES=$work/bases
mkdir "$INSTALL_LINES_BASES"
bash test/install_lines.sh --download="$work/download" --key="$key" --keep="$kept/rooms"
# And its planted faults: a line that leaves a test unrun, or asks.
check "the install lines' planted faults" env FAULTS_LOGS="$kept/lines" bash test/faults/run.sh 'lines:*'
# The SBOMs, with the Node tools of this machine.
sboms "$published" "$kept/rooms"
