#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Packs the Windows program for Windows players: zorbley-VERSION-win64.zip beside it, holding a
# folder zorbley-VERSION with zorbley.exe, README.txt (share/windows/README.txt) and COPYING.txt,
# the texts with Windows line ends. The same bytes from every run on the same sources: the
# entries sorted, with one fixed time (SOURCE_DATE_EPOCH, else the last commit's), fixed modes
# and no extra fields.
#   scripts/windows-zip.sh [BUILD_DIR]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/windows}
version=$(sed -n 's/^project(zorbley VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -f "$build/zorbley.exe" ] || { echo "$0: $build/zorbley.exe is not built (make windows)" >&2; exit 1; }
command -v zip >/dev/null || { echo "$0: zip is missing (Debian's zip; make deps-test)" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || echo 315964800)}
name=zorbley-$version
stage=$build/zip
out=$build/$name-win64.zip
rm -rf "$stage" "$out"
mkdir -p "$stage/$name"
cp "$build/zorbley.exe" "$stage/$name/zorbley.exe"
sed 's/$/\r/' share/windows/README.txt >"$stage/$name/README.txt"
sed 's/$/\r/' COPYING >"$stage/$name/COPYING.txt"
chmod 755 "$stage/$name/zorbley.exe"
chmod 644 "$stage/$name/README.txt" "$stage/$name/COPYING.txt"
# zip keeps local times: the fixed time given in UTC, read back in UTC.
find "$stage" -exec touch -h -d "@$epoch" {} +
(cd "$stage" && LC_ALL=C find "$name" -type f | LC_ALL=C sort |
  TZ=UTC zip -q -X -D -9 "../$(basename "$out")" -@)
rm -rf "$stage"
echo "$out"
