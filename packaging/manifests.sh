#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# winget's and scoop's manifests of a release's Windows zips, to submit
# to winget's community repository and to a scoop bucket:
#
#   sh packaging/manifests.sh --url=BASE [DIR]
#
# DIR holds the zips (tiered-VERSION-win64.zip, -win32.zip) with their
# SBOMs, as a release does; BASE is the https address where DIR's files
# will be published.  It writes DIR/winget/ (the version, installer and
# defaultLocale files of winget's manifest schema 1.10.0: a zip installer
# for each zip, whose nested portable installer is the zip's tiered.exe,
# called tiered) and DIR/scoop/tiered.json (64bit and 32bit entries),
# each with the zip's SHA-256.  The package's name, version, description
# and licence are those that its SBOMs give, its publisher the holder
# whom LICENSE names, and its identifier winget's Publisher.Package,
# the project being its own publisher: tiered.tiered.
# check-manifests.sh checks them against the zips.  Without DIR, it
# checks BASE, and that the tools that making and checking need are
# here, as publish.sh does before it builds.

set -eu
export LC_ALL=C
me=manifests.sh
here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=lib.sh
. "$here/lib.sh"

url=''
options "url" "$@"
shift "$options_used"
if [ $# -gt 1 ] || { [ $# -eq 1 ] && [ ! -d "$1" ]; }; then
    die "usage: sh packaging/manifests.sh --url=BASE [DIR]"
fi
# The address goes into YAML and JSON as it stands: nothing that either
# would read as more than a plain string, nor a download without TLS.
case $url in
https://?*) ;;
*) die "--url is the https:// address where the release is published, not '$url'" ;;
esac
case $url in *[!A-Za-z0-9._~:/?#@!\$\&\(\)*+,\;=%-]*) die "--url has a character that an address has only escaped: $url" ;; esac
url=${url%/}
for tool in jq unzip objdump python3; do
    command -v $tool >/dev/null || die "the manifests need $tool"
done
python3 -c 'import yaml' 2>/dev/null || die "checking the manifests needs Python's yaml: install python3-yaml"
[ $# -eq 1 ] || exit 0
dir=$1
work=$(mktemp -d) || exit 1
scratch "$work"

# The zips, each with its system (win64, win32) and architecture.
set --
for zip in "$dir"/tiered-*-win64.zip "$dir"/tiered-*-win32.zip; do
    [ -f "$zip" ] && set -- "$@" "$zip"
done
[ $# -gt 0 ] || die "$dir holds no Windows zip (tiered-VERSION-win64.zip, -win32.zip)"
version='' name='' description='' licence='' publisher=''
fact() { # SBOM FIELD
    jq -r ".metadata.component.$2 // empty" "$1"
}
for zip; do
    sbom=$zip.cdx.json
    [ -f "$sbom" ] || die "no SBOM beside ${zip##*/}: $sbom"
    at=$(fact "$sbom" version)
    [ -z "$version" ] || [ "$at" = "$version" ] || die "the zips are of two versions: $version and $at"
    version=$at name=$(fact "$sbom" name) description=$(fact "$sbom" description)
    licence=$(jq -r '[.metadata.component.licenses[].license.id] | join(" AND ")' "$sbom")
    folder=${zip##*/} && folder=${folder%.zip}
    unzip -p "$zip" "$folder/LICENSE.txt" >"$work/LICENSE" || die "${zip##*/} holds no $folder/LICENSE.txt"
    publisher=$(sed -n 's/^\(.\{3\}\)\{0,1\}Copyright (c) [0-9, -]* \(.*[^\r]\)\r\{0,1\}$/\2/p' "$work/LICENSE" | head -n 1)
done
for fact in version name description licence publisher; do
    eval "[ -n \"\$$fact\" ]" || die "the zips' SBOMs and LICENSE do not give the package's $fact"
done
id=$name.$name

sha256() { sha256sum <"$1" | cut -d' ' -f1; }
rm -rf "$dir/winget" "$dir/scoop"
mkdir "$dir/winget" "$dir/scoop"
schema=1.10.0
# Lines as they are: dash's echo reads a backslash as an escape.
say() { printf '%s\n' "$*"; }
header() { # TYPE
    say "# yaml-language-server: \$schema=https://aka.ms/winget-manifest.$1.$schema.schema.json"
    say "# Made by tiered's packaging/manifests.sh from the release's zips."
}
# YAML's single-quoted scalars: a quote is doubled.
quoted() { printf "'%s'" "$(printf '%s' "$1" | sed "s/'/''/g")"; }
{
    header version
    say "PackageIdentifier: $id"
    say "PackageVersion: $(quoted "$version")"
    say "DefaultLocale: en-US"
    say "ManifestType: version"
    say "ManifestVersion: $schema"
} >"$dir/winget/$id.yaml"
{
    header defaultLocale
    say "PackageIdentifier: $id"
    say "PackageVersion: $(quoted "$version")"
    say "PackageLocale: en-US"
    say "Publisher: $(quoted "$publisher")"
    say "PackageName: $(quoted "$name")"
    say "License: $(quoted "$licence")"
    say "ShortDescription: $(quoted "$description")"
    say "ManifestType: defaultLocale"
    say "ManifestVersion: $schema"
} >"$dir/winget/$id.locale.en-US.yaml"
{
    header installer
    say "PackageIdentifier: $id"
    say "PackageVersion: $(quoted "$version")"
    say "InstallerType: zip"
    say "NestedInstallerType: portable"
    say "Installers:"
    for zip; do
        folder=${zip##*/} && folder=${folder%.zip}
        case $folder in *-win64) arch=x64 ;; *) arch=x86 ;; esac
        say "  - Architecture: $arch"
        say "    InstallerUrl: $(quoted "$url/${zip##*/}")"
        say "    InstallerSha256: $(quoted "$(sha256 "$zip" | tr a-f A-F)")"
        say "    NestedInstallerFiles:"
        say "      - RelativeFilePath: $(quoted "$folder\\tiered.exe")"
        say "        PortableCommandAlias: $name"
    done
    say "ManifestType: installer"
    say "ManifestVersion: $schema"
} >"$dir/winget/$id.installer.yaml"
for zip; do
    folder=${zip##*/} && folder=${folder%.zip}
    case $folder in *-win64) arch=64bit ;; *) arch=32bit ;; esac
    jq -n --arg arch "$arch" --arg url "$url/${zip##*/}" --arg hash "$(sha256 "$zip")" --arg folder "$folder" \
        '{ ($arch): { url: $url, hash: $hash, extract_dir: $folder, bin: "tiered.exe" } }'
done | jq -s --arg version "$version" --arg description "$description" --arg homepage "$url/" \
    --arg license "$licence" \
    '{ version: $version, description: $description, homepage: $homepage, license: $license, architecture: add }' \
    >"$dir/scoop/$name.json"
echo "$me: winget's manifests in $dir/winget/, scoop's in $dir/scoop/, for $url"
