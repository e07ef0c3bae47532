#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# The Windows program as it is shipped: it needs no DLL but the system's own, and its zip holds
# the program, README.txt and COPYING.txt, with the same bytes when made again.
#   tests/windows/package_check.sh BUILD_DIR
set -eu
cd "$(dirname "$0")/../.."
build=$1
status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}
# Only DLLs that every Windows has.
for dll in $(x86_64-w64-mingw32-objdump -p "$build/zorbley.exe" | sed -n 's/^\tDLL Name: //p'); do
  case $(echo "$dll" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | winmm.dll | user32.dll | advapi32.dll) ;;
    *) fail "zorbley.exe needs $dll" ;;
  esac
done
zip=$(./scripts/windows-zip.sh "$build")
first=$(sha256sum "$zip" | cut -d' ' -f1)
touch "$build/zorbley.exe"  # a newer time must not show in the zip
again=$(./scripts/windows-zip.sh "$build")
[ "$(sha256sum "$again" | cut -d' ' -f1)" = "$first" ] || fail "the zip differs when made again"
# The entries, and each one's bytes, read with Python's zipfile (no unzip needed).
member() { python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' "$zip" "$1"; }
entries=$(python3 -c 'import sys, zipfile; print(" ".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip")
[ "$entries" = "zorbley-1.01/COPYING.txt zorbley-1.01/README.txt zorbley-1.01/zorbley.exe" ] ||
  fail "the zip holds: $entries"
member zorbley-1.01/zorbley.exe | cmp -s - "$build/zorbley.exe" ||
  fail "the zip's program is not the one built"
member zorbley-1.01/README.txt | grep -q "80 columns wide and 25 lines high" ||
  fail "the README does not say the console's size"
member zorbley-1.01/README.txt | head -1 | grep -q "$(printf '\r')" ||
  fail "the README's lines do not end as Windows' do"
member zorbley-1.01/COPYING.txt | grep -q "GNU GENERAL PUBLIC LICENSE" ||
  fail "COPYING.txt is not the licence"
[ "$status" -eq 0 ] && echo "windows package: no DLL of its own, the zip the same when made again"
exit "$status"
