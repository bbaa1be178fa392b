#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# checks: the windows workflow, its zip and the winget and scoop
#         manifests of it; its tests again after a pause
#         and after a Wine upgrade, leaving nothing running; two build
#         folders' tests side by side; a prefix made before Wine's 32-bit
#         half was installed; a prefix that lacks a DLL; a prefix cut
#         short while being made; a
#         dynamic build with tests refused; the
#         zip signed with a throwaway certificate, its tests on the
#         signed exe, the signature on the unsigned zip giving the signed
#         bytes; the Windows README's cmd lines in Wine's cmd, and its
#         code pages as iconv reads the message's bytes; the rows of
#         test/faults/table.sh for the Windows build's packages, its
#         manifests and its signature (a text with LF line ends; a
#         manifest's wrong hash, path, architecture or folder; a signed
#         exe changed)
# needs:  cmake wine wineserver zip unzip python3 osslsigncode openssl
# writes: build/windows, build/ci-windows-2, build/ci-windows-dynamic,
#         build/ci-log/windows: each row's log
. "$(dirname "$0")/../lib.sh"

# The prefix's checks first, where a fault shows before the longer ones
# below, in a second build folder, whose prefix the first run makes.
cmake --preset windows -B build/ci-windows-2 >/dev/null
cmake --build build/ci-windows-2 >/dev/null
prefix=build/ci-windows-2/wine
runs() {
    local printed
    printed=$(echo 25 | sh cmake/wine.sh "$prefix" build/ci-windows-2/tiered.exe) && [[ $printed == $'30.00\r' ]]
}
runs || fail "a new prefix does not run the program"
# A 64-bit prefix made before Wine's 32-bit half was installed, as this
# one is once its 32-bit Windows is taken away, is made again, and runs
# the program.  That half is wine32:i386, as dpkg knows it: not the path
# that cmake/wine.sh looks for, which is what this checks.  The win32
# stage's install lines install it.
[[ -z ${CI_STAGES-} || " $CI_STAGES " == *" win32 "* ]] ||
    expect_unchecked "a prefix made before Wine's 32-bit half was installed" "only the win32 stage installs that half, and it is not in this run"
if [[ $(may_fail dpkg-query -W -f='${db:Status-Status}' wine32:i386 2>/dev/null) == installed ]]; then
    rm -rf "$prefix/drive_c/windows/syswow64"
    runs || fail "a prefix made before wine32 was installed does not run the program: cmake/wine.sh did not bring it up to date"
else
    unchecked "a prefix made before Wine's 32-bit half was installed" "wine32:i386 is not installed"
fi
# A prefix that lacks a DLL, as wineboot leaves it when the disk fills
# while it copies them, is made afresh, and runs the program.
rm "$prefix/drive_c/windows/system32/msvcrt.dll"
runs || fail "a prefix without system32/msvcrt.dll does not run the program: cmake/wine.sh took it as made"
checked "a prefix that lacks a DLL"
# A prefix cut short while Wine made it, as an interrupt leaves it (its
# .update-timestamp, which Wine writes first), is made afresh, and runs
# the program.
sh cmake/wine.sh "$prefix" --stop
rm -rf "$prefix" && mkdir "$prefix"
stamp=$(stat -c %Y /usr/share/wine/wine.inf)
printf '%s\r\n' "$stamp" >"$prefix/.update-timestamp"
runs || fail "a prefix cut short while being made does not run the program: cmake/wine.sh took it as made"
sh cmake/wine.sh "$prefix" --stop
checked "a prefix cut short while being made"

windows_checks windows
FAULTS_LOGS=$(keep_folder) bash test/faults/run.sh 'packages:windows|manifests|authenticode|rebuild-signature' build/windows
# Each build folder has a prefix of its own: two folders' tests run side
# by side.
checked_ctest --test-dir build/windows -j 4 >"$work/first.log" 2>&1 &
first=$!
checked_ctest --test-dir build/ci-windows-2 -j 4 >"$work/second.log" 2>&1 ||
    { cat "$work/second.log"; fail "a second build folder's Windows tests failed beside the first's"; }
