#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The release: this build's packages, made from a staged install of it, an
# SBOM for each, the source release, and the build record that says what
# made them, each with its .sha256.  The build's target 'packages', which
# the release presets turn on, runs it:
#
#   release.sh --build=DIR --version=V --date=YYYY-MM-DD --description=TEXT --system=NAME
#              [--deb=ARCH] --static=ON|OFF [--ninja=NINJA] --cmake=CMAKE
#              [--maintainer='NAME <ADDRESS>'] [--preset=NAME]
#              [--build-depends=LIST]
#
# For Linux it writes tiered-V-NAME.tar.gz and tiered_V_ARCH.deb, for
# Windows (no --deb) tiered-V-NAME.zip; beside them the source release
# tiered-V.tar.gz and the record tiered-V-NAME.buildinfo.  The same
# sources and toolchain give the same bytes whoever builds them, wherever,
# whenever: every file and folder gets the sources' time and a plain mode,
# and every archive is written in name order, owned by root, with nothing
# of the builder in it.  packaging/README.md says what each holds.
#
# Everything is made in the stage folder and checked (check.sh) before it
# takes the place of the last release in one step (9.), one packaging run
# at a time, as packaging/README.md ("The release step") says.

set -eu
export LC_ALL=C TZ=UTC0
umask 022
me=release.sh
here=$(cd "$(dirname "$0")" && pwd -P)
src=$(dirname "$here")
# shellcheck source=lib.sh
. "$here/lib.sh"

build='' version='' date='' description='' system='' deb='' static='' ninja='' cmake='' maintainer='' preset='' build_depends=''
options "build version date description system deb static ninja cmake maintainer preset build-depends" "$@"
shift "$options_used"
# Depfiles and dpkg's answers are lists of paths, a line each; a path
# that holds a line end or a backslash cannot be told apart in them.
newline='
'
case $src$build in
*"$newline"* | *\\*) die "the source or build folder's path holds a line end or a backslash: build elsewhere" ;;
esac
# The maintainer as given, which the record keeps; a line end would end
# its field.
case $maintainer in *"$newline"*) die "TIERED_MAINTAINER holds a line end" ;; esac
given_maintainer=$maintainer
build=$(cd "$build" && pwd -P)
name=tiered-$version-$system
source_release=tiered-$version.tar.gz
arch=${deb:-$(dpkg --print-architecture)}

needs() { # command package
    command -v "$1" >/dev/null || die "making the packages needs $1: install $2"
}
needs dpkg-query dpkg
needs dpkg-genbuildinfo dpkg-dev
needs gzip gzip
needs jq jq
needs objdump binutils
needs tar tar
if [ -n "$deb" ]; then
    needs dpkg-deb dpkg
    needs dpkg-gencontrol dpkg-dev
else
    needs zip zip
    needs zipinfo unzip
    needs mandoc mandoc
fi

needs flock util-linux
exec 9>"$build/packages.lock"
if ! flock -n 9; then
    echo "$me: waiting for the other packaging run in $build to end" >&2
    flock 9
fi
stage=$build/stage
out=$stage/out
facts=$stage/facts
rm -rf "$stage"
mkdir -p "$out" "$facts"
# A release's folder that no link names is one that a killed run left.
in_place=$(readlink "$build/release" 2>/dev/null) || in_place=''
for folder in "$build"/release.??????; do
    [ ! -d "$folder" ] || [ "${folder##*/}" = "$in_place" ] || rm -rf "$folder"
done
trap 'rm -rf "$stage"; exit 129' HUP
trap 'rm -rf "$stage"; exit 130' INT
trap 'rm -rf "$stage"; exit 143' TERM

# 1. The sources and their time.  From git: the commit and its time, and
# whether the tree has changes that no commit holds, which mark the
# commit -dirty.  From an export made by git archive: the line that git
# wrote into packaging/source-commit.  SOURCE_DATE_EPOCH overrides the
# time; without any, the date of this version's changelog entry.
commit=unknown commit_time='' git=''
exported=$(cat "$src/packaging/source-commit")
case $exported in
[0-9a-f]*' '[0-9]*)
    commit=${exported%% *} commit_time=${exported#* }
    from="the time of commit $commit, from the export"
    ;;
*)
    # Git refuses a checkout owned by another user unless told it is safe;
    # the build runs this tree's code anyway, so trusting it adds nothing.
    in_git() { git -c safe.directory="$src" -C "$src" "$@"; }
    if [ -e "$src/.git" ] && command -v git >/dev/null && log=$(in_git log -1 --format='%H %ct' 2>/dev/null); then
        commit=${log%% *} commit_time=${log#* } git=yes
        if [ -n "$(in_git status --porcelain --untracked-files=no)" ]; then
            commit=$commit-dirty
            echo "$me: warning: the tree has changes that no commit holds: the packages" \
                "and their record say ${commit}, and nobody can make them again from a commit." >&2
        fi
        from="the time of commit ${commit%-dirty}"
    fi
    ;;
esac
if [ -n "${SOURCE_DATE_EPOCH-}" ]; then
    time=$SOURCE_DATE_EPOCH from="from SOURCE_DATE_EPOCH"
elif [ -n "$commit_time" ]; then
    time=$commit_time
else
    time=$(date -u -d "$date" +%s) from="this version's date, as no commit was known"
    echo "$me: warning: neither git nor an export of a commit tells the sources' time, and" \
        "SOURCE_DATE_EPOCH is not set: the packages carry this version's date, $date," \
        "and name no commit." >&2
fi
case $time in '' | *[!0-9]*) die "the sources' time is not a number of seconds: $time" ;; esac
export SOURCE_DATE_EPOCH="$time"

