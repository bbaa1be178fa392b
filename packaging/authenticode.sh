#!/bin/sh
# SPDX-FileCopyrightText: 2026 The tiered developers
# SPDX-License-Identifier: MIT
#
# The Authenticode signature of the Windows zips' tiered.exe, made on the
# maintainer's machine after the clean room, and put on a rebuilt exe
# again:
#
#   authenticode.sh --try KEY...
#   authenticode.sh --sign KEY... [--timestamp=URL] [--ca=FILE] DIR
#   authenticode.sh --verify [--ca=FILE] DIR
#   authenticode.sh --attach --signatures=DIR [--ca=FILE] ZIP OUT
#
# KEY is --authenticode=FILE, a PKCS#12 bundle of the code-signing
# certificate and its key, whose passphrase osslsigncode asks for at the
# terminal, or reads from --passphrase=PASSFILE (never on the command
# line); or --authenticode=pkcs11:URI, a key in a PKCS#11 token, with
# --pkcs11-module=PATH and, where the token does not hold the
# certificate, --certs=FILE.
#
# --try opens the bundle (openssl), before anything is built.  --sign
# signs the tiered.exe of each Windows zip in DIR (SHA-256, timestamped
# by URL's RFC 3161 server where given), verifies the signature (against
# FILE's certificates with --ca, else the system's), checks that
# removing it gives back the unsigned exe byte for byte, and packs the
# zip again as release.sh packs it, so that it differs from the unsigned
# one by the signature alone; beside it, the exe's detached signature,
# ZIP-NAME.exe.p7s (PKCS#7, DER, as osslsigncode extract-signature
# writes it); the zip's SBOM names the signed bytes, and each .sha256
# is made again.  --verify checks each signed zip of DIR so: its exe's
# signature verifies, and is the .p7s beside it.  --attach puts the
# signature that DIR holds for the unsigned ZIP on its exe, which must
# verify, and packs it the same way into the folder OUT: a rebuild of
# the unsigned zip, and the published signatures, give the published
# bytes, which it compares with the zip of that name in DIR, if any.
# It needs osslsigncode (Debian 12's 2.5 or Debian 13's 2.9), openssl,
# zip, unzip and jq.  2.5 writes and reads a detached signature with the
# PE file's own 8-byte header (WIN_CERTIFICATE) and padding around the
# PKCS#7, 2.9 the PKCS#7 alone: the published one is the PKCS#7 alone,
# whichever made it, and is put on the exe in either form.

set -eu
export LC_ALL=C TZ=UTC0
umask 022
me=authenticode.sh
here=$(cd "$(dirname "$0")" && pwd -P)
# shellcheck source=lib.sh
. "$here/lib.sh"

try='' sign='' verify='' attach='' authenticode='' passphrase='' pkcs11_module='' certs='' timestamp='' ca='' signatures=''
options "try! sign! verify! attach! authenticode passphrase pkcs11-module certs timestamp ca signatures" "$@"
shift "$options_used"
for tool in osslsigncode openssl zip unzip jq; do
    command -v $tool >/dev/null || die "signing the exe needs $tool: install $tool"
done
work=$(mktemp -d) || exit 1
scratch "$work"

# The key, as osslsigncode takes it.
set_key() {
    case $authenticode in
    '') die "no key: --authenticode=FILE (PKCS#12) or --authenticode=pkcs11:URI" ;;
    pkcs11:*)
        [ -n "$pkcs11_module" ] || die "a PKCS#11 key needs its module: --pkcs11-module=PATH"
        key="-pkcs11module $pkcs11_module -key $authenticode"
        if [ -n "$certs" ]; then key="$key -certs $certs"; else key="$key -pkcs11cert $authenticode"; fi
        ;;
    *)
        [ -f "$authenticode" ] || die "no PKCS#12 bundle $authenticode"
        key="-pkcs12 $authenticode"
        ;;
    esac
    if [ -n "$passphrase" ]; then
        [ -f "$passphrase" ] || die "no passphrase file $passphrase"
        key="$key -readpass $passphrase"
    elif [ -t 0 ]; then
        key="$key -askpass"
    fi
}
case $authenticode$passphrase$pkcs11_module$certs in *' '*) die "the key's paths have no space in them here" ;; esac

if [ "$try" = yes ]; then
    set_key
    case $authenticode in
    pkcs11:*) echo "$me: the token's key is tried when it signs, after the build" ;;
    *)
        # At a terminal openssl asks for the passphrase, as osslsigncode
        # will again; elsewhere the bundle has none, or PASSFILE holds it.
        set --
        if [ -n "$passphrase" ]; then set -- -passin "file:$passphrase"; elif [ ! -t 0 ]; then set -- -passin pass:; fi
        openssl pkcs12 -in "$authenticode" -noout "$@" 2>"$work/log" ||
            die "openssl could not open $authenticode with its passphrase: $(head -n 1 "$work/log")"
        openssl pkcs12 -in "$authenticode" -nokeys "$@" 2>/dev/null | openssl x509 -noout -ext extendedKeyUsage 2>/dev/null |
            grep -q 'Code Signing' || die "$authenticode's certificate is not for code signing (extendedKeyUsage)"
        ;;
    esac
    exit 0
