#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The release's checksum list, DIR/tiered-VERSION-SHA256SUMS, signed with
# the maintainer's gpg key where one is given (as USER's gpg, where root
# gives one), and the signature checked with gpgv against the key alone;
# packaging/README.md ("The signed checksum list") says what it lists, and
# why:
#
#   sh packaging/checksums.sh [--key=KEY [--signer=USER]] DIR
#
# A published release needs the key: publish.sh sees to that.

set -eu
export LC_ALL=C
me=checksums.sh
# shellcheck source=lib.sh
. "$(dirname "$0")/lib.sh"

key='' signer=''
options "key signer" "$@"
shift $((options_used))
if [ $# -ne 1 ] || [ ! -d "$1" ]; then
    die "usage: sh packaging/checksums.sh [--key=KEY [--signer=USER]] DIR"
fi
dir=$1
work=$(mktemp -d) || exit 1
scratch "$work"
# The version is the source release's, tiered-VERSION.tar.gz, which
# every release holds.
version=''
for file in "$dir"/tiered-[0-9]*.tar.gz; do
    at=${file##*/tiered-} at=${at%.tar.gz}
    case $at in *[!0-9.]*) continue ;; esac
    [ -z "$version" ] || die "$dir holds the source releases of two versions"
    version=$at
done
[ -n "$version" ] || die "$dir holds no source release"
list=tiered-$version-SHA256SUMS
rm -f "$dir/$list" "$dir/$list.asc"
# A name with a line end in it could forge a line of the list.
(cd "$dir" && find . -type f ! -name "$list" ! -name "$list.asc" | sed 's|^\./||' | sort) >"$work/all"
# A folder's own list stands for its files.
grep '^[^/]*/SHA256SUMS$' "$work/all" | sed 's|/SHA256SUMS$||' >"$work/listed" || true
while IFS= read -r folder; do
    (cd "$dir/$folder" && sha256sum -c --quiet SHA256SUMS) || die "$dir/$folder/SHA256SUMS does not check"
done <"$work/listed"
awk 'FILENAME == ARGV[1] { listed[$0] = 1; next } { split($0, part, "/") }
    !(index($0, "/") && (part[1] in listed) && $0 != part[1] "/SHA256SUMS")' "$work/listed" "$work/all" >"$work/names"
[ -s "$work/names" ] || die "$dir holds nothing to list"
! grep -q '[\]' "$work/names" || die "$dir holds a file whose name has a backslash in it"
(cd "$dir" && tr '\n' '\0' <"$work/names" | xargs -0 sha256sum --) >"$work/list"
mv "$work/list" "$dir/$list"
echo "$me: $dir/$list"
[ -n "$key" ] || exit 0

for tool in gpg gpgv; do
    command -v $tool >/dev/null || die "signing needs $tool: install gpg gpgv"
done
signer_sign "$key" <"$dir/$list" >"$work/list.asc" ||
    die "gpg could not sign with the key $key"
mv "$work/list.asc" "$dir/$list.asc"
# Checked as a user checks it: against that public key alone.
signer_gpg --batch --export "$key" >"$work/key.gpg"
gpgv --keyring "$work/key.gpg" "$dir/$list.asc" "$dir/$list" 2>"$work/gpgv.log" ||
    { cat "$work/gpgv.log" >&2; die "the signature does not check against the key $key"; }
echo "$me: $dir/$list.asc, signed by $key"
