#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# Makes a release again from its build record, as anyone can, in a fresh
# minimal Debian, and compares what it made with the record, as
# packaging/README.md says ("Making a release again": the arguments, the
# archive, and what fails it).  A record comes with a download: it is
# read as data, and nothing of it runs as a command.
#
#   sh packaging/rebuild.sh [--archive=SOURCES] RECORD [SOURCE_RELEASE] [OUT]
#
# It needs mmdebstrap, as root (or where mmdebstrap's unshare mode works),
# and apt.

set -eu
export LC_ALL=C
me=rebuild.sh
here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=lib.sh
. "$here/lib.sh"

archive=''
options "archive" "$@"
shift "$options_used"
usage="usage: sh packaging/rebuild.sh [--archive=SOURCES] RECORD [SOURCE_RELEASE] [OUT]"
[ $# -ge 1 ] || die "$usage"
[ $# -le 3 ] || { shift 3 && die "unknown argument: $*; $usage"; }
[ -z "$archive" ] || [ -f "$archive" ] || die "no file $archive, of apt's sources"
[ -f "$1" ] || die "no record $1"
record=$(realpath "$1")
name=${record##*/}
out=$(realpath -m "${3:-$here/../build/rebuilt/${name%.buildinfo}}")
# The mark of a folder that rebuild.sh made.
mark=.rebuild.sh-out
empty_or "$out" [ -f "$out/$mark" ] ||
    die "$out is not a folder that rebuild.sh made, and is not empty: give a new folder as OUT"
field() { record_field "$record" "$1"; }
release=$(field X-Tiered-Source-Release)
preset=$(field X-Tiered-Release-Preset)
codename=$(record_origin "$record")
[ -n "$release" ] || die "$record names no source release (X-Tiered-Source-Release)"
[ -n "$preset" ] || die "$record names no release preset (X-Tiered-Release-Preset): it was not made by a release preset"
case $preset in *[!a-z0-9-]*) die "$record names a release preset that no preset is called: $preset" ;; esac
case $codename in '' | *[!a-z]*) die "$record does not say which Debian release made it (X-Tiered-Build-Origin)" ;; esac
case $release in tiered-*.tar.gz) ;; *) die "$record names a source release that is not one: $release" ;; esac
source_release=$(realpath -m "${2:-$(dirname "$record")/$release}")
[ -f "$source_release" ] || [ -n "${2-}" ] ||
    die "the source release $release is not beside the record: put it in $(dirname "$record")/, or give its path (SOURCE_RELEASE)"
[ -f "$source_release" ] || die "no source release $source_release"
command -v mmdebstrap >/dev/null || die "a rebuild needs mmdebstrap: install mmdebstrap"

# The sources are those that the record names.
want=$(record_files "$record" | awk -v name="$release" '$3 == name { print $1 }')
[ "$(sha256sum <"$source_release" | cut -d' ' -f1)" = "$want" ] ||
    die "$source_release is not the source release that $record names"

# What to install: every package at the version recorded, and what
# Build-Depends declares, its choices as apt takes them.
work=$(mktemp -d) || exit 1
scratch "$work"
mkdir "$work/in"
record_lines "$record" Installed-Build-Depends | sed -n 's/^\([^ ]*\) (= \([^)]*\)),\{0,1\}$/\1=\2/p' >"$work/in/pinned"
[ -s "$work/in/pinned" ] || die "$record names no package (Installed-Build-Depends)"
# The settings, each a cache variable that the release step takes.
record_lines "$record" X-Tiered-Release-Settings >"$work/in/settings"
while IFS= read -r setting; do
    case $setting in
    TIERED_MAINTAINER=*) ;;
    *) die "$record names a setting that the release step does not take: $setting" ;;
    esac
done <"$work/in/settings"
echo "$preset" >"$work/in/preset"
field X-Tiered-Build-Depends >"$work/in/declared"
# Package names and versions, as Debian spells them, and nothing that apt
# would take as an option.
! grep -v -E '^[a-z0-9][a-z0-9+.-]*(:[a-z0-9]+)?=[A-Za-z0-9.+~:-]+$' "$work/in/pinned" ||
    die "$record names the packages above in a form that no Debian package has"