fi

# verified EXE: its signature checks, against --ca's certificates or the system's.
verified() {
    # shellcheck disable=SC2046 # the option and its file, where given
    osslsigncode verify $([ -z "$ca" ] || echo "-CAfile $ca") -in "$1" >"$work/verify.log" 2>&1 &&
        grep -q '^Succeeded' "$work/verify.log"
}
# pack FOLDER ZIP: the zip of the one folder in FOLDER, as release.sh packs it.
pack() {
    rm -f "$2" && (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | sort | zip -X -9 -q -@ "$2")
}
sha256() { sha256sum <"$1" | cut -d' ' -f1; }
bytes() { od -An -v -tx1 | tr -d ' \n'; }
# pkcs7 FILE: the PKCS#7 of a signature that osslsigncode extracted, in
# either form: a DER SEQUENCE (30 82 and two bytes of length) first, or
# after the 8-byte header (length, revision 0200, type 0002).
pkcs7() {
    at=0
    case $(head -c 12 "$1" | bytes) in
    3082*) ;;
    ????????00020200*) at=8 ;;
    *) return 1 ;;
    esac
    length=$(tail -c +$((at + 3)) "$1" | head -c 2 | bytes)
    tail -c +$((at + 1)) "$1" | head -c $((4 + 0x$length))
}
# win_certificate PKCS7: the same in the 8-byte header's form, padded to
# eight bytes.
win_certificate() {
    size=$(($(wc -c <"$1") + 8)) && padded=$(((size + 7) / 8 * 8))
    # shellcheck disable=SC2059 # the format is a byte, as an octal escape
    for shift in 0 8 16 24; do printf "\\$(printf %03o $(((padded >> shift) & 255)))"; done
    printf '\000\002\002\000'
    cat "$1"
    head -c $((padded - size)) /dev/zero
}
# unpack_zip ZIP: ZIP into $work/zip, every file and folder of the
# sources' time, as release.sh gave them, which put_exe keeps.
unpack_zip() {
    rm -rf "$work/zip" && mkdir "$work/zip" && unzip -q -d "$work/zip" "$1" && touch -r "$work/zip/$folder" "$work/stamp"
}
# put_exe EXE: EXE in place of the zip's tiered.exe, at that time.
put_exe() {
    cp "$1" "$work/zip/$folder/tiered.exe" && find "$work/zip" -exec touch -h -r "$work/stamp" {} +
}

