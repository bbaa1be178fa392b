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

# In a copy of a packaged Linux build's outputs, check.sh: what the
# packages and the record say, against what they stand for.
row packages "a source release with a changed src/tier_rule.cpp" "is not the files of commit" \
    in_step in_source_release 'f=$(echo */src/tier_rule.cpp) && echo "// changed" >>"$f"'
row packages "a source release with an extra script" "is not the files of commit" \
    in_step in_source_release 'd=$(echo *) && printf "#!/bin/sh\n" >"$d/extra.sh" && chmod +x "$d/extra.sh"'
row packages "NOTICE without its paragraph on relinking" "lacks its paragraph Relinking." \
    in_step in_archive 'sed -i "/^Relinking\./,\$d" */share/doc/tiered/NOTICE'
row packages "NOTICE naming another commit" "NOTICE does not name commit" \
    in_step in_archive 'sed -i "s/^[0-9a-f]\{40\}\.  The/0123456789abcdef0123456789abcdef01234567.  The/" */share/doc/tiered/NOTICE'
row packages "NOTICE naming another version" "NOTICE does not name tiered" \
    in_step in_archive 'sed -i "1s/.*/tiered 0.9.0/" */share/doc/tiered/NOTICE'
row packages "an SBOM naming another version of tiered" "names tiered 0.9.0, not tiered" \
    record_in_step in_sbom_json '.metadata.component.version = "0.9.0"'
row packages "an SBOM giving tiered another licence" "gives tiered the licence Apache-2.0, not MIT" \
    record_in_step in_sbom_json '.metadata.component.licenses[0].license.id = "Apache-2.0"'
row packages "an SBOM without its libraries" "does not name the libraries that the link took in" \
    record_in_step in_sbom_json '.components |= map(select(.type != "library"))'
row packages "an SBOM naming its libraries at other versions" "does not name the libraries that the link took in" \
    record_in_step in_sbom_json '(.components[] | select(.type == "library") | .version) |= "0.0-0"'
row packages "the record's Md5 of the .deb wrong" "Checksums-Md5 of ${deb##*/} is wrong" \
    in_record 's/^ [0-9a-f]\{32\} \([0-9]* tiered_.*\.deb\)$/ 00000000000000000000000000000000 \1/'
row packages "the record's Sha1 of the .deb wrong" "Checksums-Sha1 of ${deb##*/} is wrong" \
    in_record 's/^ [0-9a-f]\{40\} \([0-9]* tiered_.*\.deb\)$/ 0000000000000000000000000000000000000000 \1/'
row packages "the record naming another commit" "X-Tiered-Commit is 0123456789abcdef0123456789abcdef01234567, not the tree's commit" \
    in_record 's/^X-Tiered-Commit: .*/X-Tiered-Commit: 0123456789abcdef0123456789abcdef01234567/'
row packages "the record naming another preset" "X-Tiered-Release-Preset is linux-arm64, not the build's preset" \
    in_record 's/^X-Tiered-Release-Preset: .*/X-Tiered-Release-Preset: linux-arm64/'
row packages "the record's Build-Depends without the compiler" "X-Tiered-Build-Depends is not what CMakePresets.json declares" \
    in_record 's/^\(X-Tiered-Build-Depends: .*\), g++$/\1/'
row packages "the record's Installed-Build-Depends without the C library" "Installed-Build-Depends does not name libc6-dev (= " \
    in_record '/^ libc6-dev (= /d'
row packages "the record's Installed-Build-Depends without the compiler" "Installed-Build-Depends names none of g++" \
    in_record '/^ g++ (= /d'
row packages "a .deb whose changelog says another thing" "changelog does not say what CHANGELOG.md says of" \
    in_step in_deb 'f=usr/share/doc/tiered/changelog.gz && gzip -dc $f | sed "3s/\* ./* A/" | gzip -9 -n >t && mv t $f && (find usr -type f | sort | xargs md5sum) >DEBIAN/md5sums'
row packages "a .deb whose changelog is for another distribution and urgency" "changelog is not for unstable at urgency medium" \
    in_step in_deb 'f=usr/share/doc/tiered/changelog.gz && gzip -dc $f | sed "1s/unstable; urgency=medium/bookworm; urgency=high/" | gzip -9 -n >t && mv t $f && (find usr -type f | sort | xargs md5sum) >DEBIAN/md5sums'
row packages "a .deb with an empty folder" "holds the empty folder etc/cron.d" \
    in_step in_deb 'mkdir -p etc/cron.d'
row packages "a .deb compressed with gzip" "not debian-binary control.tar.xz data.tar.xz" \
    in_step in_deb : -Zgzip