tr ',|' '\n' <"$work/in/declared" | sed -e 's/([^)]*)//' -e 's/ //g' -e '/^$/d' >"$work/names"
! grep -v -E '^[a-z0-9][a-z0-9+.-]*(:[a-z0-9]+)?$' "$work/names" ||
    die "$record's Build-Depends names the packages above in a form that no Debian package has"
! grep -q -v -E '^[][a-z0-9+.:~ ,|()<>=-]*$' "$work/in/declared" ||
    die "$record's Build-Depends is not in the form that Debian's Build-Depends has"
case $(field Build-Architecture) in '' | *[!a-z0-9]*) die "$record names no Build-Architecture" ;; esac
# The architectures of the packages that it names, the declared ones too
# (the win32 workflow's Wine, wine32:i386, which runs its tests).
architectures=$( (dpkg --print-architecture; field Build-Architecture; sed -n 's/^[^:=]*:\([a-z0-9]*\)=.*/\1/p' "$work/in/pinned"
    sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' "$work/names") | sort -u | paste -s -d, -)
# A build uses the packages of its own architectures alone: the builder's,
# the program's and those that its preset declares.  A record that names
# others (as one made in a clean room for several presets did) is said to:
# the rebuild installs them too.
own=" $(field Build-Architecture) $(field Architecture) $(sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' "$work/names" | paste -s -d' ' -) all "
foreign=$(sed -n 's/^\([^:=]*:\([a-z0-9]*\)\)=.*/\2 \1/p' "$work/in/pinned" | while read -r a package; do
    case $own in *" $a "*) ;; *) echo "$package" ;; esac
done | paste -s -d' ' -)
[ -z "$foreign" ] || echo "$me: warning: $record names packages of architectures that its build does not use, which the rebuild installs too: $foreign" >&2
cp "$source_release" "$work/in/source.tar.gz"
if [ -n "$archive" ]; then
    cp "$archive" "$work/sources.list"
else
    debian_sources deb "$codename" >"$work/sources.list"
fi

# The versions that the archive lacks stop the rebuild before a fresh
# Debian is made for it, each named: this machine's apt reads the
# archive's lists into a folder of the rebuild's own, with no package
# installed and none of the machine's sources or pins.
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
: >"$work/apt/status"
set -- -o Dir::Etc::SourceList="$work/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::Etc::Preferences=/nonexistent -o Dir::Etc::PreferencesParts=/nonexistent \
    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o Dir::State::status="$work/apt/status" \
    -o APT::Architectures="$architectures" -o Debug::NoLocking=true
apt-get -q "$@" update >"$work/apt/log" 2>&1 ||
    die "apt could not read the archive's lists: $(grep '^E: ' "$work/apt/log" | head -n 3)"
# shellcheck disable=SC2046 # the packages, in a form checked above
apt-cache "$@" show $(cat "$work/in/pinned") 2>/dev/null |
    awk '
        /^Package: / { package = $2 }
        /^Architecture: / { arch = $2 }
        /^Version: / { version = $2 }
        # A name without its architecture is also that of a package of
        # another, where this machine has none of its own (wine32), as apt takes it.
        /^$/ && package != "" {
            print package ":" arch "=" version
            print package "=" version
            package = ""
        }' | sort -u >"$work/found"
sort -u "$work/in/pinned" | comm -23 - "$work/found" >"$work/missing"
[ ! -s "$work/missing" ] ||
    die "the archive lacks these versions, which $record names: $(paste -s -d ' ' "$work/missing")"

# In the fresh Debian: the versions that the record names, what
# Build-Depends declares, and the release command on the sources.
cat >"$work/in/run" <<'EOF'
set -eu
apt-get install -y --no-install-recommends $(cat /work/pinned)
apt-get satisfy -y --no-install-recommends "$(cat /work/declared)"
mkdir /rebuild && cd /rebuild && tar -xzf /work/source.tar.gz
cd */
preset=$(cat /work/preset)
set --
while IFS= read -r setting; do
    set -- "$@" "-D$setting"
