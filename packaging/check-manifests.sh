#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Checks the winget and scoop manifests in DIR (winget/, scoop/, as
# manifests.sh writes them) against the zips beside them, from the zips
# themselves and never from manifests.sh's reading of them:
#
#   sh packaging/check-manifests.sh DIR
#
#   - the YAML files parse as YAML (python3-yaml), the JSON as JSON (jq);
#   - each field is one that winget's or scoop's documents define, in the
#     manifest schema that the file names (ManifestVersion), in the form
#     that they give, and none that they require is missing, as
#     packaging/manifest-fields records those definitions;
#   - winget's three files name one package and version, and are named
#     as winget's repository names them;
#   - each installer and architecture entry names a zip of DIR by its
#     address, with that zip's SHA-256; each path that it names inside
#     the zip is there; its architecture is that of the format of the exe
#     that it names (objdump -f); and every Windows zip of DIR has one.

set -eu
export LC_ALL=C
me=check-manifests.sh
here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=lib.sh
. "$here/lib.sh"

[ $# -eq 1 ] || die "usage: sh packaging/check-manifests.sh DIR"
dir=$1
fields=$here/manifest-fields
for tool in jq unzip objdump; do
    command -v $tool >/dev/null || die "checking the manifests needs $tool"
done
python3 -c 'import yaml' 2>/dev/null || die "checking the manifests needs Python's yaml: install python3-yaml"
work=$(mktemp -d) || exit 1
scratch "$work"

# by_definition JSON FILE KIND: FILE, read as JSON, against KIND's fields.
by_definition() {
    awk -v kind="$3" '$1 == kind' "$fields" | while read -r _ field need form; do
        jq -n -c --arg field "$field" --arg need "$need" --arg form "$form" '{ $field, $need, $form }'
    done | jq -s . >"$work/fields.json"
    [ "$(jq length "$work/fields.json")" -gt 0 ] ||
        { fault "$2 is a manifest of a kind that $fields does not define: $3"; return; }
    jq -r --arg file "$2" --arg kind "$3" --slurpfile fields "$work/fields.json" '
        def name: map(if type == "number" then "[]" else "." + tostring end) | join("") | ltrimstr(".");
        def segments: split(".") | map(if endswith("[]") then (rtrimstr("[]"), "[]") else . end);
        def present($s):
            if ($s | length) == 0 then . != null
            elif $s[0] == "[]" then type == "array" and length > 0 and all(.[]; present($s[1:]))
            else type == "object" and has($s[0]) and (.[$s[0]] | present($s[1:])) end;
        ($fields[0] | map({ key: .field, value: . }) | from_entries) as $known
        | . as $doc
        | (([paths(scalars)] | map({ name: name, value: (. as $p | $doc | getpath($p)) }))[]
        | . as $e
        | if $known[$e.name] == null then
              "\($file): \($e.name) is no field of \($kind), as packaging/manifest-fields records the definitions"
          elif ($e.value | type) != "string" or ($e.value | test($known[$e.name].form) | not) then
              "\($file): \($e.name) is \($e.value | tojson), not of the form \($known[$e.name].form) (\($kind))"
          else empty end),
        ($fields[0][] | select(.need == "required") | select(. as $f | $doc | present($f.field | segments) | not)
            | "\($file): it lacks \(.field), which \($kind) requires")
    ' "$1" >"$work/by-definition" || { fault "jq could not read $2 by the definitions"; return; }
    while IFS= read -r fault; do fault "$fault"; done <"$work/by-definition"
}

# exe_arch ZIP PATH: the architecture of the exe at PATH in ZIP, as its
# format says, by winget's names.
exe_arch() {
    rm -f "$work/exe" && unzip -p "$1" "$2" >"$work/exe" 2>/dev/null || return 1
    case $(objdump -f "$work/exe" 2>/dev/null | sed -n 's/.*file format //p') in
    pei-x86-64) echo x64 ;;
    pei-i386) echo x86 ;;
    pei-aarch64-little) echo arm64 ;;
    *) echo 'no Windows exe' ;;
    esac
}
sha256() { sha256sum <"$1" | cut -d' ' -f1; }
# the zip that an address names, by its last part, in DIR.
zip_of() {
    case $1 in https://* | http://*) ;; *) return 1 ;; esac
    [ -f "$dir/${1##*/}" ] && echo "${1##*/}"
}
find "$dir" -maxdepth 1 -type f \( -name 'tiered-*-win64.zip' -o -name 'tiered-*-win32.zip' \) | sed 's|.*/||' | sort >"$work/zips"
[ -s "$work/zips" ] || die "$dir holds no Windows zip"

