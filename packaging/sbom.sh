#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The SBOM of one package, a CycloneDX 1.5 JSON document (what it names,
# and why: packaging/README.md, "The SBOMs"):
#
#   sbom.sh --package=FILE --facts=DIR --version=V --description=TEXT
#           --epoch=SECONDS --out=FILE
#
# jq writes it, and so gets every string right.

set -eu
export LC_ALL=C
me=sbom.sh
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

package='' facts='' version='' description='' epoch='' out=''
options "package facts version description epoch out" "$@"
shift "$options_used"
sbom=$out
# Debian testing and unstable have a codename but no version.
distro=debian-$(. /etc/os-release && echo "${VERSION_ID:-$VERSION_CODENAME}")
work=$(mktemp -d) || exit 1
scratch "$work"
files=$work/files
mkdir "$files"

# The files as the package holds them, read back from it.
unpack "$package" "$files"
[ -n "$(ls "$files")" ] || die "$package holds nothing"

# purl NAME VERSION ARCH: the package URL of a Debian package.
purl() {
    printf 'pkg:deb/debian/%s@%s?arch=%s&distro=%s' "$1" "$(echo "$2" | sed -e 's/+/%2B/g' -e 's/:/%3A/g')" "$3" "$distro"
}
sha256() { sha256sum <"$1" | cut -d' ' -f1; }

# One line a linked package: name version arch.
tr '\n' '\0' <"$facts/packages" |
    xargs -0 dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' | sort -u >"$work/packages"

# The components, a JSON object a line: the files, then the Debian
# packages, each with its own source and any that its Built-Using names
# as its pedigree.
(cd "$files" && find . -type f | sed 's|^\./||' | sort) | while IFS= read -r file; do
    jq -n -c --arg name "$file" --arg sum "$(sha256 "$files/$file")" \
        '{ type: "file", "bom-ref": ("file:" + $name), name: $name, hashes: [{ alg: "SHA-256", content: $sum }] }'
done >"$work/files.json"
while read -r name at arch; do
    sources_of "$name:$arch" | sed 's/ (= \(.*\))$/ \1/' | while read -r source source_at; do
        jq -n -c --arg name "$source" --arg version "$source_at" --arg purl "$(purl "$source" "$source_at" source)" \
            '{ type: "library", name: $name, version: $version, purl: $purl }'
    done | jq -s -c --arg name "$name" --arg version "$at" --arg purl "$(purl "$name" "$at" "$arch")" \
        '{ type: "library", "bom-ref": $purl, supplier: { name: "Debian" }, name: $name, version: $version,
           purl: $purl, pedigree: { ancestors: . } }'
done <"$work/packages" >"$work/libraries.json"

jq -n --arg timestamp "$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)" --arg version "$version" \
    --arg description "$description" --arg sum "$(sha256 "$package")" --arg file "$(basename "$package")" \
    --slurpfile files "$work/files.json" --slurpfile libraries "$work/libraries.json" '{
    bomFormat: "CycloneDX",
    specVersion: "1.5",
    version: 1,
    metadata: {
        timestamp: $timestamp,
        component: {
            type: "application", "bom-ref": "tiered", name: "tiered", version: $version,
            description: $description, licenses: [{ license: { id: "MIT" } }],
            hashes: [{ alg: "SHA-256", content: $sum }],
            properties: [{ name: "tiered:package", value: $file }]
        }
    },
    components: ($files + $libraries),
    dependencies: [{ ref: "tiered", dependsOn: [$libraries[]."bom-ref"] }]
}' >"$sbom"