row packages "a .deb with an extra member" "not debian-binary control.tar.xz data.tar.xz" \
    in_step sh -c 'echo x >extra && ar q tiered_*.deb extra && rm extra'
row packages "a tarball with a second gzip member" "is not one gzip member" \
    in_step sh -c 'gzip -n </dev/null >>"$(echo tiered-*-Linux*.tar.gz)"'
row packages "a tarball whose owners are named nobody's" "names its owners nobody/nogroup, not root's" \
    in_step sh -c 'f=$(echo tiered-*-Linux*.tar.gz) && mkdir x && tar -xzf "$f" -C x && (cd x && tar --sort=name --owner=nobody --group=nogroup -c . | gzip -9 -n) >"$f" && rm -rf x'
row packages "a tarball of another machine's name" "is not named for its bin/tiered" \
    sh -c 'for f in tiered-*-Linux.tar.gz*; do mv "$f" "$(echo "$f" | sed s/-Linux/-Linux-aarch64/)"; done && sed -i s/-Linux.tar.gz/-Linux-aarch64.tar.gz/ *.buildinfo'
row packages "the record naming another system" "X-Tiered-System is Linux-riscv64, but" \
    in_record 's/^X-Tiered-System: .*/X-Tiered-System: Linux-riscv64/'
row packages "checksum files beside the packages, one of them wrong" "is not the checksum of ${deb##*/}" \
    sh -c 'for f in tiered[-_]*; do sha256sum "$f" >"$f.sha256"; done && sed -i "s/^[0-9a-f]/0/" tiered_*.deb.sha256'

# In a copy of a packaged Windows build's outputs, check.sh.
row packages:windows "a zip with a symbolic link" "holds the symbolic link" \
    in_step in_zip 'f=$(find . -name tiered.exe) && ln -s tiered.exe "${f%/*}/link"' -X -y
row packages:windows "a zip with the builder's uid" "has extra fields" \
    in_step in_zip : -9
row packages:windows "a zip with a comment" "has a comment" \
    in_step sh -c 'echo a comment | zip -q -z tiered-*-win*.zip'
row packages:windows "a zip with a name twice" "tiered.exe twice" \
    record_in_step twice_in_zip
row packages:windows "a zip with an empty folder" "holds the empty folder" \
    in_step in_zip 'd=$(echo *) && mkdir "$d/empty"'
row packages:windows "a program whose fixed PRODUCTVERSION is another" ".0.0.0 7.0.0.0, not" \
    in_step product_version_7
row packages:windows "a 64-bit program packed as win32-ucrt" "a win64 program" \
    sh -c 'for f in tiered-*-win64.zip*; do mv "$f" "$(echo "$f" | sed s/win64/win32-ucrt/)"; done && sed -i s/-win64.zip/-win32-ucrt.zip/ *.buildinfo'

# In a copy of the tree, built: packing must stop at a fault of a writer.
row tree "headers.notices without every disclaimer, as header_notices keeps a line too late" "without express or implied warranty.'" \
    sed -i -e '/^                block = block (line == ""/{h;d}' -e '/^                    open = 0$/{n;G}' packaging/lib.sh
row tree "an SBOM writer that gives tiered another licence" "gives tiered the licence Apache-2.0, not MIT" \
    sed -i 's/licenses: \[{ license: { id: "MIT" } }\]/licenses: [{ license: { id: "Apache-2.0" } }]/' packaging/sbom.sh
row tree "a NOTICE writer that leaves out relinking" "lacks its paragraph Relinking." \
    sed -i 's/if \[ "\$static" = ON \] && grep -q/if false \&\& grep -q/' packaging/notices.sh
row tree "a sources_of that names the binary packages, not their sources" "the record's X-Tiered-Built-Using is not: gcc-12 (= " \
    sed -i "s/dpkg-query -W -f='\${source:Package} (= \${source:Version})/dpkg-query -W -f='\${Package} (= \${Version})/" packaging/lib.sh
row tree "an owners that loses a package" "the record's X-Tiered-Built-Using is not: gcc-12 (= " \
    sed -i 's|^    sort -u "\$owners_tmp/picked"$|    sort -u "$owners_tmp/picked" \| sed 1d|' packaging/lib.sh
row tree "an asked_for that matches no member of the link" "lacks 'Copyright (C) 1990 The Regents" \
    sed -i 's/case \$asked_member in \$asked_pattern) set +f \&\& return 0 ;; esac/:/' packaging/lib.sh
row tree "a deb_copyright without the notices of third-party/" ".deb lacks /usr/share/doc/libc6-dev/copyright" \
    sed -i 's/^        cat "\$notice"$/        :/' packaging/lib.sh