done </work/settings
cmake --preset "$preset" "$@"
cmake --workflow --preset "$preset"
mkdir /made && cp build/*/tiered[-_]* /made/
EOF
log=$work/log
if ! clean_room "$work" "$codename" "$architectures" /dev/null >"$log" 2>&1; then
    tail -n 30 "$log" >&2
    die "the rebuild failed"
fi

# A rebuild is judged as rebuilders judge one: by the packages' bytes, as
# the record's checksums give them; where they differ, and the release's
# files are beside the record, diffoscope shows how.
rm -rf "$out" && mkdir -p "$out" && echo "made by $me from $name" >"$out/$mark" && cp "$work"/made/* "$out/"
record_files "$record" | sed 's/^\([0-9a-f]*\) [0-9]* /\1  /' >"$work/sums"
files=$(record_files "$record" | cut -d' ' -f3- | paste -s -d' ' -)
given=$(dirname "$record")
if ! (cd "$out" && sha256sum -c --quiet "$work/sums") >"$work/sums.log" 2>&1; then
    cat "$work/sums.log" >&2
    # shellcheck disable=SC2086 # the files' names, which hold no space
    if (cd "$given" && sha256sum -c --quiet "$work/sums") >/dev/null 2>&1; then
        compare_builds "$given" "$out" '' $files || true
    else
        echo "$me: the files that $name lists are not beside it whole, to show how the rebuild's differ" >&2
    fi
    die "the rebuild made other bytes than $record says; they are in $out"
fi
# Its record: what the build used must be what the given one names: each
# package that it names, at its version (the fresh Debian may have more:
# mmdebstrap takes the first of a choice, usrmerge for Debian 12's
# "usrmerge | usr-is-merged", where the builder had the other), what the
# preset declares, the sources, the commit, the preset and its settings.
# The rest, less what dpkg-genbuildinfo says of the builder, and where the
# sources' time came from (a rebuild builds the source release), is said
# where it differs.
rebuilt=$out/$name
[ -f "$rebuilt" ] || die "the rebuild made no record $name"
record_lines "$record" Installed-Build-Depends | sed 's/,$//' | sort >"$work/packages.record"
record_lines "$rebuilt" Installed-Build-Depends | sed 's/,$//' | sort >"$work/packages.rebuilt"
lacking=$(comm -23 "$work/packages.record" "$work/packages.rebuilt" | paste -s -d, - | sed 's/,/, /g')
[ -z "$lacking" ] ||
    die "the rebuild made the same bytes, but its record, $rebuilt, does not name these packages that $record names, at those versions: $lacking; the rebuild did not use what the record says"
used="X-Tiered-Build-Depends X-Tiered-Built-Using X-Tiered-Commit X-Tiered-Release-Preset X-Tiered-Release-Settings"
mkdir "$work/used.given" "$work/used.made"
# shellcheck disable=SC2086 # the fields' names
record_only "$record" $used >"$work/used.given/$name"
# shellcheck disable=SC2086
record_only "$rebuilt" $used >"$work/used.made/$name"
compare_builds "$work/used.given" "$work/used.made" '' "$name" ||
    die "the rebuild made the same bytes, but its record, $rebuilt, names other sources or build settings than $record, as above: the rebuild did not use what the record says"
if ! compare_builds "$given" "$out" X-Tiered-Source-Date "$name"; then
    extra=$(comm -13 "$work/packages.record" "$work/packages.rebuilt" | paste -s -d, - | sed 's/,/, /g')
    echo "$me: warning: the rebuild made the same bytes from every package, at its version, that $record names, and from the same sources and settings; its record, $rebuilt, differs from that one as above${extra:+, naming these packages too, which the fresh Debian has and the machine that made the release did not: $extra}" >&2
    echo "$me: the rebuild in a fresh Debian $codename made the same bytes, from the packages that $record names"
    exit 0
fi
# A signed release's zips: the rebuilt ones with the signatures published
# beside the record are the published bytes.
for signature in "$(dirname "$record")"/tiered-*-win*.exe.p7s; do
    [ -f "$signature" ] || continue
    zip=${signature##*/} && zip=${zip%.exe.p7s}.zip
    [ ! -f "$out/$zip" ] || sh "$here/authenticode.sh" --attach --signatures="$(dirname "$record")" "$out/$zip" "$out/signed"
done
echo "$me: the rebuild in a fresh Debian $codename made the same bytes and record as $record says"
