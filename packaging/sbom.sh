#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The SBOM of one package, a CycloneDX 1.5 JSON document:
#
#   sbom.sh --package=FILE --facts=DIR --version=V --epoch=SECONDS
#           --out=FILE
#
# It names the package, with its hash, and each file in it, with theirs;
# the Debian packages whose code the link took into tiered, by package URL,
# so that a scanner sees the C library in a static binary; and the source
# packages they come from, as their pedigree.  The time is the sources'
# and nothing is random: the same package gives the same document.  No
# licence is given for the Debian packages: their copyright files, which
# the package carries, are free-form, and a licence expression would say
# more than they do.

set -eu
export LC_ALL=C
me=sbom.sh
here=$(dirname "$0")
# shellcheck source=lib.sh
. "$here/lib.sh"

for option; do
    case $option in
    --package=*) package=${option#*=} ;;
    --facts=*) facts=${option#*=} ;;
    --version=*) version=${option#*=} ;;
    --epoch=*) epoch=${option#*=} ;;
    --out=*) sbom=${option#*=} ;;
    *) die "unknown option: $option" ;;
    esac
done
# Debian testing and unstable have a codename but no version.
distro=debian-$(. /etc/os-release && echo "${VERSION_ID:-$VERSION_CODENAME}")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
files=$work/files
mkdir "$files"

# The files as the package holds them, read back from it.
unpack "$package" "$files"
[ -n "$(ls "$files")" ] || die "$package holds nothing"

# json TEXT: TEXT as a JSON string.
json() {
    printf '"%s"' "$(printf '%s' "$1" | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g')"
}
# purl NAME VERSION ARCH: the package URL of a Debian package.
purl() {
    printf 'pkg:deb/debian/%s@%s?arch=%s&distro=%s' "$1" "$(echo "$2" | sed -e 's/+/%2B/g' -e 's/:/%3A/g')" "$3" "$distro"
}
hash() { # file
    printf '[{ "alg": "SHA-256", "content": "%s" }]' "$(sha256sum "$1" | cut -d' ' -f1)"
}

# One line a linked package: name version arch.
tr '\n' '\0' <"$facts/packages" |
    xargs -0 dpkg-query -W -f='${Package} ${Version} ${Architecture}\n' | sort -u >"$work/packages"

# The components, one a line: the files, then the Debian packages, each
# with its own source and any that its Built-Using names as its pedigree.
{
    (cd "$files" && find . -type f | sed 's|^\./||' | sort) | while IFS= read -r file; do
        printf '    { "type": "file", "bom-ref": %s, "name": %s, "hashes": %s }\n' \
            "$(json "file:$file")" "$(json "$file")" "$(hash "$files/$file")"
    done
    while read -r name at arch; do
        ancestors=$(sources_of "$name:$arch" | sed 's/ (= \(.*\))$/ \1/' | while read -r source source_at; do
            printf '{ "type": "library", "name": %s, "version": %s, "purl": %s }\n' \
                "$(json "$source")" "$(json "$source_at")" "$(json "$(purl "$source" "$source_at" source)")"
        done | paste -s -d, - | sed 's/},{/}, {/g')
        printf '    { "type": "library", "bom-ref": %s, "supplier": { "name": "Debian" }, "name": %s, ' \
            "$(json "$(purl "$name" "$at" "$arch")")" "$(json "$name")"
        printf '"version": %s, "purl": %s, "pedigree": { "ancestors": [%s] } }\n' \
            "$(json "$at")" "$(json "$(purl "$name" "$at" "$arch")")" "$ancestors"
    done <"$work/packages"
} | sed '$!s/$/,/' >"$work/components"
refs=$(while read -r name at arch; do json "$(purl "$name" "$at" "$arch")" && echo; done <"$work/packages" |
    paste -s -d, - | sed 's/,/, /g')

cat >"$sbom" <<EOF
{
  "bomFormat": "CycloneDX",
  "specVersion": "1.5",
  "version": 1,
  "metadata": {
    "timestamp": "$(date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ)",
    "component": {
      "type": "application",
      "bom-ref": "tiered",
      "name": "tiered",
      "version": $(json "$version"),
      "description": "Scale a whole number by the factor of its tier of ten",
      "licenses": [{ "license": { "id": "MIT" } }],
      "hashes": $(hash "$package"),
      "properties": [{ "name": "tiered:package", "value": $(json "$(basename "$package")") }]
    }
  },
  "components": [
$(cat "$work/components")
  ],
  "dependencies": [
    { "ref": "tiered", "dependsOn": [$refs] }
  ]
}
EOF
