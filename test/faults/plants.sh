# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The plants of test/faults/table.sh that take more than a line, each run
# in its row's folder.

# in_zip COMMAND: runs COMMAND where each Windows zip of the folder is
# unpacked, and packs it again as release.sh packs it, so that only
# COMMAND's change differs.
in_zip() {
    for in_zip_file in tiered-*-win*.zip; do
        [ -f "$in_zip_file" ] || return 1
        rm -rf in_zip.d && mkdir in_zip.d && unzip -q -d in_zip.d "$in_zip_file" &&
            (cd in_zip.d && sh -c "$1") &&
            (cd in_zip.d && find . -mindepth 1 | sed 's|^\./||' | sort | zip -X -9 -q -@ "../$in_zip_file.new") &&
            mv "$in_zip_file.new" "$in_zip_file" && rm -rf in_zip.d || return 1
    done
}

# manifest_field FILE SED: changes a manifest of winget/ or scoop/ by
# the sed script SED, which must change it.
manifest_field() {
    cp "$1" manifest_field.was && sed -i "$2" "$1" && ! cmp -s "$1" manifest_field.was && rm manifest_field.was
}