wait "$first" || { cat "$work/first.log"; fail "the Windows tests failed beside a second build folder's"; }
refused "-DTIERED_STATIC=ON" -- cmake --preset windows -B build/ci-windows-dynamic -DTIERED_STATIC=OFF
# Authenticode, with a throwaway self-signed certificate made for the
# run, never the maintainer's: the zip signed as publish.sh signs it, and
# verified; the build's tests on the signed exe, under Wine; and the
# signature, put on the unsigned zip, gives the signed zip's bytes.
s=$work/authenticode
mkdir -p "$s/signed"
throwaway_certificate "$s"
cp -L build/windows/release/tiered-*-win64.zip build/windows/release/tiered-*-win64.zip.cdx.json "$s/signed/"
sh packaging/authenticode.sh --try --authenticode="$s/cert.p12" --passphrase="$s/pass" </dev/null
sh packaging/authenticode.sh --sign --authenticode="$s/cert.p12" --passphrase="$s/pass" --ca="$s/cert.pem" "$s/signed" </dev/null
sh packaging/authenticode.sh --verify --ca="$s/cert.pem" "$s/signed"
zip=$(cd "$s/signed" && echo tiered-*-win64.zip)
unzip -q -d "$s/unpacked" "$s/signed/$zip"
cp build/windows/tiered.exe "$s/unsigned.exe"
cp "$s"/unpacked/*/tiered.exe build/windows/tiered.exe
checked_ctest --test-dir build/windows -j 8 >"$work/signed.log" 2>&1 ||
    { cat "$work/signed.log"; cp "$s/unsigned.exe" build/windows/tiered.exe; fail "the build's tests fail on the signed exe"; }
cp "$s/unsigned.exe" build/windows/tiered.exe
sh packaging/authenticode.sh --attach --signatures="$s/signed" --ca="$s/cert.pem" "build/windows/release/$zip" "$s/rebuilt"

# The Windows README's cmd lines that Wine's cmd runs, as they stand
# there, in the zip's folder: the example, and the copy of tiered.exe
# into the user's own folder (not chcp, which Wine's cmd does not take
# as Windows' does, nor PowerShell's lines).
readme=packaging/windows/README.txt
run=$work/readme
mkdir -p "$run" && unzip -q -o -d "$run" build/windows/release/tiered-*-win64.zip
folder=$(echo "$run"/tiered-*-win64)
sed -n 's/^    \(echo 25 | .*\|mkdir "%LOCALAPPDATA%.*\|copy tiered\.exe .*\)$/\1\r/p' "$readme" >"$folder/readme.bat"
lines=$(wc -l <"$folder/readme.bat")
[[ $lines == 3 ]] || fail "$readme no longer has its echo 25, mkdir and copy lines for cmd"
user=build/windows/wine/drive_c/users/$(id -un)/AppData/Local/Programs/tiered
rm -rf "$user"
printed=$(cd "$folder" && sh "$OLDPWD/cmake/wine.sh" "$OLDPWD/build/windows/wine" cmd /c readme.bat 2>&1)
grep -qx '30\.00.' <<<"$printed" ||
    fail "$readme's echo 25 line does not print 30.00 in Wine's cmd"
sh cmake/wine.sh build/windows/wine --stop
cmp "$folder/tiered.exe" "$user/tiered.exe" || fail "$readme's cmd lines do not copy tiered.exe into %LOCALAPPDATA%\Programs\tiered"
rm -rf "$user"

# The Windows README's code pages show the message's bytes, as the man
# page lists them, as those code pages' characters; and they are not
# UTF-8.
message=$(sed -n 's/^\.Ql \(c7 eb [0-9a-f ]*\) ,$/\1/p' doc/tiered.1)
[[ -n $message ]] || fail "doc/tiered.1 no longer lists the message's bytes"
# shellcheck disable=SC2059 # the format is the bytes, as \x escapes
bytes() { local b; for b in $message; do printf "\\x$b"; done; }
for page in 437 850; do
    shown=$(bytes | iconv -f "CP$page" -t UTF-8)
    grep -qF "code page $page:  $shown" packaging/windows/README.txt ||
        fail "packaging/windows/README.txt does not show the message as code page $page does: $shown"
done
! bytes | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1 || fail "the message is UTF-8, which packaging/windows/README.txt says it is not"
