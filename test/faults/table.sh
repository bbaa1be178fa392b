# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults: row WHERE 'WHAT' 'SAYS' PLANT [ARG...]

# The build record.
row packages 'a record that names an installed package of an architecture that its build does not use' \
    'the record names gcc-14-base:s390x, of an architecture that the build does not use' foreign_package_in_record
row stage:release 'record.sh takes a file that packages of several architectures share as the first one'"'"'s, not the program'"'"'s architecture'"'"'s (on a machine with packages of other architectures)' \
    'of an architecture that the build does not use' sed -i 's/^native=\$(dpkg --print-architecture)$/&; arch=none/' packaging/record.sh

# Making a release again.
row rebuild 'a rebuild that makes other bytes than the record says, shown by diffoscope' \
    'the rebuild made other bytes than' rebuild_makes_other_bytes
