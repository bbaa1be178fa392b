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

# In a fresh clone of HEAD, .ci/run CI=true STAGE...: each fails, saying so.
row stage:dev "a slip in the strace probe" "not checked: process.line_writes: skipped: strace cannot run a program here" \
    sed -i 's#strace -o /dev/null true#strace -0 /dev/null true#' test/process.sh
row stage:sanitize "the sanitizers' variable misnamed" "was not built with AddressSanitizer" \
    sed -i 's/\$env{SANITIZERS}/$env{SANITIZER}/g' CMakePresets.json
row stage:windows "a slip in Wine's 32-bit loader's path" "cmake/wine.sh did not bring it up to date" \
    sed -i 's|\[ -x /usr/lib/wine/wine \]|[ -x /usr/lib/wine/wime ]|' cmake/wine.sh
row passes:arm64 "arm64 alone, on a fresh clone" "linux-arm64 links the library versions of amd64's release build" \
    fresh
row stage:dev "a second run while one is under way" "another .ci/run is running in this clone" \
    a_run_under_way

# In a fresh clone of HEAD, the preset configured, built and tested
# (ctest -R REGEX): each fails, saying so.
row ctest:dev:'^doc\.' "the rule changed at 10, with the unit and end-to-end tables changed to match" \
    "README.md: the tier table's row \"10 to 19\", at 10" \
    sed -i -e 's/l >= 10/l > 10/' -e 's/{10, 15\.0, true}/{10, 18.0, true}/' \
    -e 's/^\(tiered_case(\(tier_10\|zeros_octal\) .* OUT\) 15\.00)$/\1 18.00)/' \
    src/tier_rule.cpp test/tier_rule_test.cpp test/e2e/cases.cmake
row ctest:dev:'^doc\.' "the rule changed at 10, with the unit and end-to-end tables changed to match" \
    "doc/tiered.1: the tier table's row \"10 to 19\", at 10" \
    sed -i -e 's/l >= 10/l > 10/' -e 's/{10, 15\.0, true}/{10, 18.0, true}/' \
    -e 's/^\(tiered_case(\(tier_10\|zeros_octal\) .* OUT\) 15\.00)$/\1 18.00)/' \
    src/tier_rule.cpp test/tier_rule_test.cpp test/e2e/cases.cmake
row ctest:dev:'^doc\.' "a man page example with a wrong answer" "doc/tiered.1: \"\$ printf '12abc' | tiered\"" \
    sed -i 's/^18\.00$/21.60/' doc/tiered.1
row ctest:dev "the end-to-end runner reading what it expects for what the program wrote" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/file(READ "${out}" got HEX)/file(READ "${expected}" got HEX)/' test/e2e/run.cmake
row ctest:release "the end-to-end runner reading what it expects for what the program wrote" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/file(READ "${out}" got HEX)/file(READ "${expected}" got HEX)/' test/e2e/run.cmake
row ctest:dev:must_fail "the unit table comparing each value with itself" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/EXPECT_EQ(bits(s\.value), bits(c\.value))/EXPECT_EQ(bits(s.value), bits(s.value))/' test/tier_rule_test.cpp
row ctest:dev:must_fail "process.sh's cases taking any output" \
    "a case that is wrong on purpose passed: this runner cannot fail" \
    sed -i 's/^\(    cmp -s "$tmp\/want" "$tmp\/out"\) || fail .*/\1 || true/' test/process.sh
row ctest:dev "a release date in CHANGELOG.md with no month 13" "is dated 2027-13-45, which is no day of the calendar" \
    sed -i '0,/^## [0-9]/s/^\(## [0-9.]*\) - .*/\1 - 2027-13-45/' CHANGELOG.md
row ctest:dev "a release date in CHANGELOG.md that February lacks" "is dated 2027-02-31, which is no day of the calendar" \
    sed -i '0,/^## [0-9]/s/^\(## [0-9.]*\) - .*/\1 - 2027-02-31/' CHANGELOG.md
row ctest:release:'^hardened$' "hardening flags that change no code dropped" "no -fstack-clash-protection in the compile command" \
    sed -i 's/ -fstack-clash-protection -D_FORTIFY_SOURCE=2//' CMakePresets.json