# 2. The headers that tiered's own code was compiled from, as the build's
# dependency files list them (Ninja keeps them in its log), by their real
# paths, without the tree's and the build's own files.
if [ -n "$ninja" ]; then
    "$ninja" -C "$build" -t deps | awk '
        /^[^ ]/ { own = index($0, "CMakeFiles/tiered.dir/") == 1 || index($0, "CMakeFiles/tiered_lib.dir/") == 1 }
        own && /^    / { print substr($0, 5) }'
else
    # Make's dependency files escape a space or # with a backslash and a
    # $ as $$, and continue a line with a backslash at its end.
    for depfile in "$build"/CMakeFiles/tiered.dir/src/*.d "$build"/CMakeFiles/tiered_lib.dir/src/*.d; do
        awk '
            { text = text (sub(/\\$/, "") ? $0 " " : $0 "\n") }
            END {
                text = substr(text, index(text, ": ") + 2)
                for (i = 1; i <= length(text); i++) {
                    c = substr(text, i, 1)
                    next_c = substr(text, i + 1, 1)
                    if (c == "\\" && (next_c == " " || next_c == "\t" || next_c == "#")) { path = path next_c; i++ }
                    else if (c == "$" && next_c == "$") { path = path c; i++ }
                    else if (c == " " || c == "\t" || c == "\n") { if (path != "") print path; path = "" }
                    else path = path c
                }
                if (path != "") print path
            }' "$depfile"
    done
fi | while IFS= read -r file; do
    (cd "$build" && realpath "$file")
done | sort -u >"$facts/inputs"
awk -v src="$src/" -v build="$build/" 'index($0, src) != 1 && index($0, build) != 1' "$facts/inputs" >"$facts/headers"
[ -s "$facts/headers" ] || die "the build's dependency files name no header: build tiered first"
# Never a program older than what it was compiled from, whoever runs this.
program=$build/tiered
[ -n "$deb" ] || program=$program.exe
[ -f "$program" ] || die "no program: $program"
tr '\n' '\0' <"$facts/inputs" | xargs -0 sh -c 'find "$@" -prune -newer "$0"' "$program" >"$facts/newer"
[ ! -s "$facts/newer" ] ||
    die "$program is older than $(head -n 1 "$facts/newer"), which it is built from: build tiered, then pack it"

# 3. The notices of the code that the link took in besides tiered's own,
# and of the headers that it was compiled from: tiered's, and, where the
# C++ library is linked in, all of the C++ library's, whose archive keeps
# no record of the headers that its members instantiate.
[ -s "$build/tiered.map" ] || die "no link map: $build/tiered.map"
cp "$facts/headers" "$facts/notice-headers"
if grep -q '^LOAD /.*/libstdc++\.a$' "$build/tiered.map"; then
    # Its folders: .../c++/, or .../c++/VERSION/ where there is one.
    sed -n 's|^\(/.*/c++\)/\([0-9][^/]*/\)\{0,1\}.*|\1/\2|p' "$facts/headers" | sort -u | while IFS= read -r dir; do
        find "$dir" -type f
    done >>"$facts/notice-headers"
    sort -u -o "$facts/notice-headers" "$facts/notice-headers"
fi
case $commit in
unknown) commit_label="a commit that no one knows" ;;
*-dirty) commit_label="${commit%-dirty}, with changes that no commit holds" ;;
*) commit_label=$commit ;;
esac
sh "$here/notices.sh" --map="$build/tiered.map" --headers="$facts/notice-headers" --arch="$arch" --static="$static" \
    --version="$version" --source-release="$source_release" --commit="$commit_label" \
    --out="$stage/notices" --facts="$facts"

