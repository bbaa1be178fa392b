# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The plants of table.sh that take more than one command, each run in its
# row's folder by run.sh, which has set the variables of the row's place.
# shellcheck disable=SC2034,SC2154,SC2317 # the variables are run.sh's; the plants are called by the table

# In a copy of a packaged build's record (rebuild).
without_source_release() { # the source release that the record names, gone from beside it
    rm -- "$(sed -n 's/^X-Tiered-Source-Release: //p' "${record##*/}")"
}

# In a clone tagged as a release is, with a key of its own (publish):
# each runs the command that must be refused.
passphrase_key() { # publish.sh with a key that has a passphrase, where there is no terminal to ask it on
    local key
    gpg --batch --pinentry-mode loopback --passphrase secret --quick-generate-key 'Pat Doe <pat@example.org>' ed25519 sign 1d 2>/dev/null &&
        gpgconf --kill gpg-agent &&
        key=$(gpg --batch --with-colons --list-keys pat@example.org | awk -F: '$1 == "fpr" { print $10; exit }') &&
        env -u GPG_TTY setsid sh packaging/publish.sh --maintainer="$maintainer" --key="$key" </dev/null
}
renamed_dsc() { # sources.sh with a .dsc of another version, renamed as the one that the record names
    mkdir "$work/renamed" && (
        cd "$work/renamed" &&
            printf 'X-Tiered-Build-Origin: Debian 13 (trixie)\nX-Tiered-Built-Using: glibc (= 0.0-0)\n' >record.buildinfo &&
            mkdir sources && echo glibc >sources/glibc_0.0.orig.tar.xz &&
            printf 'Format: 3.0 (quilt)\nSource: glibc\nVersion: 0.0-1\nChecksums-Sha256:\n %s 6 glibc_0.0.orig.tar.xz\n' \
                "$(sha256sum <sources/glibc_0.0.orig.tar.xz | cut -d' ' -f1)" >sources/glibc_0.0-0.dsc
    ) && sh packaging/sources.sh "$work/renamed/sources" "$work/renamed/record.buildinfo"
}