row ctest:linux-armhf:'^cpu[.]' "the armhf program built for ARMv8 (-march=armv8-a+simd in its toolchain file; without +simd it has no FPU for armhf)" "records Tag_CPU_arch: v8, where cortex-a7, the oldest CPU that it must run on" \
    sed -i '$a add_compile_options(-march=armv8-a+simd)' cmake/arm-linux-gnueabihf.cmake
row ctest:linux-armhf:'^cpu[.]' "a cross build's emulator without its CPU, as qemu-user's newest" "names no CPU (-cpu MODEL) for the program to run on" \
    sed -i 's/ -cpu ${cpu}//' cmake/linux-gnu.cmake
row ctest:linux-i386:'^cpu[.]' "the i386 programs built for SSE2, which the i686 lacks (-msse2 -mfpmath=sse in its toolchain file)" "Path: 'qemu-i386;-cpu;pentium2" \
    sed -i '$a add_compile_options(-msse2 -mfpmath=sse)' cmake/i686-linux-gnu.cmake
row ctest:release:'^cpu[.]' "the amd64 release built for a newer CPU than x86-64's first (-mavx2)" "fails on qemu64, the oldest CPU that it must run on (qemu-x86_64 -cpu qemu64)" \
    sed -i '0,/"HARDENING_ARCH": "-fcf-protection"/s//"HARDENING_ARCH": "-fcf-protection -mavx2"/' CMakePresets.json
row ctest:windows-win32:'^hardened$' "the 32-bit Windows program built for this machine's CPU (-march=native in its toolchain file)" "-march=native in the compile command of" \
    sed -i '$a add_compile_options(-march=native)' cmake/mingw-w64-i686.cmake

# In a fresh clone of HEAD, CI=true .ci/run STAGE...: each fails, saying so.
row stage:clang "the differential check comparing a build's answers with themselves" \
    "this passed, and should have failed: sh test/differential.sh build/release/tiered" \
    sed -i 's/cmp -s "$1\.a" "$1\.b" ||/cmp -s "$1.a" "$1.a" ||/' test/differential.sh
row stage:release "Ninja's ./ in an object's path, left as it is" "no compile command for" \
    sed -i '/cmake_path(NORMAL_PATH object)/d' test/hardened.cmake
row stage:release 'record.sh takes a file that packages of several architectures share as the first one'"'"'s, not the program'"'"'s architecture'"'"'s (on a machine with packages of other architectures)' \
    'of an architecture that the build does not use' sed -i 's/^native=\$(dpkg --print-architecture)$/&; arch=none/' packaging/record.sh
row stage:lint "the clang stage's tests let fail, by || true" 'these let a failing command pass unseen' \
    sed -i 's/--output-on-failure --no-tests=error$/& || true/' .ci/stage/clang.sh
