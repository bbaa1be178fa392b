# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The plants of test/faults/table.sh that are longer than a command.

# The packaged build's record names a package of an architecture that no
# build uses, as one made in a clean room for every preset named theirs.
foreign_package_in_record() {
    set -- tiered-*-*.buildinfo
    [ -f "$1" ] || return 1
    sed -i 's/^Installed-Build-Depends:$/&\n gcc-14-base:s390x (= 14.2.0-19),/' "$1"
}

# rebuild.sh's clean room makes, in place of the release again, the
# release's own files beside the record, the .deb or zip with a byte more:
# as a rebuild with another toolchain would, with no fresh Debian made.
rebuild_makes_other_bytes() {
    grep -q '^clean_room() {$' packaging/lib.sh || return 1
    sed -i '/^clean_room() {$/a\
    mkdir "$1/made" && cp "$(dirname "$record")"/tiered[-_]* "$1/made/" &&\
        for other in "$1"/made/*.deb "$1"/made/*.zip; do [ ! -f "$other" ] || printf x >>"$other"; done\
    return' packaging/lib.sh
}