# 4. The files as they are installed, stripped, with the man page
# compressed; every file and folder gets the sources' time and a plain mode.
stage_install() { # prefix, components...
    prefix=$1
    shift
    for component; do
        "$cmake" --install "$build" --prefix "$prefix" --component "$component" --strip >/dev/null
    done
    find "$prefix" -name '*.1' -exec gzip -9 -n {} +
}
normalise() { # root
    chmod -R u+rwX,go+rX,go-w "$1"
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
tarball() { # folder: the .tar.gz of the folder below the current one, on standard output
    tar --create --sort=name --format=gnu --owner=0 --group=0 --numeric-owner \
        --mtime="@$SOURCE_DATE_EPOCH" --file="$stage/tarball.tar" "$1"
    gzip -9 -n <"$stage/tarball.tar"
    rm "$stage/tarball.tar"
}

# 5. The archive: the program, its documents, LICENSE and the notices;
# for Windows, in the layout and the texts of Windows (windows.sh).
archive=$stage/archive
stage_install "$archive/$name" runtime licence
docdir=$(dirname "$(find "$archive" -name LICENSE)")
cp -R "$stage/notices/NOTICE" "$stage/notices/third-party" "$docdir/"
[ -n "$deb" ] || sh "$here/windows.sh" --folder="$archive/$name" --man="$build/tiered.1"
normalise "$archive"
if [ -n "$deb" ]; then
    packs="$name.tar.gz"
    (cd "$archive" && tarball "$name") >"$out/$name.tar.gz"
else
    packs="$name.zip"
    # Without -X a zip records its builder's user and group.
    (cd "$archive" && find "$name" | sort | zip -X -9 -q -@ "$out/$name.zip")
fi

# 6. The Debian package: the runtime files under /usr; Debian's copyright
# file, which is the licence, NOTICE and the notices it names; the
# changelog, made from this version's entry in CHANGELOG.md; and, for a
# static program, the lintian overrides that say why it is one.
if [ -n "$deb" ]; then
    # Staged as debhelper stages it, where dpkg-shlibdeps expects it.
    root=$stage/debian/tiered
    stage_install "$root/usr" runtime
    docdir=$(dirname "$(find "$root" -name README.md)")
    deb_copyright "$src/LICENSE" "$stage/notices" >"$docdir/copyright"
    if [ -z "$maintainer" ]; then
        maintainer=$unset_maintainer
        echo "$me: warning: TIERED_MAINTAINER is not set: the .deb names no maintainer" \
            "('$maintainer'), as is right for packages of your own; whoever publishes" \
            "them configures with -DTIERED_MAINTAINER='Name <address>' (BUILDING.md)." >&2
    fi
    mkdir -p "$stage/debian"
    {
        printf 'tiered (%s) unstable; urgency=medium\n\n' "$version"
        awk -v version="$version" '
            /^## / { entry = index($0, "## " version " - ") == 1; next }
            entry && /^- / { print "  * " substr($0, 3); next }
            entry && /^  / { print "  " $0; next }
            entry && NF { print "  " $0 }' "$src/CHANGELOG.md"
        printf '\n -- %s  %s\n' "$maintainer" "$(date -u -d "@$SOURCE_DATE_EPOCH" -R)"
    } >"$stage/debian/changelog"
    gzip -9 -n <"$stage/debian/changelog" >"$docdir/changelog.gz"
    if [ "$static" = ON ]; then
        mkdir -p "$root/usr/share/lintian/overrides"
        cp "$src/packaging/deb/lintian-overrides" "$root/usr/share/lintian/overrides/tiered"
    fi
    # The control data: packaging/deb/control, which dpkg-gencontrol
    # completes (the version from the changelog, Installed-Size as it
    # counts it); a static program's Built-Using, a dynamic one's Depends.
    built_using='' depends=''
    cp "$src/packaging/deb/control" "$stage/debian/control"
    if [ "$static" = ON ]; then
        built_using=$(paste -s -d, "$facts/sources" | sed 's/,/, /g')
    else
        depends=$(cd "$stage" && dpkg-shlibdeps -O debian/tiered/usr/bin/tiered | sed -n 's/^shlibs:Depends=//p')
        [ -n "$depends" ] || die "dpkg-shlibdeps found nothing that a dynamic tiered needs"
    fi
    mkdir "$root/DEBIAN"
    (cd "$stage" && dpkg-gencontrol -ptiered -Pdebian/tiered -f"$stage/debian/files" -T"$stage/debian/substvars" \
        -DArchitecture="$deb" -V"tiered:Maintainer=$maintainer" -V"tiered:Description=$description" \
        -V"tiered:Built-Using=$built_using" -V"shlibs:Depends=$depends") ||
        die "dpkg-gencontrol could not make the .deb's control file"
    (cd "$root" && find usr -type f | sort | tr '\n' '\0' | xargs -0 md5sum) >"$root/DEBIAN/md5sums"
    normalise "$root"
    packs="$packs tiered_${version}_$deb.deb"
    # Its temporary files in the stage, which goes however release.sh ends.
    TMPDIR=$stage dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$out/tiered_${version}_$deb.deb" >/dev/null
fi

# 7. The source release: the files of the commit as git archive gives
# them, packaging/source-commit filled in as git archive fills it, and
# packed as the packages are, so that an export packs the same bytes.  An
# export, which has no git, packs its own files; a tree with changes packs
# them, and says so in source-commit.
tree=$stage/source/tiered-$version
mkdir -p "$tree"
copy() { # the files named on standard input, NUL-terminated, from the tree; those it lacks are not copied
    (cd "$src" && xargs -0 sh -c 'for f; do [ ! -e "$f" ] || cp -P --parents -t "$0" "$f"; done' "$tree")
}
if [ -n "$git" ]; then
    in_git ls-files -z | copy
    echo "$commit $commit_time" >"$tree/packaging/source-commit"
else
    # Without the build, nor what the tree's .gitignore files name, each
    # a path from its own folder.
    set -- -path ./.git -o -path "./${build#"$src"/}"
    for ignore in $(cd "$src" && find . -name .gitignore); do
        # shellcheck disable=SC2013 # the paths hold no space
        for path in $(sed -n 's|^/\([^#*?]*[^/]\)/\{0,1\}$|\1|p' "$src/$ignore"); do
            set -- "$@" -o -path "${ignore%/.gitignore}/$path"
        done
    done
    (cd "$src" && find . \( "$@" \) -prune -o ! -type d -print0) | copy
fi
normalise "$stage/source"
(cd "$stage/source" && tarball "tiered-$version") >"$out/$source_release"

# 8. An SBOM for each package, and the record of the build.
for pack in $packs; do
    sh "$here/sbom.sh" --package="$out/$pack" --facts="$facts" --version="$version" --description="$description" \
        --epoch="$SOURCE_DATE_EPOCH" --out="$out/$pack.cdx.json"
done
sbom_packs=$(for pack in $packs; do echo "$pack.cdx.json"; done)
set --
for pack in $source_release $packs $sbom_packs; do set -- "$@" "$out/$pack"; done
sh "$here/record.sh" --out="$out/$name.buildinfo" --facts="$facts" --version="$version" --system="$system" \
    --commit="$commit" --arch="$arch" --source-date="$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" +%Y-%m-%dT%H:%M:%SZ)), $from" \
    --preset="$preset" --build-depends="$build_depends" --maintainer="$given_maintainer" "$@"

