#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the published release as RELEASING.md makes it: publish.sh in a
#         fresh Debian 13 with only the declared build dependencies,
#         signed with a key made for the run; its list checks as the README
#         says, and a changed file or list fails; its .debs under lintian,
#         installed and run under their emulators; the win32 record made
#         again in another fresh Debian 13, the same bytes and record, from
#         an archive of the first's packages alone; then, in the
#         first, what README.md's and BUILDING.md's install lines name,
#         and the workflows that the release leaves out; here, the SBOMs
# needs:  git mmdebstrap apt-ftparchive unshare jq gpg gpgv lintian qemu-aarch64 qemu-i386 qemu-arm qemu-riscv64
# writes: build/ci-log/trixie: the release, its log and the rebuild
. "$(dirname "$0")/../lib.sh"

clean_tree
# The maintainer's key, made for this run alone.
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --passphrase '' --quick-generate-key 'tiered CI <ci@example.org>' ed25519 sign 1d 2>/dev/null
key=$(gpg --batch --with-colons --list-keys 'ci@example.org' 2>/dev/null | awk -F: '$1 == "fpr" { print $10; exit }')
trap 'gpgconf --kill all 2>/dev/null || true' EXIT

# What a message may name stays after the run: the release and its log,
# and the rebuild, beside this stage's log.
kept=$(kept)
published=$kept/publish
# The libraries' sources are the rebuild stage's to check: not every
# mirror serves every source.
sh packaging/publish.sh --maintainer='tiered CI <ci@example.org>' --key="$key" --out="$published" --sources=no \
    --keep="$work/root"
gpgconf --kill all

# As the README checks a download: the key alone, the list, each file.
version=$(sed -n 's/^    VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
list=tiered-$version-SHA256SUMS
gpg --batch --export "$key" >"$work/maintainer.gpg"
(cd "$published" && gpgv --keyring "$work/maintainer.gpg" "$list.asc" "$list" && sha256sum -c --quiet "$list")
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
# One record made again, in another fresh Debian 13: 32-bit Windows', whose
# tests need Wine there, and so an architecture that only its Build-Depends
# names (wine32:i386); from an archive of the packages that the first
# installed, as Debian's will not keep their versions, with no network.
local_archive "$work/root/var/cache/apt/archives" "$work/archive" trixie >"$work/archive.list"
unshare -n sh packaging/rebuild.sh --archive="$work/archive.list" "$published/tiered-$version-win32.buildinfo" "" "$kept/rebuilt"

# Then, in the first Debian 13, as a user there would: exactly what
# README.md's and BUILDING.md's install lines name, and the workflows that
# the release leaves out.
root=$work/root
git clone -q . "$root/root/tiered"
cat >"$root/root/trixie.sh" <<SCRIPT
set -eu
echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90ci
cd /root/tiered
$(install_lines 13 README.md BUILDING.md | cut -f 1)
# As the stages run a workflow: a test that did not run fails, in CI.
CI=${CI-} bash -c '. .ci/lib.sh && run_workflow dev && run_workflow windows-ucrt' trixie
echo 'Debian 13: BUILDING.md works as written'
SCRIPT
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
mount -t sysfs sysfs "$root/sys"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
chroot "$root" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh /root/trixie.sh
unmount_in "$root"
# The SBOMs, with the Node tools of this machine.
sboms "$published" "$root/root/tiered/build"
