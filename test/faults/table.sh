# shellcheck shell=bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults, one a row, which test/faults/run.sh makes and runs:
#
#   row WHERE 'WHAT' 'SAYS' PLANT [ARG...]
#
# PLANT, run in the row's folder, makes the fault WHAT: a command, or a
# function of plants.sh; the check of the place WHERE must then refuse
# it, saying SAYS (any run of white space as one space).  run.sh says
# what each place is and which variables of it a row may use.
# shellcheck disable=SC2016,SC2154 # the variables are run.sh's, set for the row's place

# In a fresh clone of HEAD, the preset configured: it fails, saying so.
row ctest:dev "a release date in CHANGELOG.md with no month 13" "is dated 2027-13-45, which is no day of the calendar" \
    sed -i '0,/^## [0-9]/s/^\(## [0-9.]*\) - .*/\1 - 2027-13-45/' CHANGELOG.md
row ctest:dev "a release date in CHANGELOG.md that February lacks" "is dated 2027-02-31, which is no day of the calendar" \
    sed -i '0,/^## [0-9]/s/^\(## [0-9.]*\) - .*/\1 - 2027-02-31/' CHANGELOG.md

# In a copy of a packaged build's record, beside its source release,
# rebuild.sh.
row rebuild "a record without its source release beside it" "is not beside the record: put it in" \
    without_source_release

# In a clone tagged v$version, with a key $key of $maintainer's, the
# publishing scripts, each stopped before it builds anything.
row publish "a key with a passphrase, and no terminal to ask it on" "it lacks the signature: gpg cannot sign with the key" \
    passphrase_key
row publish "a .dsc of another version, renamed as the record's source" "glibc_0.0-0.dsc is not the source glibc 0.0-0: its Version is 0.0-1, not 0.0-0" \
    renamed_dsc