row stage:lint "a command's status that a stage does not see: in a test, in what echo prints, in a for loop's words, before another command in \$( )" \
    '.ci/stage/bench.sh:2: [[ $(git rev-parse HEAD) == x ]] || exit 1 (a command substitution in a test, whose status stands for the command'"'"'s)
     .ci/stage/bench.sh:3: echo "at $(git rev-parse HEAD)" (a command substitution in what echo or printf prints, whose status stands for the command'"'"'s)
     .ci/stage/bench.sh:4: for f in $(git ls-files); do echo "$f"; done (a command substitution in a for loop'"'"'s words, whose status stands for the command'"'"'s)
     .ci/stage/bench.sh:5: n=$(git rev-parse HEAD; echo x) && echo "$n" (commands one after another in a command substitution, where set -e is off)' \
    sed -i -e '1a [[ $(git rev-parse HEAD) == x ]] || exit 1' -e '1a echo "at $(git rev-parse HEAD)"' \
    -e '1a for f in $(git ls-files); do echo "$f"; done' -e '1a n=$(git rev-parse HEAD; echo x) \&\& echo "$n"' .ci/stage/bench.sh
row stage:bench "the bench stage's one command commented out" 'the bench stage ended well, but checked nothing' \
    sed -i 's/^check "the benchmark/# &/' .ci/stage/bench.sh
row stage:lint 'memcheck dropped from .ci/stages' '.ci/stage/memcheck.sh is not named in .ci/stages' \
    sed -i '/^memcheck /d' .ci/stages
row stage:lint 'CONTRIBUTING.md naming a stage that does not exist' 'names coverage, which is no stage of .ci/stages' \
    sed -i 's/`clang`, `paths`/`clang`, `coverage`, `paths`/' CONTRIBUTING.md

# In a copy of a packaged Linux build's outputs, check.sh.
row packages "Built-Using naming one source" "the record's X-Tiered-Built-Using is not" \
    in_record 's/^X-Tiered-Built-Using: \([^,]*\),.*/X-Tiered-Built-Using: \1/'
row packages "a .deb whose Built-Using names one source" "for this build: < Built-Using: " \
    repack_deb 's/^Built-Using: \([^,]*\),.*/Built-Using: \1/'
row packages "the record without the package of some headers" "whose headers tiered was built from" \
    in_record '/^ linux-libc-dev/d'
row packages "the record giving the .deb another's size" "the record's size of ${deb##*/} is wrong" \
    in_record "s/^\\( [0-9a-f]* \\)[0-9]*\\( ${deb##*/}\\)\$/\\1653968\\2/"
row packages "a package that the record leaves out" "the record leaves out" \
    in_record '/\.deb$/d'
row packages "a truncated archive" "does not read to its end" \
    sh -c 'f=$(echo tiered-*-Linux*.tar.gz) && head -c 100000 "$f" >t && mv t "$f"'
row packages "a file of another time" "has the time 1000000000" \
    in_archive 'touch -d @1000000000 */bin/tiered'
row packages "notices without the C library's copyright" "lacks /usr/share/doc/libc6-dev/copyright" \
    in_archive 'rm */share/doc/tiered/third-party/libc6-dev.copyright'
row packages "an archive with a file that no package holds" "holds:" \
    in_archive 'for d in */share/doc/tiered; do touch "$d/stray"; done'
row packages "notices without the C++ library's headers' notices" "notices lack 'Copyright (c) 1996" \
    in_archive 'rm */share/doc/tiered/third-party/headers.notices'
row packages "a program that its archive cannot run" "bin/tiered has mode -rw-r--r--, not -rwxr-xr-x" \
    in_archive 'chmod 644 */bin/tiered'
row packages "an SBOM whose file checksums are wrong" "does not list tiered-" \
    in_sboms
row packages "a .deb whose control says another version" "> Version: 0.0.1" \
    repack_deb 's/^Version: .*/Version: 0.0.1/'
row packages "a .deb whose control says another architecture" "> Architecture: $wrong_arch" \
    repack_deb "s/^Architecture: .*/Architecture: $wrong_arch/"
row packages "a .deb with a wrong line in its md5sums" "DEBIAN/md5sums is not that of its files" \
    repack_deb '1s/^[0-9a-f]\{8\}/00000000/' DEBIAN/md5sums
row packages "a .deb whose copyright file lacks a line" "copyright file is not the licence and the Linux archive's notices" \
    repack_deb '/^   THIS SOFTWARE IS PROVIDED BY THE REGENTS/d' usr/share/doc/tiered/copyright
row packages "a stray file among the notices" "third-party/stray is no notice that this build asks for" \
    in_archive 'for d in */share/doc/tiered/third-party; do touch "$d/stray"; done'
row packages "a notice of a file that the link did not take in" "third-party/winpthreads-intel is no notice that this build asks for" \
    in_archive "cp '$here/packaging/notices/winpthreads-intel' */share/doc/tiered/third-party/"
row packages "the University of California's notice without its disclaimer" "third-party/glibc-libio is not whole" \
    in_archive 'sed -i "/THIS SOFTWARE IS PROVIDED/,\$d" */share/doc/tiered/third-party/glibc-libio'
row packages "the headers' notices without a disclaimer" "third-party/headers.notices is not whole" \
    in_archive 'sed -i "0,/without express or implied warranty\./{//d}" */share/doc/tiered/third-party/headers.notices'
row packages "a licence text cut short" "third-party/common-licenses/GPL-3 is not whole" \
    in_archive 'sed -i "\$d" */share/doc/tiered/third-party/common-licenses/GPL-3'
row packages "an empty man page" "share/man/man1/tiered.1 is not the build's" \
    in_archive ': | gzip -9 -n >"$(echo */share/man/man1/tiered.1.gz)"'
row packages "a program that is not the build's" "bin/tiered is not the build's bin/tiered" \
    in_archive 'cp /bin/true */bin/tiered'
row packages "a record without tiered's source date" "has no X-Tiered-Source-Date" \
    in_record '/^X-Tiered-Source-Date: /d'

# In a copy of a packaged Windows build's outputs, check.sh.
row packages:windows 'a Windows zip with a text whose lines end in LF alone' \
    'LICENSE.txt has a line end without CR before it (LF alone)' \
    in_each_zip 'sed -i "s/\r\$//" */LICENSE.txt'
row packages 'a record that names an installed package of an architecture that its build does not use' \
    'the record names gcc-14-base:s390x, of an architecture that the build does not use' foreign_package_in_record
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
    in_record 's/^\(X-Tiered-Build-Depends: .*\), g++\(,\|$\)/\1\2/'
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
    sh -c 'for f in tiered[-_]*; do sha256sum "$f" >"$f.sha256"; done && sed -i -e "s/^0/1/;t" -e "s/^./0/" tiered_*.deb.sha256'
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

# In a copy of a packaged build's record, beside its source release,
# rebuild.sh: it stops before it makes a fresh Debian, unless SAYS is what
# the stand-in for mmdebstrap was asked.  The versions are looked up in
# Debian's archive, from this machine's mirrors.
row rebuild "a pinned version that the archive lacks" "libc6-dev=0.0-0" \
    in_record 's/^ libc6-dev (= [^)]*)/ libc6-dev (= 0.0-0)/'
row rebuild "a record without tiered's Debian release" "does not say which Debian release made it (X-Tiered-Build-Origin)" \
    in_record '/^X-Tiered-Build-Origin: /d'
row rebuild "a record without tiered's source release" "names no source release (X-Tiered-Source-Release)" \
    in_record '/^X-Tiered-Source-Release: /d'
row rebuild "a record without tiered's release preset" "names no release preset (X-Tiered-Release-Preset)" \
    in_record '/^X-Tiered-Release-Preset: /d'
row rebuild "a record whose release preset would run a command" "names a release preset that no preset is called" \
    in_record 's/^X-Tiered-Release-Preset: .*/X-Tiered-Release-Preset: release; touch \/pwned/'
row rebuild "a record with a setting that the release step does not take" "names a setting that the release step does not take" \
    in_record 's/^ TIERED_MAINTAINER=.*/ CMAKE_CXX_COMPILER_LAUNCHER=touch/'
row rebuild "a package of another architecture that only Build-Depends names" "mmdebstrap was reached: --variant=minbase --architectures=amd64,i386 " \
    in_record 's/^X-Tiered-Build-Depends: .*/&, wine32:i386/; /^ [^ ]*:[a-z0-9]* (= /d'
row rebuild "a record without its source release beside it" "is not beside the record: put it in" \
    without_source_release

# In a copy of the tree whose release is built, packing
# (cmake --build $tree_build --target packages).
row tree "a notice that a member of the link asks for, lost from packaging/notices" "lacks 'Copyright (C) 1990 The Regents" \
    rm packaging/notices/glibc-libio
row tree "packing a program older than its sources" "$tree_build/tiered is older than $tree/src/tier_rule.cpp" \
    packages_before_program
row tree "an old program with a new time, copied in" "tiered is not the program that this build linked from the sources as they are" \
    old_program copied
row tree "an old program's build folder with new times, restored" "tiered is not the program that this build linked from the sources as they are" \
    old_program restored
row tree "headers.notices without every disclaimer, as header_notices keeps a line too late" "third-party/headers.notices is not whole, as its headers give it" \
    sed -i -e '/^                block = block (line == ""/{h;d}' -e '/^                    open = 0$/{n;G}' packaging/lib.sh
row tree "an SBOM writer that gives tiered another licence" "gives tiered the licence Apache-2.0, not MIT" \
    sed -i 's/licenses: \[{ license: { id: "MIT" } }\]/licenses: [{ license: { id: "Apache-2.0" } }]/' packaging/sbom.sh
row tree "a NOTICE writer that leaves out relinking" "lacks its paragraph Relinking." \
    sed -i 's/if \[ "\$static" = ON \] && grep -q/if false \&\& grep -q/' packaging/notices.sh
row tree "a sources_of that names the binary packages, not their sources" "the record's X-Tiered-Built-Using is not: gcc-12 (= " \
    sed -i "s/dpkg-query -W -f='\${source:Package} (= \${source:Version})/dpkg-query -W -f='\${Package} (= \${Version})/" packaging/lib.sh
row tree "an owners that loses a package" "the record's X-Tiered-Built-Using is not: gcc-12 (= " \
    sed -i 's|^    sort -u "\$owners_tmp/picked"$|    sort -u "$owners_tmp/picked" \| sed 1d|' packaging/lib.sh
row tree "an asked_for that matches no member of the link" "lacks third-party/glibc-libio, a notice that this build asks for" \
    sed -i 's/case \$asked_member in \$asked_pattern) set +f \&\& return 0 ;; esac/:/' packaging/lib.sh
row tree "an asked_for that matches any member of the link" "third-party/winpthreads-intel is no notice that this build asks for" \
    sed -i 's/case \$asked_member in \$asked_pattern) set +f \&\& return 0 ;; esac/set +f \&\& return 0/' packaging/lib.sh
row tree "a deb_copyright without the notices of third-party/" \
    "copyright file is not the licence and the Linux archive's notices: third-party/gcc-12-base.copyright is not whole" \
    sed -i 's/^        cat "\$notice"$/        :/' packaging/lib.sh

# In a clone tagged v$version, with a key $key of $maintainer's, the
# publishing scripts, each stopped before it builds anything or removes a
# folder that it did not make, and the clone left whole.
row publish "a release without a maintainer" "it lacks a maintainer" \
    publish --key="$key"
row publish "a release without a key" "it lacks the signature (--key=FINGERPRINT)" \
    publish --maintainer="$maintainer"
row publish "a release with a key that gpg lacks" "it lacks the signature: gpg has no secret key 0123" \
    publish --maintainer="$maintainer" --key=0123456789ABCDEF0123456789ABCDEF01234567
row publish "a release without the sources" "--sources=no makes no release: give --trial too" \
    whole --sources=no
row publish "a release of an untagged commit" "it lacks the tag v$version at HEAD (git tag -a v$version)" \
    tagged -- whole
row publish "a release whose tag names another version" "which is tagged v0.0.1, not project()'s version $version" \
    tagged v0.0.1 -- whole
row publish "publish.sh --out=. in the checkout" "$clone is not a release folder that publish.sh made" \
    whole --out=.
row publish "a trial's --out=. in the checkout" "$clone is not a release folder that publish.sh made" \
    publish --trial --sources=no --out=.
row publish "publish.sh --keep=. in the checkout" "$clone is not a clean room that publish.sh kept" \
    publish --trial --sources=no --keep=.
row publish "publish.sh --out=DIR with a file of the user's" "$work/user is not a release folder that publish.sh made" \
    user_folder_out
row publish "publish.sh with a stray argument" "unknown argument: build/x" \
    publish --trial build/x
row publish "publish.sh with an option it does not take" "unknown option: --sign=yes" \
    publish --trial --sign=yes
row publish "publish.sh --out without a value" "the option --out takes a value" \
    publish --trial --out
row publish "rebuild.sh with OUT a folder of the user's" "$clone is not a folder that rebuild.sh made" \
    sh packaging/rebuild.sh CMakeLists.txt "" .
row publish "rebuild.sh with a stray argument" "unknown argument: build/x" \
    sh packaging/rebuild.sh a b c build/x
row publish "a key with a passphrase, and no terminal to ask it on" "it lacks the signature: gpg cannot sign with the key" \
    passphrase_key
row publish "a .dsc of another version, renamed as the record's source" "glibc_0.0-0.dsc is not the source glibc 0.0-0: its Version is 0.0-1, not 0.0-0" \
    renamed_dsc

# In the maintainer stage's clone, with every row planted, check.sh
# --sources on its release, with glibc's Debian source as sources.sh
# fetches it.
row sources "clause 2 of the University of California's licence cut from the notice that the tree keeps" \
    "packaging/notices/glibc-libio does not quote the notice of libio/filedoalloc.c in glibc" \
    sed -i '/^   2\. Redistributions in binary form/,/with the distribution\.$/d' packaging/notices/glibc-libio

# In one clone, with every row planted, whose release the reproduce
# stage's reprotest builds twice, varying each row's variation: what
# diffoscope shows.
row reproduce:time "an SBOM dated by the month of its build" '"timestamp": "' \
    sed -i 's/date -u -d "@$epoch" +%Y-%m-%dT%H:%M:%SZ/date -u +%Y-%m-01T00:00:00Z/' packaging/sbom.sh
row reproduce:fileordering "tarballs in the order in which the file system lists their folders" "file list" \
    sed -i 's/tar --create --sort=name /tar --create /' packaging/release.sh

# In a copy of a Windows build's zips and the winget and scoop manifests
# that manifests.sh made of them, check-manifests.sh.
row manifests "a winget installer whose InstallerSha256 is not its zip's" \
    "installer's InstallerSha256 is not" \
    manifest_field winget/tiered.tiered.installer.yaml \
    "s/InstallerSha256: '[0-9A-F]*'/InstallerSha256: 'E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855'/"
row manifests "a winget installer whose RelativeFilePath is not in its zip" \
    'bin\tiered.exe is not in' \
    manifest_field winget/tiered.tiered.installer.yaml 's/\\tiered\.exe/\\bin\\tiered.exe/'
row manifests "a winget installer whose Architecture is not its exe's" \
    "says x86, but" \
    manifest_field winget/tiered.tiered.installer.yaml 's/Architecture: x64/Architecture: x86/'
row manifests "a scoop entry whose hash is not its zip's" \
    "64bit's hash is not" \
    manifest_field scoop/tiered.json 's/"hash": "[0-9a-f]*"/"hash": "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"/'
row manifests "a scoop entry whose extract_dir is not its zip's folder" \
    "64bit's extract_dir tiered is not a folder of" \
    manifest_field scoop/tiered.json 's/"extract_dir": "tiered-[^"]*"/"extract_dir": "tiered"/'

# In a copy of a Windows build's zips, signed by authenticode.sh --sign
# with a throwaway certificate $cert: authenticode.sh --verify --ca=$cert;
# and (rebuild-signature) authenticode.sh --attach --signatures=.
# --ca=$cert, on each unsigned zip of the build.
row authenticode "a signed exe whose signature does not verify" \
    "/tiered.exe does not verify" \
    in_each_zip 'printf x | dd of="$(echo tiered-*/tiered.exe)" bs=1 seek=4096 conv=notrunc 2>/dev/null'
row rebuild-signature "a signed exe whose bytes without the signature are not the rebuild's" \
    "less the signature, is not the rebuild's" \
    in_each_zip 'printf x | dd of="$(echo tiered-*/tiered.exe)" bs=1 seek=4096 conv=notrunc 2>/dev/null'
row lines:README.md:12 "strace taken out of README's install line for the tests" "README.md's install lines, alone in a minimal Debian 12, leave tests of the release workflow unrun" \
    sed -i 's/^apt-get install -y libgtest-dev strace /apt-get install -y libgtest-dev /' README.md
row lines:README.md:12 "qemu-user taken out of README's install line for a release build, which the release preset declares" "names none of qemu-user, which release declares" \
    sed -i 's/^apt-get install -y cmake make g++ git jq dpkg-dev qemu-user$/apt-get install -y cmake make g++ git jq dpkg-dev/' README.md
row lines:README.md:13 "a Debian 13 install line that asks whether to go on" "README.md's line 'apt-get install gpgv' asks 'Do you want to continue?' in a minimal Debian 13, where no one answers: give -y" \
    sed -i 's/^apt-get install -y gpgv$/apt-get install gpgv/' README.md
row lines:BUILDING.md:13:linux-riscv64 "qemu-user taken out of BUILDING's lines for riscv64, which its line for the tests' tools also installs" "qemu-riscv64, which is not installed" \
    sed -i 's/^apt-get install -y g++-riscv64-linux-gnu qemu-user$/apt-get install -y g++-riscv64-linux-gnu/' BUILDING.md
