#!/bin/sh
# SPDX-License-Identifier: GPL-2.0-or-later
# Takes the screenshot of the main menu in the game's window that doc/window.md shows:
# doc/window-main-menu.png. It runs the game in its window on a screenless X server (Debian's
# xvfb), types the answers of the start-up (Y, 1, Ann), checks the window's 4:3 picture and
# keeps its picture. Needs what `make test` installs, and python3 for the PNG.
# Usage: scripts/window-screenshot.sh [OUTPUT.png]
set -eu
cd "$(dirname "$0")/.."
out="${1:-doc/window-main-menu.png}"
build=build/release
cmake --preset release > /dev/null
cmake --build --preset release --target window_screen_check zorbley > /dev/null
xvfb="$(command -v Xvfb || true)"
if [ -z "$xvfb" ]; then
  echo "window-screenshot: Xvfb is missing (install Debian's xvfb)" >&2
  exit 1
fi
ppm="$(mktemp)"
trap 'rm -f "$ppm"' EXIT
"$build/tests/window/window_screen_check" --xvfb "$xvfb" --keys 'Y1\rAnn\r' --shot "$ppm" \
  -- "$build/zorbley" --window --mute
python3 - "$ppm" "$out" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
width, height = map(int, size.split())
row = width * 3
raw = b"".join(b"\0" + pixels[y * row:(y + 1) * row] for y in range(height))
def chunk(kind, body):
    crc = zlib.crc32(kind + body) & 0xFFFFFFFF
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
echo "wrote $out"