# 9. Checked, with a checksum each, and in place of the last release:
# nothing of it stays to be mistaken for this one's.
sh "$here/check.sh" --build="$build" --out="$out" --record="$out/$name.buildinfo" --headers="$facts/notice-headers" --arch="$arch"
for file in $source_release $packs $sbom_packs "$name.buildinfo"; do
    (cd "$out" && sha256sum "$file" >"$file.sha256")
done
# In one step, which an interrupt either meets done or not done: the
# release's files are in a folder of their own, release.XXXXXX, which the
# link release names; renaming a new link over it (rename(2)) puts this
# release in place of the last.  The build folder's names of the files,
# which the documents and scripts use, are links through release: the
# same names switch with it.  Only a new name waits for its link, a
# file's before its checksum's, and a name that this release lacks goes
# once it dangles.
last=$(readlink "$build/release" 2>/dev/null) || last=''
made=$(mktemp -d "$build/release.XXXXXX")
mv -T "$out" "$made"
ln -s "${made##*/}" "$stage/release"
mv -T "$stage/release" "$build/release" || die "could not put the release in place: $build/release"
# Only a folder of this script's making, whatever the link said.
case $last in release.??????) rm -rf "${build:?}/$last" ;; esac
files=" $(for file in $source_release $packs $sbom_packs "$name.buildinfo"; do printf '%s %s.sha256 ' "$file" "$file"; done)"
for old in "$build"/tiered-[0-9]* "$build"/tiered_[0-9]*; do
    # The last release's names that this one lacks, dangling now; in a
    # folder from before these links, its files, those that no link of
    # this release's replaces.
    if [ -L "$old" ]; then
        [ -e "$old" ] || rm -f "$old"
    elif [ -e "$old" ]; then
        case $files in *" ${old##*/} "*) ;; *) rm -f "$old" ;; esac
    fi
done
for file in $source_release $packs $sbom_packs "$name.buildinfo"; do
    for link in "$file" "$file.sha256"; do
        [ "$(readlink "$build/$link")" = "release/$link" ] && continue
        ln -s "release/$link" "$stage/link" && mv -T "$stage/link" "$build/$link"
    done
    echo "$me: $build/$file"
done
# What the packages were made from is in them: only the facts stay, which
# describe what was linked (the rows of test/faults/table.sh read them).
rm -rf "$stage/archive" "$stage/debian" "$stage/notices" "$stage/source"