# winget: one version's three files.
set -- "$dir"/winget/*.yaml
[ -f "$1" ] || fault "$dir/winget holds no manifest"
id='' version='' schema='' locale=''
: >"$work/covered"
for file; do
    [ -f "$file" ] || continue
    json=$work/${file##*/}.json
    python3 -c 'import json, sys, yaml; json.dump(yaml.safe_load(open(sys.argv[1], encoding="utf-8")), sys.stdout)' \
        "$file" >"$json" 2>"$work/yaml.log" || { fault "${file#"$dir"/} does not parse as YAML: $(tail -n 1 "$work/yaml.log")"; continue; }
    [ "$(jq -r type "$json")" = object ] || { fault "${file#"$dir"/} is no mapping"; continue; }
    type=$(jq -r '.ManifestType // ""' "$json")
    at=$(jq -r '.ManifestVersion // "" | tostring' "$json")
    by_definition "$json" "${file#"$dir"/}" "winget-$at:$type"
    this_id=$(jq -r '.PackageIdentifier // ""' "$json") this_version=$(jq -r '.PackageVersion // "" | tostring' "$json")
    [ -z "$id" ] || [ "$this_id.$this_version.$at" = "$id.$version.$schema" ] ||
        fault "${file#"$dir"/} is of $this_id $this_version (schema $at), the others of $id $version (schema $schema)"
    id=$this_id version=$this_version schema=$at
    case $type in
    version) want=$id.yaml locale=${locale:-$(jq -r '.DefaultLocale' "$json")} ;;
    defaultLocale) want=$id.locale.$(jq -r '.PackageLocale' "$json").yaml ;;
    installer) want=$id.installer.yaml ;;
    *) want='' ;;
    esac
    [ "${file##*/}" = "$want" ] || fault "${file#"$dir"/} is the $type manifest, which winget's repository names $want"
    [ "$type" = installer ] || continue
    jq -r '.Installers[]? | . as $i | .NestedInstallerFiles[]? |
        [$i.Architecture, $i.InstallerUrl, ($i.InstallerSha256 | tostring), .RelativeFilePath] | map(tostring) | join("\t")' "$json" |
        while IFS='	' read -r arch address sum path; do
            zip=$(zip_of "$address") || { fault "${file#"$dir"/}: $address names no zip of $dir"; continue; }
            echo "$zip" >>"$work/covered"
            case ${zip%.zip} in *-"$version"-win*) ;; *) fault "${file#"$dir"/}: $zip is not of version $version" ;; esac
            [ "$(echo "$sum" | tr A-F a-f)" = "$(sha256 "$dir/$zip")" ] ||
                fault "${file#"$dir"/}: the $arch installer's InstallerSha256 is not $zip's SHA-256"
            inside=$(printf '%s\n' "$path" | tr '\134' /)
            if ! unzip -Z1 "$dir/$zip" | grep -qxF "$inside"; then
                fault "${file#"$dir"/}: the $arch installer's RelativeFilePath $path is not in $zip"
                continue
            fi
            format=$(exe_arch "$dir/$zip" "$inside")
            [ "$format" = "$arch" ] || fault "${file#"$dir"/}: the installer of $zip says $arch, but $path is $format"
        done
done
[ -z "$locale" ] || [ -f "$dir/winget/$id.locale.$locale.yaml" ] ||
    fault "winget/$id.yaml names the default locale $locale, whose manifest $id.locale.$locale.yaml is not there"
sort -u "$work/covered" | comm -23 "$work/zips" - | while IFS= read -r zip; do fault "winget's manifests have no installer of $zip"; done

# scoop: one app manifest.
: >"$work/covered"
set -- "$dir"/scoop/*.json
[ -f "$1" ] || fault "$dir/scoop holds no manifest"
for file; do
    [ -f "$file" ] || continue
    jq -e type "$file" >/dev/null 2>"$work/json.log" ||
        { fault "${file#"$dir"/} does not parse as JSON: $(tail -n 1 "$work/json.log")"; continue; }
    by_definition "$file" "${file#"$dir"/}" scoop:app
    [ -z "$version" ] || [ "$(jq -r .version "$file")" = "$version" ] ||
        fault "${file#"$dir"/} is of version $(jq -r .version "$file"), winget's manifests of $version"
    jq -r '.architecture // {} | to_entries[] | [.key, .value.url, .value.hash, .value.extract_dir, .value.bin] | map(tostring) | join("\t")' "$file" |
        while IFS='	' read -r arch address sum folder bin; do
            zip=$(zip_of "$address") || { fault "${file#"$dir"/}: $arch's url $address names no zip of $dir"; continue; }
            echo "$zip" >>"$work/covered"
            [ "$sum" = "$(sha256 "$dir/$zip")" ] || fault "${file#"$dir"/}: $arch's hash is not $zip's SHA-256"
            unzip -Z1 "$dir/$zip" | grep -qxF "$folder/" ||
                { fault "${file#"$dir"/}: $arch's extract_dir $folder is not a folder of $zip"; continue; }
            unzip -Z1 "$dir/$zip" | grep -qxF "$folder/$bin" ||
                { fault "${file#"$dir"/}: $arch's bin $bin is not in $folder of $zip"; continue; }
            case $(exe_arch "$dir/$zip" "$folder/$bin") in
            x64) format=64bit ;;
            x86) format=32bit ;;
            *) format='no 32bit or 64bit exe' ;;
            esac
            [ "$format" = "$arch" ] || fault "${file#"$dir"/}: $zip's entry is $arch, but its $bin is $format"
        done
done
sort -u "$work/covered" | comm -23 "$work/zips" - | while IFS= read -r zip; do fault "scoop's manifest has no entry of $zip"; done

[ ! -s "$work/faults" ] || die "the manifests are not those of the zips in $dir"
echo "$me: the manifests in $dir are those of its zips: $(paste -s -d ' ' "$work/zips")"