if [ "$sign" = yes ]; then
    if [ $# -ne 1 ] || [ ! -d "$1" ]; then die "usage: authenticode.sh --sign KEY... DIR"; fi
    dir=$(cd "$1" && pwd -P)
    set_key
    for zip in "$dir"/tiered-*-win64.zip "$dir"/tiered-*-win32.zip; do
        [ -f "$zip" ] || continue
        folder=${zip##*/} && folder=${folder%.zip}
        unpack_zip "$zip"
        exe=$work/zip/$folder/tiered.exe
        [ -f "$exe" ] || die "${zip##*/} holds no $folder/tiered.exe"
        cp -p "$exe" "$work/unsigned.exe" && rm -f "$work/signed.exe"
        # shellcheck disable=SC2086 # the key's options
        osslsigncode sign $key -h sha256 -n tiered ${timestamp:+-ts "$timestamp"} \
            -in "$work/unsigned.exe" -out "$work/signed.exe" >"$work/sign.log" 2>&1 ||
            { cat "$work/sign.log" >&2; die "osslsigncode could not sign ${zip##*/}'s tiered.exe"; }
        verified "$work/signed.exe" ||
            { cat "$work/verify.log" >&2; die "the signature of ${zip##*/}'s tiered.exe does not verify"; }
        rm -f "$work/removed.exe"
        osslsigncode remove-signature -in "$work/signed.exe" -out "$work/removed.exe" >/dev/null 2>&1 || true
        cmp -s "$work/removed.exe" "$work/unsigned.exe" ||
            die "${zip##*/}'s tiered.exe, signed, is not the unsigned exe and a signature"
        rm -f "$work/extracted"
        if ! osslsigncode extract-signature -in "$work/signed.exe" -out "$work/extracted" >/dev/null ||
            ! pkcs7 "$work/extracted" >"$dir/$folder.exe.p7s"; then
            die "osslsigncode could not extract the signature of ${zip##*/}'s tiered.exe"
        fi
        put_exe "$work/signed.exe"
        unsigned_exe=$(sha256 "$work/unsigned.exe") unsigned_zip=$(sha256 "$zip")
        pack "$work/zip" "$zip"
        # The SBOM names the signed bytes: the zip's and the exe's.
        if [ -f "$zip.cdx.json" ]; then
            jq --arg old "$unsigned_zip" --arg new "$(sha256 "$zip")" --arg old_exe "$unsigned_exe" \
                --arg new_exe "$(sha256 "$exe")" '
                (.. | objects | select(.alg? == "SHA-256") | .content) |= (if . == $old then $new elif . == $old_exe then $new_exe else . end)' \
                "$zip.cdx.json" >"$work/sbom" && mv "$work/sbom" "$zip.cdx.json"
        fi
        for file in "$zip" "$zip.cdx.json" "$dir/$folder.exe.p7s"; do
            [ -f "$file" ] && (cd "$dir" && sha256sum "${file##*/}" >"${file##*/}.sha256")
        done
        echo "$me: ${zip##*/}: tiered.exe signed${timestamp:+ and timestamped}; its signature is $folder.exe.p7s"
    done
    exit 0
fi

if [ "$verify" = yes ]; then
    if [ $# -ne 1 ] || [ ! -d "$1" ]; then die "usage: authenticode.sh --verify [--ca=FILE] DIR"; fi
    dir=$1 faults=0
    for zip in "$dir"/tiered-*-win64.zip "$dir"/tiered-*-win32.zip; do
        [ -f "$zip" ] || continue
        folder=${zip##*/} && folder=${folder%.zip}
        unpack_zip "$zip"
        if ! verified "$work/zip/$folder/tiered.exe"; then
            echo "$me: ${zip##*/}: the signature of $folder/tiered.exe does not verify: $(grep -v '^$' "$work/verify.log" | tail -n 2 | paste -s -d ' ' -)" >&2
            faults=1
            continue
        fi
        rm -f "$work/extracted"
        osslsigncode extract-signature -in "$work/zip/$folder/tiered.exe" -out "$work/extracted" >/dev/null 2>&1 || true
        pkcs7 "$work/extracted" 2>/dev/null | cmp -s - "$dir/$folder.exe.p7s" ||
            { echo "$me: ${zip##*/}: $folder.exe.p7s is not the signature of its tiered.exe" >&2; faults=1; }
    done
    [ "$faults" = 0 ] || die "the signed zips in $dir are not as they should be"
    echo "$me: each signed zip's tiered.exe in $dir has a signature that verifies, published beside it"
    exit 0
fi

[ "$attach" = yes ] || die "usage: authenticode.sh --try|--sign|--verify|--attach ..."
if [ $# -ne 2 ] || [ ! -f "$1" ] || [ -z "$signatures" ]; then
    die "usage: authenticode.sh --attach --signatures=DIR ZIP OUT"
fi
zip=$1 out=$2
folder=${zip##*/} && folder=${folder%.zip}
signature=$signatures/$folder.exe.p7s
[ -f "$signature" ] || die "no signature $signature"
unpack_zip "$zip"
exe=$work/zip/$folder/tiered.exe
# Without --ca, the signature's chain is the system's to judge, which a
# certificate that has since expired fails: then the published zip,
# which --verify judges, is what the bytes are compared with.
[ -n "$ca" ] || [ -f "$signatures/${zip##*/}" ] ||
    die "without --ca, the signed zip is known only by the published one, $signatures/${zip##*/}, which is not there"
# In the form that this osslsigncode reads: the PKCS#7 alone (2.9), or
# with the header (2.5), whichever it takes.
attached() {
    rm -f "$work/signed.exe"
    osslsigncode attach-signature -sigin "$1" ${ca:+-CAfile "$ca"} -in "$exe" -out "$work/signed.exe" >"$work/attach.log" 2>&1
}
win_certificate "$signature" >"$work/win_certificate"
if ! attached "$signature" && { [ -f "$work/signed.exe" ] || ! attached "$work/win_certificate"; }; then
    if [ -n "$ca" ] || [ ! -f "$work/signed.exe" ]; then
        cat "$work/attach.log" >&2
        die "$signature is not the signature of ${zip##*/}'s tiered.exe: it does not verify on it"
    fi
fi
put_exe "$work/signed.exe"
mkdir -p "$out"
pack "$work/zip" "$(cd "$out" && pwd -P)/${zip##*/}"
same=''
if [ -f "$signatures/${zip##*/}" ]; then
    cmp -s "$out/${zip##*/}" "$signatures/${zip##*/}" ||
        die "the published $signatures/${zip##*/} is not the rebuilt zip with its signature, $out/${zip##*/}: its tiered.exe, less the signature, is not the rebuild's"
    same=", the published bytes"
fi
echo "$me: $out/${zip##*/}: the rebuilt zip with the signature $signature$same"
