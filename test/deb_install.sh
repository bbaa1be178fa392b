#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Installs the Debian package into a scratch root, runs the installed
# program (through the emulator, for another architecture), renders its
# man page and removes the package again.
#
#   sh deb_install.sh path/to/tiered_VERSION_ARCH.deb [EMULATOR...]

deb=$1
shift
# shellcheck source=../packaging/lib.sh
me=deb_install
. "$(dirname "$0")/../packaging/lib.sh"
root=$(mktemp -d) || exit 1
scratch "$root"

mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
# dpkg gives each file root as its owner.  A user who is not root cannot,
# which --force-not-root lets pass; but in a user namespace that maps the
# user alone (as CI runs a user's stages), root has no id at all there, and
# dpkg stops.  In a user namespace of its own, the user is root.
as_root='command'
if [ "$(id -u)" != 0 ] && unshare --map-root-user true 2>/dev/null; then
    as_root='unshare --map-root-user'
fi
# dpkg runs programs from the sbin folders, which a user's PATH may lack.
# shellcheck disable=SC2086 # the words of the command
dpkg() { PATH=$PATH:/usr/sbin:/sbin $as_root dpkg --root="$root" --log=/dev/null --force-not-root "$@"; }

dpkg -i --force-architecture "$deb" >"$root/out" 2>&1 || die "dpkg -i: $(cat "$root/out")"
dpkg -s tiered | grep -q '^Status: install ok installed' || die "not installed"

printf '25\n' | "$@" "$root/usr/bin/tiered" >"$root/out" || die "tiered failed on 25"
printf '30.00\n' | cmp -s - "$root/out" || die "25 gives $(od -An -c "$root/out")"
printf -- '-4\n' | "$@" "$root/usr/bin/tiered" >"$root/out" || die "tiered failed on -4"
printf '\307\353\312\344\310\353\325\375\310\267\265\304 l\n0.00\n' | cmp -s - "$root/out" ||
    die "-4 gives $(od -An -c "$root/out")"

mandoc -Tascii "$root/usr/share/man/man1/tiered.1.gz" >"$root/out" 2>&1 || die "mandoc: $(cat "$root/out")"
# Without the overstrikes that make bold text on a terminal.
bs=$(printf '\b')
sed "s/.$bs//g" "$root/out" | grep -q 'tiered - scale a whole number' ||
    die "the man page reads: $(head -5 "$root/out")"

dpkg -r tiered >"$root/out" 2>&1 || die "dpkg -r: $(cat "$root/out")"
[ ! -e "$root/usr/bin/tiered" ] || die "usr/bin/tiered is still there"
[ ! -e "$root/usr/share/man/man1/tiered.1.gz" ] || die "the man page is still there"
echo "deb_install: $deb installs, runs, shows its man page and goes again"
