#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: in a minimal Debian 13, exactly what README.md's and
#         BUILDING.md's install lines name, and the workflows a user would
#         run; then CONTRIBUTING.md's lines for the stages that check the
#         packages, and those stages; then here, their SBOMs
# needs:  git mmdebstrap
# writes: nothing of the tree's
. "$(dirname "$0")/../lib.sh"

debian_sources deb trixie >"$work/sources.list"
git clone -q . "$work/tiered"
cat >"$work/trixie.sh" <<SCRIPT
set -eu
echo 'APT::Get::Assume-Yes "true";' >/etc/apt/apt.conf.d/90ci
cd /root/tiered
$(install_lines 13 README.md BUILDING.md | cut -f 1)
for preset in release dev linux-arm64 windows windows-ucrt; do
    cmake --workflow --preset \$preset
done
[ "\$(echo 25 | build/release/tiered)" = 30.00 ]
echo 'Debian 13: BUILDING.md works as written'
CI=true .ci/run --built install release bench arm64 windows windows-ucrt
SCRIPT
# mmdebstrap makes the chroot in TMPDIR, which the run removes.
MMDEBSTRAP_WORK=$work mmdebstrap --variant=minbase \
    --customize-hook='cp -R "$MMDEBSTRAP_WORK/tiered" "$MMDEBSTRAP_WORK/trixie.sh" "$1/root/"' \
    --customize-hook='chroot "$1" env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive sh /root/trixie.sh' \
    --customize-hook='mkdir "$MMDEBSTRAP_WORK/sboms" && cd "$1/root/tiered/build" &&
        find . -maxdepth 2 -name "*.cdx.json" -exec cp --parents -t "$MMDEBSTRAP_WORK/sboms" {} +' \
    trixie /dev/null "$work/sources.list"
# Their SBOMs, with the Node tools of this machine.
sboms "$work/sboms"
