# shellcheck shell=sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The planted faults: row WHERE 'WHAT' 'SAYS' PLANT [ARG...]

# packages: a copy of a packaged build's outputs; check.sh must refuse.
# For a Windows build, with SOURCE_DATE_EPOCH as packing exported it:
# the strip that check.sh's install runs writes that time into the exe.
row packages 'a Windows zip with a text whose lines end in LF alone' \
    'LICENSE.txt has a line end without CR before it (LF alone)' \
    in_zip 'sed -i "s/\r\$//" */LICENSE.txt'

# manifests: a copy of a folder of packaged Windows zips and the winget
# and scoop manifests that manifests.sh made of them;
# packaging/check-manifests.sh must refuse.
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

# authenticode: a copy of a folder of Windows zips that authenticode.sh
# --sign signed with a throwaway certificate, CERT;
# `authenticode.sh --verify --ca=CERT .` must refuse.
row authenticode "a signed exe whose signature does not verify" \
    "/tiered.exe does not verify" \
    in_zip 'printf x | dd of="$(echo tiered-*/tiered.exe)" bs=1 seek=4096 conv=notrunc 2>/dev/null'

# rebuild-signature: the same copy; `authenticode.sh --attach
# --signatures=. --ca=CERT ZIP OUT`, ZIP the unsigned zip that the build
# made, must refuse.
row rebuild-signature "a signed exe whose bytes without the signature are not the rebuild's" \
    "less the signature, is not the rebuild's" \
    in_zip 'printf x | dd of="$(echo tiered-*/tiered.exe)" bs=1 seek=4096 conv=notrunc 2>/dev/null'
